// The system clock as the foundation reads it: "now" is the local date
// and time in whole seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "foundation/date_entry.h"
#include "foundation/datetime.h"

namespace {

TEST(Clock, NowIsTheLocalDateAndTime) {
  time_t before = time(nullptr);
  double now;
  now_as_serial(&now);
  time_t after = time(nullptr);

  // Day 25569 is 1970-01-01; local time lies within 14 hours of UTC.
  double utc_before = before / 86400.0 + 25569;
  double utc_after = after / 86400.0 + 25569;
  EXPECT_GT(now, utc_before - 14.0 / 24 - 1e-9);
  EXPECT_LT(now, utc_after + 14.0 / 24 + 1e-9);

  // Whole seconds, and the fields agree with the serial.
  EXPECT_EQ(0, date_fields.hundredths);
  double seconds = (now - std::floor(now)) * 86400;
  EXPECT_NEAR(std::round(seconds), seconds, 1e-4);
  EXPECT_EQ(1, date_fields_valid());
  EXPECT_EQ(1, time_fields_check());
  EXPECT_EQ(static_cast<int32_t>(std::floor(now)), date_fields_to_serial());
}

}  // namespace

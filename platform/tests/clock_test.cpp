// The system clock, and a pinned one.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(PlatformClock, ReadsTheLocalDateAndTime) {
  // The reading under test is taken between two others, so it can be checked without knowing the
  // time.
  const time_t before = std::time(nullptr);
  PlatformTime now{};
  ASSERT_TRUE(platform_local_time(&now));
  const time_t after = std::time(nullptr);
  struct tm first, last;
  ASSERT_TRUE(localtime_r(&before, &first));
  ASSERT_TRUE(localtime_r(&after, &last));
  // The fields lie between the two readings (a minute may turn between).
  const auto minutes = [](int year, int month, int day, int hour, int minute) {
    // The factors 13 and 32 exceed the largest month and day, so a later minute gives a larger
    // number: for 30 June and 1 July 1998 the day parts are 831390 and 831393. The numbers are not
    // real minute counts; only their order matters.
    return (((year * 13 + month) * 32 + day) * 24 + hour) * 60 + minute;
  };
  const int got = minutes(now.year, now.month, now.day, now.hour, now.minute);
  EXPECT_GE(got, minutes(first.tm_year + 1900, first.tm_mon + 1, first.tm_mday, first.tm_hour,
                         first.tm_min));
  EXPECT_LE(got,
            minutes(last.tm_year + 1900, last.tm_mon + 1, last.tm_mday, last.tm_hour, last.tm_min));
  // Seconds are left out of the comparison above, so only their range is checked.
  EXPECT_GE(now.second, 0);
  EXPECT_LE(now.second, 59);
}

TEST(PlatformClock, APinnedClockGivesItsMomentUntilReleased) {
  const PlatformTime moment = {1998, 6, 15, 23, 59, 59};
  platform_clock_pin(&moment);
  PlatformTime now{};
  ASSERT_TRUE(platform_local_time(&now));
  EXPECT_EQ(now.year, 1998);
  EXPECT_EQ(now.month, 6);
  EXPECT_EQ(now.day, 15);
  EXPECT_EQ(now.hour, 23);
  EXPECT_EQ(now.minute, 59);
  EXPECT_EQ(now.second, 59);
  // The pin holds for the whole process, so it must be released before other tests read the clock.
  platform_clock_pin(nullptr);
  ASSERT_TRUE(platform_local_time(&now));
  EXPECT_GT(now.year, 2000);
}

}  // namespace

// Datetime and interval values of the database layer.
#include "db/db_datetime.h"

#include <gtest/gtest.h>

#include "foundation/datetime.h"
#include "platform/clock.h"

namespace {

// A clock in the 1990s: 1998-06-15.
const PlatformTime clock_1998 = {1998, 6, 15, 12, 0, 0};

// TextToDate expects a year written as 97 to become 1997, so the tests run with the clock pinned
// to 1998 and do not depend on the day they are run.
class DbDatetimeTest : public ::testing::Test {
 protected:
  void SetUp() override { platform_clock_pin(&clock_1998); }
  void TearDown() override { platform_clock_pin(nullptr); }
};

TEST_F(DbDatetimeTest, SerialSplitsIntoFields) {
  DbDateTime t{};
  // Serials count days from 1899-12-30, so 2 is 1900-01-01 and the half day is 12:00.
  db_serial_to_datetime(2.5, &t);
  EXPECT_EQ(t.year, 1900);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hour, 12);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.fraction_digits, 2);
  double back = 0;
  db_datetime_to_serial(&t, &back);
  EXPECT_NEAR(back, 2.5, 1e-9);
}

TEST_F(DbDatetimeTest, MonthsAndDaysAsIntervals) {
  DbInterval v{};
  v.first_field = DB_FIELD_YEAR, v.last_field = DB_FIELD_MONTH;
  db_months_to_interval(29, &v);
  EXPECT_EQ(v.year, 2);
  EXPECT_EQ(v.month, 5);
  // The sign is kept apart from the fields: -13 becomes 1 year and 1 month with negative set, and
  // the conversion back applies it again.
  db_months_to_interval(-13, &v);
  EXPECT_EQ(v.year, 1);
  EXPECT_EQ(v.month, 1);
  EXPECT_EQ(v.negative, 1);
  double months = 0;
  EXPECT_EQ(db_interval_to_months(&v, &months), 0);
  EXPECT_EQ(months, -13);
  EXPECT_EQ(db_interval_to_days(&v, &months), -1);

  // Clearing v drops the sign left by -13. With no day field the hours take the whole days too:
  // 1.5 * 24 = 36.
  v = {};
  v.first_field = DB_FIELD_HOUR, v.last_field = DB_FIELD_MINUTE;
  db_days_to_interval(1.5, &v);
  EXPECT_EQ(v.hour, 36);
  EXPECT_EQ(v.minute, 0);
  v = {};
  v.first_field = DB_FIELD_DAY, v.last_field = DB_FIELD_HOUR;
  // Half an hour rounds up to 1 in the last field, the hour, so the way back gives 1/24 of a day,
  // not 1/48.
  db_days_to_interval(1.0 / 48, &v);
  EXPECT_EQ(v.day, 0);
  EXPECT_EQ(v.hour, 1);
  double days = 0;
  EXPECT_EQ(db_interval_to_days(&v, &days), 0);
  EXPECT_NEAR(days, 1.0 / 24, 1e-12);
}

TEST_F(DbDatetimeTest, TextToDatetime) {
  struct Case {
    const char *text;
    // first and last are field codes: 0 is the year, 2 the month, 4 the day, 6 the hour, 8 the
    // minute and 12 the fraction. digits limits the fraction, so .123 fails with 2 and passes
    // below with 3.
    int first, last, digits, result;
  } cases[] = {
      {"1997-02-29", 0, 4, 0, -1},     {"1996-02-29", 0, 4, 0, 0},
      {"10:30", 6, 8, 0, 0},           {"25:30", 6, 8, 0, -1},
      {"1999-01-05 10:", 0, 8, 0, -1}, {"1999-01-05 10:30:15.123", 0, 12, 2, -1},
      {"1999-01", 0, 2, 0, 0},         {"1999-01-05x", 0, 4, 0, -1},
      {"1999-01-05   ", 0, 4, 0, 0},   {"x999-01-05", 0, 4, 0, -1},
  };
  for (const Case &c : cases) {
    DbDateTime t{};
    EXPECT_EQ(db_text_to_datetime(c.text, c.first, c.last, c.digits, &t), c.result) << c.text;
  }
  DbDateTime t{};
  ASSERT_EQ(db_text_to_datetime("1999-01-05 10:30:15.123", 0, 12, 3, &t), 0);
  // The fraction counts hundred-thousandths of a second.
  EXPECT_EQ(t.fraction, 12300);
  EXPECT_EQ(t.second, 15);
  ASSERT_EQ(db_text_to_datetime("10:30", 6, 8, 0, &t), 0);
  EXPECT_EQ(t.year, 0);  // fields before the first stay 0
  EXPECT_EQ(t.hour, 10);
}

TEST_F(DbDatetimeTest, TextToInterval) {
  DbInterval v{};
  // The leading field may have 2 digits here, too few for 123; with 3 the same text passes.
  EXPECT_EQ(db_text_to_interval("-123 10:00", 4, 8, 2, 0, &v), -1);
  ASSERT_EQ(db_text_to_interval("-123 10:00", 4, 8, 3, 0, &v), 0);
  EXPECT_EQ(v.negative, 1);
  EXPECT_EQ(v.day, 123);
  EXPECT_EQ(v.hour, 10);
  // Fields after the first keep their calendar ranges, so 24 hours or 12 months are refused.
  EXPECT_EQ(db_text_to_interval("5 24:00", 4, 8, 3, 0, &v), -1);
  EXPECT_EQ(db_text_to_interval("2-12", 0, 2, 4, 0, &v), -1);
  EXPECT_EQ(db_text_to_interval("100:30", 6, 8, 3, 0, &v), 0);  // the first field may exceed
}

TEST_F(DbDatetimeTest, TextToDate) {
  struct Case {
    // A null format reads month, day, year. MMY4 names no day and X is no field, so both are
    // refused.
    const char *text, *format;
    int result, year, month, day;
  } cases[] = {
      {"12/31/97", nullptr, 0, 1997, 12, 31},   {"12/31/1997", nullptr, 0, 1997, 12, 31},
      {"31.12.1997", "DMY4.", 0, 1997, 12, 31}, {"1997-12-31", "Y4MD-", 0, 1997, 12, 31},
      {"02/30/97", nullptr, -1, 0, 0, 0},       {"12/31", nullptr, -1, 0, 0, 0},
      {"12/31/97x", nullptr, -1, 0, 0, 0},      {"12/31/97", "MMY4", -1, 0, 0, 0},
      {"12/31/97", "MXDY", -1, 0, 0, 0},
  };
  for (const Case &c : cases) {
    DbDateTime t{};
    ASSERT_EQ(db_text_to_date(c.text, c.format, &t), c.result) << c.text;
    if (c.result != 0) continue;
    EXPECT_EQ(t.year, c.year) << c.text;
    EXPECT_EQ(t.month, c.month) << c.text;
    EXPECT_EQ(t.day, c.day) << c.text;
  }
}

}  // namespace

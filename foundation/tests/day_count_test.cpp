/*
 * Checks the conversion between calendar dates and a day count in both directions. A full walk
 * through the calendar covers ordinary dates, and a table covers months and days outside their
 * usual ranges and years before 1. Both take day 0 to be 1 January of year 1.
 */
#include "foundation/day_count.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Walks every day of years 1 to 10400 by month lengths and checks the count
// both ways.
TEST(DayCount, AgreesWithAWalkThroughTheCalendar) {
  constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int64_t count = 0;
  // Mismatches are summed and checked once at the end, as a message for each of about 3.8 million
  // days would swamp the output.
  int wrong = 0;
  for (int64_t year = 1; year <= 10400; year++) {
    for (int month = 1; month <= 12; month++) {
      // Only the leap-year rule is borrowed from the tested code; the expected count comes from
      // adding one per day.
      const int days = lengths[month - 1] + (month == 2 && day_count_is_leap(year) ? 1 : 0);
      for (int day = 1; day <= days; day++, count++) {
        int64_t y = 0;
        int m = 0;
        int d = 0;
        day_count_to_date(count, &y, &m, &d);
        if (day_count_of_date(year, month, day) != count || y != year || m != month || d != day)
          wrong++;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(DayCount, CarriesMonthsAndDaysAndCountsBeforeYearOne) {
  struct Case {
    int64_t year, month, day;
    int64_t same_year, same_month, same_day;
  };
  // A day or month past either end carries over. Day 366 of January 2001 is 365 days after 1
  // January, so 1 January 2002; month -11 of 1999 is twelve before month 1, so January 1998.
  const Case cases[] = {
      {1999, 13, 1, 2000, 1, 1}, {2000, 0, 31, 1999, 12, 31}, {2000, 3, 0, 2000, 2, 29},
      {1900, 3, 0, 1900, 2, 28}, {2001, 1, 366, 2002, 1, 1},  {1999, -11, 1, 1998, 1, 1},
      {0, 12, 31, 0, 12, 31},    {-399, 1, 1, -399, 1, 1},    {1, 1, 0, 0, 12, 31},
  };
  for (const Case &c : cases) {
    const int64_t count = day_count_of_date(c.year, c.month, c.day);
    EXPECT_EQ(count, day_count_of_date(c.same_year, c.same_month, c.same_day)) << c.year;
    int64_t y = 0;
    int m = 0;
    int d = 0;
    day_count_to_date(count, &y, &m, &d);
    EXPECT_EQ(y, c.same_year);
    EXPECT_EQ(m, c.same_month);
    EXPECT_EQ(d, c.same_day);
  }
  EXPECT_EQ(day_count_of_date(1, 1, 1), 0);
  EXPECT_EQ(day_count_of_date(0, 1, 1), -366);  // year 0 is a leap year
  EXPECT_EQ(day_count_of_date(-399, 1, 1), -DAY_COUNT_400_YEARS);
  // The largest 32-bit fields stay in range of the 64-bit count.
  EXPECT_GT(day_count_of_date(INT32_MAX, INT32_MAX, INT32_MAX), 0);
  EXPECT_LT(day_count_of_date(INT32_MIN, INT32_MIN, INT32_MIN), 0);
}

}  // namespace

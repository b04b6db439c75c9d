/*
 * Checks the conversion between calendar dates and day numbers, in which 1900-01-01 is day 1 and
 * earlier dates run down through 0 to negative numbers. Fixed cases cover the ends of the range
 * and the error codes, and a walk over the whole range compares both directions with Python's
 * calendar. The last case replaces the current day with a fixed one, a setting that outlasts the
 * call and so is cleared again.
 */
#include "sqlclient/values/sqlval_calendar.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Returns the day number, or the error code in its place. The two can coincide, as day -1206 is a
// date in 1896, so error receives the code by itself.
int32_t day_of(int year, int month, int day, int *error = nullptr) {
  const SqlvalMdy mdy{static_cast<int16_t>(month), static_cast<int16_t>(day),
                      static_cast<int16_t>(year)};
  int32_t result = 12345;
  const int e = sqlval_mdy_to_day(&mdy, &result);
  if (error) *error = e;
  return e ? e : result;
}

TEST(SqlvalCalendar, DayNumbersOfTheRangeEnds) {
  struct Case {
    int year, month, day;
    int32_t expected;
  };
  // The year is refused with -1204, the month with -1205 and the day with -1206. 2000-02-29 is
  // 36525 for 1 January plus 59 days, 36584, while 1900 had no such day.
  const Case cases[] = {
      {1900, 1, 1, 1},      {1899, 12, 31, 0},    {1, 1, 1, -693594},   {9999, 12, 31, 2958464},
      {1900, 2, 29, -1206}, {2000, 2, 29, 36584}, {10000, 1, 1, -1204}, {0, 1, 1, -1204},
      {1999, 13, 1, -1205}, {1999, 4, 31, -1206}, {1999, 4, 0, -1206},
  };
  for (const Case &c : cases)
    EXPECT_EQ(day_of(c.year, c.month, c.day), c.expected)
        << c.year << "-" << c.month << "-" << c.day;
  int32_t day = 0;
  // Three zeros stand for the null date and succeed, although a year 0 with a real month and day
  // is refused.
  const SqlvalMdy zero{0, 0, 0};
  EXPECT_EQ(sqlval_mdy_to_day(&zero, &day), 0);
  EXPECT_EQ(day, SQLVAL_NULL_DATE);
}

TEST(SqlvalCalendar, DayNumbersOutsideTheRangeAreRefused) {
  // Starting from ones shows that a refused day number still clears the year.
  SqlvalMdy mdy{1, 1, 1};
  EXPECT_EQ(sqlval_day_to_mdy(SQLVAL_FIRST_DATE - 1, &mdy), -1210);
  EXPECT_EQ(mdy.year, 0);
  EXPECT_EQ(sqlval_day_to_mdy(SQLVAL_LAST_DATE + 1, &mdy), -1210);
  EXPECT_EQ(sqlval_day_to_mdy(SQLVAL_NULL_DATE, &mdy), 0);
  EXPECT_EQ(mdy.month + mdy.day + mdy.year, 0);
}

// Python's proleptic ordinals less 693595, for the first and last day of
// every month of the years 1 to 9999; every day between is walked too.
// The rows go out in one write: line by line they cost a system call each
// where PYTHONUNBUFFERED is set.
TEST(SqlvalCalendar, AgreesWithPythonOverTheWholeRange) {
  // This needs python3 on the path. Python numbers 1900-01-01 as 693596, so taking off 693595
  // makes it day 1.
  FILE *python = popen(
      "python3 -c \"import datetime as d, sys\n"
      "rows = []\n"
      "for y in range(1, 10000):\n"
      " for m in range(1, 13):\n"
      "  f = d.date(y, m, 1)\n"
      "  last = (d.date(y, m + 1, 1) - d.timedelta(1)) if m < 12 else d.date(y, 12, 31)\n"
      "  rows.append('%d %d %d %d %d %d\\n' % (y, m, f.toordinal() - 693595, last.day,\n"
      "              last.toordinal() - 693595, f.weekday()))\n"
      "sys.stdout.write(''.join(rows))\"",
      "r");
  ASSERT_NE(python, nullptr);
  int year = 0, month = 0, last_day = 0, monday_based = 0;
  long first = 0, last = 0;
  int rows = 0;
  int32_t expected_next = SQLVAL_FIRST_DATE;
  while (fscanf(python, "%d %d %ld %d %ld %d", &year, &month, &first, &last_day, &last,
                &monday_based) == 6) {
    ++rows;
    ASSERT_EQ(first, expected_next) << year << "-" << month;
    ASSERT_EQ(day_of(year, month, 1), first) << year << "-" << month;
    ASSERT_EQ(day_of(year, month, last_day), last) << year << "-" << month;
    ASSERT_EQ(sqlval_month_length(month, year), last_day);
    // Python counts from Monday as 0 and the library from Sunday as 0: Monday becomes 1, and
    // Sunday (6 + 1) % 7 = 0.
    ASSERT_EQ(sqlval_weekday(static_cast<int32_t>(first)), (monday_based + 1) % 7);
    // Plain comparisons in the walk of over three million days; the
    // assertion only reports the first day that differs.
    for (long n = first; n <= last; ++n) {
      SqlvalMdy mdy{};
      const int code = sqlval_day_to_mdy(static_cast<int32_t>(n), &mdy);
      // Packing the date into one number, 19991231 for 1999-12-31, leaves a single comparison per
      // day.
      const int got = mdy.year * 10000 + mdy.month * 100 + mdy.day;
      const int want = year * 10000 + month * 100 + static_cast<int>(n - first) + 1;
      if (code != 0 || got != want) {
        ASSERT_EQ(code, 0) << "day " << n;
        ASSERT_EQ(got, want) << "day " << n;
      }
    }
    expected_next = static_cast<int32_t>(last + 1);
  }
  // A script that failed or stopped early would just end the loop, so the exit status and the
  // 119988 rows are checked as well.
  EXPECT_EQ(pclose(python), 0);
  EXPECT_EQ(rows, 9999 * 12);
  EXPECT_EQ(expected_next, SQLVAL_LAST_DATE + 1);
}

TEST(SqlvalCalendar, LeapYearsAndWeekdays) {
  EXPECT_EQ(sqlval_leap_year(2000), 1);
  EXPECT_EQ(sqlval_leap_year(1900), 0);
  EXPECT_EQ(sqlval_leap_year(2004), 1);
  EXPECT_EQ(sqlval_leap_year(2001), 0);
  EXPECT_EQ(sqlval_weekday(1), 1);  // Monday
  EXPECT_EQ(sqlval_weekday(0), 0);
  EXPECT_EQ(sqlval_weekday(SQLVAL_NULL_DATE), 0);
}

TEST(SqlvalCalendar, FixedTodayHoldsUntilCleared) {
  int32_t day = 0;
  ASSERT_EQ(sqlval_today(&day), 0);
  EXPECT_GT(day, 40000);  // after 2009
  // This is 2000-01-01, below the 40000 used as a lower bound for the real day, so the two cannot
  // be confused.
  const int32_t fixed = 36525;
  sqlval_set_fixed_today(&fixed);
  ASSERT_EQ(sqlval_today(&day), 0);
  EXPECT_EQ(day, fixed);
  sqlval_set_fixed_today(nullptr);
  ASSERT_EQ(sqlval_today(&day), 0);
  EXPECT_GT(day, 40000);
}

}  // namespace

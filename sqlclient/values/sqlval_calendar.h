// The value library's DATE calendar: day numbers counted from 31 December
// 1899 (day 1 is 1 January 1900) over the years 1 to 9999, leap years,
// weekdays, month-day-year triples and today's day number.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_CALENDAR_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_CALENDAR_H

#include <cstdint>

enum : int32_t {
  SQLVAL_NULL_DATE = INT32_MIN,
  SQLVAL_FIRST_DATE = -693594,  // 0001-01-01
  SQLVAL_LAST_DATE = 2958464,   // 9999-12-31
};

// A month-day-year triple; all zero stands for the NULL DATE.
struct SqlvalMdy {
  int16_t month;
  int16_t day;
  int16_t year;
};

int sqlval_leap_year(int year);
// 0 Sunday to 6 Saturday; 0 for NULL.
int sqlval_weekday(int32_t day);
// 0, -1204 bad year, -1205 bad month, -1206 bad day; the zero triple gives
// the NULL DATE.
int sqlval_mdy_to_day(const SqlvalMdy *mdy, int32_t *day);
// 0, or -1210 for a day number outside the years 1 to 9999 (the zero
// triple then, as for NULL).
int sqlval_day_to_mdy(int32_t day, SqlvalMdy *mdy);
// The days of a month (1 to 12) of a year.
int sqlval_month_length(int month, int year);

// Today's day number, from the clock once an hour or as fixed.
int sqlval_today(int32_t *day);
// Fixes today to `*day`; null returns to the clock and forgets the cache.
void sqlval_set_fixed_today(const int32_t *day);

#endif

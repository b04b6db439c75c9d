// The C library's record of a date, for comparisons with glibc's
// strftime_l and strptime in the tests and benchmarks.
#ifndef VORLA_LOCALE_TESTS_GLIBC_DATES_H
#define VORLA_LOCALE_TESTS_GLIBC_DATES_H

#include <ctime>

#include "locale/datefmt.h"

inline struct tm glibc_tm_of(const DateTimeValue &v) {
  struct tm t {};
  t.tm_sec = v.second;
  t.tm_min = v.minute;
  t.tm_hour = v.hour;
  t.tm_mday = v.day;
  t.tm_mon = v.month;
  t.tm_year = v.year;
  t.tm_wday = v.weekday;
  t.tm_yday = v.year_day;
  return t;
}

#endif

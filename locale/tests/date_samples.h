// Sample dates for the date tests and benchmarks, and the C library's
// record of a date for comparisons with glibc's strftime_l and strptime.
#ifndef VORLA_LOCALE_TESTS_DATE_SAMPLES_H
#define VORLA_LOCALE_TESTS_DATE_SAMPLES_H

#include <cstdint>
#include <ctime>

#include "foundation/day_count.h"
#include "locale/datefmt.h"

// The date of a proleptic day count, at a time of day that `n` varies.
inline DateTimeValue date_sample(int64_t count, int64_t n) {
  int64_t year = 0;
  int month = 0;
  int day = 0;
  day_count_to_date(count, &year, &month, &day);
  DateTimeValue v{};
  v.year = static_cast<int32_t>(year) - 1900;
  v.month = month - 1;
  v.day = day;
  v.weekday = static_cast<int32_t>((count + 1) % 7);
  v.year_day = static_cast<int32_t>(count - day_count_of_date(year, 1, 1));
  v.hour = static_cast<int32_t>(n * 7 % 24);
  v.minute = static_cast<int32_t>(n % 60);
  v.second = static_cast<int32_t>(n * 13 % 60);
  return v;
}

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

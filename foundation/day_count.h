// Proleptic Gregorian day counts: count 0 is 1 January of year 1, and the
// Gregorian rules hold for every year before and after. One count serves
// every calendar conversion and date number of the program; each user keeps
// its own epoch, range and errors in a wrapper of its own. Years are taken
// as they stand, never widened from two digits. The arithmetic is 64-bit,
// so any 32-bit year, month and day may be given without overflow.
// Header-only, so that folders that link alone can count days too.
#ifndef VORLA_FOUNDATION_DAY_COUNT_H
#define VORLA_FOUNDATION_DAY_COUNT_H

#include <cstdint>

constexpr int64_t DAY_COUNT_400_YEARS = 146097;

// Division rounding towards minus infinity, so that years before 1 count
// backwards like the others.
constexpr int64_t day_count_floor_div(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

constexpr bool day_count_is_leap(int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days of the year before a month (1 to 12).
constexpr int day_count_month_start(int month, bool leap) {
  constexpr int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  return before[month - 1] + (leap && month > 2 ? 1 : 0);
}

// The count of 1 January of a year.
constexpr int64_t day_count_year_start(int64_t year) {
  const int64_t y = year - 1;
  return 365 * y + day_count_floor_div(y, 4) - day_count_floor_div(y, 100) +
         day_count_floor_div(y, 400);
}

// The count of a date, month 1 to 12. A month outside 1 to 12 carries into
// the year, and a day outside its month into the months around it (day 0 is
// the last day of the month before), as plain arithmetic would.
constexpr int64_t day_count_of_date(int64_t year, int64_t month, int64_t day) {
  const int64_t full_year = year + day_count_floor_div(month - 1, 12);
  const int in_year = static_cast<int>(month - 1 - 12 * day_count_floor_div(month - 1, 12)) + 1;
  return day_count_year_start(full_year) +
         day_count_month_start(in_year, day_count_is_leap(full_year)) + day - 1;
}

// The date of a count: year, month 1 to 12, day 1 to 31. Counts before
// year 1 move forward by whole 400-year cycles first, which repeat exactly.
constexpr void day_count_to_date(int64_t count, int64_t *year, int *month, int *day) {
  int64_t cycles_back = 0;
  if (count < 0) {
    cycles_back = (-count + DAY_COUNT_400_YEARS - 1) / DAY_COUNT_400_YEARS;
    count += cycles_back * DAY_COUNT_400_YEARS;
  }
  int64_t n = count + 306;  // days since 1 March of year 0
  const int64_t century = (4 * n + 146100) / DAY_COUNT_400_YEARS - 1;
  n -= (century / 4) * DAY_COUNT_400_YEARS + (century % 4) * 36524;
  const int64_t year_of_century = (4 * n + 1464) / 1461 - 1;
  n -= (year_of_century / 4) * 1461 + (year_of_century % 4) * 365;
  const int64_t u = (12 * n + 2940) / 367;  // 8 is March, 19 February
  *day = static_cast<int>(n + 31 - (367 * (u - 7)) / 12);
  *month = static_cast<int>(u < 18 ? u - 5 : u - 17);
  *year = 100 * century + year_of_century + (u >= 18 ? 1 : 0) - 400 * cycles_back;
}

#endif

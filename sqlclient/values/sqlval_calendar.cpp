/*
 * Turns calendar dates into day numbers and back by offsetting a proleptic day count by that of 31
 * December 1899. A triple is checked field by field before it is counted, and the NULL DATE pairs
 * with the zero triple both ways. Today's number goes through the same conversion and is kept in
 * the value context, where a fixed day can take its place.
 */
#include "sqlclient/values/sqlval_calendar.h"

#include <ctime>

#include "foundation/day_count.h"
#include "sqlclient/values/sqlval_context.h"

namespace {

// The proleptic count of 31 December 1899, day number 0.
constexpr int64_t DAY_ZERO = day_count_of_date(1899, 12, 31);
constexpr uint32_t TODAY_FIXED = 0x1;

}  // namespace

int sqlval_leap_year(int year) { return day_count_is_leap(year) ? 1 : 0; }

int sqlval_weekday(int32_t day) {
  if (day == SQLVAL_NULL_DATE) return 0;
  // 1 January of year 1, day -693594, was a Monday.
  const int64_t shifted = static_cast<int64_t>(day) + 693595;
  // Floor division keeps the result in 0 to 6 for a negative count too. Day 1 gives 693596 - 7 *
  // 99085 = 1, a Monday.
  return static_cast<int>(shifted - 7 * day_count_floor_div(shifted, 7));
}

int sqlval_month_length(int month, int year) {
  static const int8_t lengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 ? 28 + sqlval_leap_year(year) : lengths[month];
}

int sqlval_mdy_to_day(const SqlvalMdy *mdy, int32_t *day) {
  if (mdy->month == 0 && mdy->day == 0 && mdy->year == 0) {
    *day = SQLVAL_NULL_DATE;
    return 0;
  }
  if (mdy->year < 1 || mdy->year > 9999) return -1204;
  if (mdy->month < 1 || mdy->month > 12) return -1205;
  // Must follow the month check, because the month indexes a 13-entry table unchecked.
  if (mdy->day < 1 || mdy->day > sqlval_month_length(mdy->month, mdy->year)) return -1206;
  *day = static_cast<int32_t>(day_count_of_date(mdy->year, mdy->month, mdy->day) - DAY_ZERO);
  return 0;
}

int sqlval_day_to_mdy(int32_t day, SqlvalMdy *mdy) {
  *mdy = SqlvalMdy{0, 0, 0};
  // The NULL DATE lies below SQLVAL_FIRST_DATE, so it has to be caught before the range check.
  if (day == SQLVAL_NULL_DATE) return 0;
  if (day < SQLVAL_FIRST_DATE || day > SQLVAL_LAST_DATE) return -1210;
  int64_t year = 0;
  int month = 0;
  int day_of_month = 0;
  day_count_to_date(day + DAY_ZERO, &year, &month, &day_of_month);
  *mdy = SqlvalMdy{static_cast<int16_t>(month), static_cast<int16_t>(day_of_month),
                   static_cast<int16_t>(year)};
  return 0;
}

int sqlval_today(int32_t *day) {
  ValueContext *vc = sqlval_context();
  if (!vc) return SQLVAL_NO_CONTEXT;
  if (!(vc->today_flags & TODAY_FIXED)) {
    const time_t now = time(nullptr);
    const int64_t hour = static_cast<int64_t>(now) / 3600;
    if (hour != vc->today_hour) {
      struct tm local = {};
      localtime_r(&now, &local);
      const SqlvalMdy mdy{static_cast<int16_t>(local.tm_mon + 1),
                          static_cast<int16_t>(local.tm_mday),
                          static_cast<int16_t>(local.tm_year + 1900)};
      int32_t today = 0;
      if (sqlval_mdy_to_day(&mdy, &today) != 0) return -1210;
      // Stored only after the conversion worked, so a failure leaves the cached day and hour as
      // they were.
      vc->today_hour = hour;
      vc->today_day = today;
    }
  }
  *day = vc->today_day;
  return 0;
}

void sqlval_set_fixed_today(const int32_t *day) {
  ValueContext *vc = sqlval_context();
  if (!vc) return;
  if (day) {
    vc->today_day = *day;
    vc->today_flags |= TODAY_FIXED;
    return;
  }
  vc->today_flags &= ~TODAY_FIXED;
  // The clock's hour is not -1, so the next sqlval_today computes the day afresh instead of
  // returning the one that was fixed.
  vc->today_hour = -1;
}

// Day numbers, leap years and the century rule of two-digit years, with
// the fixed "today" that callers may set in its place.
#include "foundation/day_count.h"
#include "locale/dateparse.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"

namespace {

// Process-wide by design: the SQL client fixes "today" for a whole run.
struct FixedToday {
  // While this is false, date is ignored and today() asks gl_today instead; clearing therefore
  // only resets the flag.
  bool set;
  DateRecord date;
};
FixedToday fixed_today = {false, {0, 0, 0}};

DateRecord today() {
  if (fixed_today.set) return fixed_today.date;
  DateRecord date{0, 0, 0};
  gl_today(&date);
  return date;
}

// The month runs from 1 to 12 and indexes the table unchecked, so gl_day_number tests it before
// calling here.
int32_t days_in_month(int32_t month, int32_t year) {
  constexpr int32_t lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return lengths[month - 1] + (month == 2 && gl_leap_year(year) ? 1 : 0);
}

// The day number of a date, or false with the error set.
bool number_of(LocaleContext *ctx, int32_t month, int32_t day, int32_t year, int64_t *out) {
  const DateRecord date{static_cast<int16_t>(month), static_cast<int16_t>(day),
                        static_cast<int16_t>(year)};
  int32_t result = 0;
  // The test uses the full 32-bit year because the record holds only 16 bits, where a larger year
  // could be cut down to one that looks valid.
  if (year < 1 || year > 9999 || gl_day_number(ctx, &date, &result) < 0) {
    if (year < 1 || year > 9999) gl_set_error(ctx, GL_ERR_YEAR);
    return false;
  }
  *out = result;
  return true;
}

int64_t distance(int64_t a, int64_t b) { return a > b ? a - b : b - a; }

}  // namespace

int gl_leap_year(int32_t year) { return day_count_is_leap(year) ? 1 : 0; }

int gl_day_number(LocaleContext *ctx, const DateRecord *date, int32_t *result) {
  // An all-zero date stands for no date. Its result cannot meet a real day number, since the years
  // 1 to 9999 span only a few million days.
  if (date->month == 0 && date->day == 0 && date->year == 0) {
    *result = INT32_MIN;
    return 0;
  }
  // The order matters: the month must be known to be in range before the day is compared with that
  // month's length.
  int32_t error = 0;
  if (date->year < 1 || date->year > 9999)
    error = GL_ERR_YEAR;
  else if (date->month < 1 || date->month > 12)
    error = GL_ERR_MONTH;
  else if (date->day < 1 || date->day > days_in_month(date->month, date->year))
    error = GL_ERR_DAY;
  if (error) {
    gl_set_error(ctx, error);
    return -1;
  }
  *result = static_cast<int32_t>(day_count_of_date(date->year, date->month, date->day) -
                                 day_count_of_date(1899, 12, 31));
  return 0;
}

void gl_set_today(int32_t day, int32_t month, int32_t year) {
  // The record takes the month first, while the parameters begin with the day.
  fixed_today = FixedToday{true, DateRecord{static_cast<int16_t>(month), static_cast<int16_t>(day),
                                            static_cast<int16_t>(year)}};
}

void gl_clear_today() { fixed_today.set = false; }

int32_t gl_resolve_century(LocaleContext *ctx, int32_t month, int32_t day, int32_t year,
                           int32_t rule) {
  const int32_t calendar = ctx->time.calendar;
  // These two calendars use a fixed century and ignore the rule: year 84 becomes 5784 in calendar
  // 2, and 45 becomes 1445 in calendar 3.
  if (calendar == 2) return 57;
  if (calendar == 3) return 14;
  if (calendar != 1) return 0;
  if (year >= 100) return year / 100;
  const DateRecord now = today();
  const int32_t century = now.year / 100;
  if (rule != 'P' && rule != 'F' && rule != 'C') return century;
  if (month == 0) month = now.month;
  if (day == 0) day = now.day;
  int64_t current = 0;
  int64_t earlier = 0;
  int64_t later = 0;
  int64_t now_number = 0;
  // The same month and day are tried in the current century and its two neighbours. With today in
  // 2024, year 80 gives 2080, 1980 and 2180.
  if (!number_of(ctx, month, day, century * 100 + year, &current) ||
      !number_of(ctx, month, day, (century - 1) * 100 + year, &earlier) ||
      !number_of(ctx, month, day, (century + 1) * 100 + year, &later) ||
      !number_of(ctx, now.month, now.day, now.year, &now_number))
    return -1;
  // Today itself counts as neither past nor future. If today is 15 June 2024, then 15 June 24
  // becomes 2124 under 'F' and 1924 under 'P'.
  if (rule == 'F') return current <= now_number ? century + 1 : century;
  if (rule == 'P') return current >= now_number ? century - 1 : century;
  const int64_t here = distance(current, now_number);
  // The current century must be strictly nearer than both neighbours. In June 2024, year 80 lies
  // about 56 years ahead as 2080 but 44 years back as 1980, so the result is 19.
  if (here < distance(earlier, now_number) && here < distance(later, now_number)) return century;
  return distance(earlier, now_number) < distance(later, now_number) ? century - 1 : century + 1;
}

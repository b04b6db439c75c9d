// The Gregorian side of the calendar conversions, on the program's one
// proleptic day count.
#include "foundation/day_count.h"
#include "locale/calendar.h"
#include "locale/calendar_impl.h"

namespace {

// Moves Gregorian dates to and from the day count on which the Hebrew and Hijri conversions meet,
// and holds the steps they share. A conversion calls calendar_begin first and works from the copy
// it returns, then ends by writing a date or through calendar_refuse.
constexpr int32_t YEAR_BASE = 1900;

}  // namespace

int calendar_weekday(int64_t count) {
  // Floor division keeps the result in 0 to 6 for negative counts too: count -2 gives -1 + 7 = 6,
  // a Saturday.
  return static_cast<int>(count + 1 - 7 * day_count_floor_div(count + 1, 7));
}

int gl_greg_day_of_year(int day, int month, int year) {
  return static_cast<int>(day_count_of_date(year, int64_t{month} + 1, day) -
                          day_count_year_start(year));
}

int gl_greg_weekday(int day, int month, int year) {
  return calendar_weekday(day_count_of_date(year, int64_t{month} + 1, day));
}

DateTimeRecord calendar_begin(const DateTimeRecord *in, DateTimeRecord *out) {
  const DateTimeRecord source = *in;
  *out = source;
  // A conversion that stops at a missing month returns with these zeros and the time intact.
  out->day = out->month = out->month_name = out->year = out->weekday = out->year_day = 0;
  return source;
}

int calendar_refuse(DateTimeRecord *out) {
  *out = DateTimeRecord{};
  return -1;
}

int32_t calendar_input_month(const DateTimeRecord *in) {
  return in->month != -1 ? in->month : in->month_name;
}

int64_t calendar_gregorian_count(const DateTimeRecord *in, int32_t month) {
  return day_count_of_date(int64_t{in->year} + YEAR_BASE, int64_t{month} + 1, in->day);
}

void calendar_put_gregorian(int64_t count, DateTimeRecord *out) {
  int64_t year = 0;
  int month = 0;
  int day = 0;
  day_count_to_date(count, &year, &month, &day);
  out->day = day;
  out->month = out->month_name = month - 1;
  out->year = static_cast<int32_t>(year - YEAR_BASE);
  out->weekday = calendar_weekday(count);
  out->year_day = static_cast<int32_t>(count - day_count_year_start(year));
}

// The tabular Islamic calendar: 30-year cycles of 11 leap years, months of
// 30 and 29 days in turn, the last month 30 days in a leap year.
#include "foundation/day_count.h"
#include "locale/calendar.h"
#include "locale/calendar_impl.h"

namespace {

constexpr int32_t YEAR_BASE = 1900;
constexpr int64_t CYCLE_DAYS = 10631;
constexpr int64_t CYCLE_YEARS = 30;
constexpr int64_t EPOCH_COUNT = day_count_of_date(622, 7, 18);    // 1 Muharram 1
constexpr int64_t LAST_COUNT = day_count_of_date(10323, 10, 20);  // 29 Dhu al-Hijja 9999

// Years 1 to 30 of a cycle; leap years 2, 5, 7, 10, 13, 16, 18, 21, 24, 26, 29.
constexpr int16_t hijri_year_lengths[CYCLE_YEARS] = {
    354, 355, 354, 354, 355, 354, 355, 354, 354, 355, 354, 354, 355, 354, 354,
    355, 354, 355, 354, 354, 355, 354, 354, 355, 354, 355, 354, 354, 355, 354};

// Days from 1 Muharram 1 to 1 Muharram of a year.
int64_t days_before_year(int64_t year) {
  int64_t days = CYCLE_DAYS * ((year - 1) / CYCLE_YEARS);
  for (int64_t i = 0; i < (year - 1) % CYCLE_YEARS; i++) days += hijri_year_lengths[i];
  return days;
}

// Days of the year before a month: 30 and 29 in turn.
int64_t month_start(int64_t month) { return (59 * month + 1) / 2; }

}  // namespace

int gl_hijri_weekday(int day, int month, int year) {
  const int64_t days = day + month_start(month) + days_before_year(year) + 3;
  return static_cast<int>(days - 7 * day_count_floor_div(days, 7));
}

int gl_greg_to_hijri(const DateTimeRecord *in, DateTimeRecord *out) {
  const DateTimeRecord source = calendar_begin(in, out);
  const int32_t month = calendar_input_month(&source);
  if (month == -1) return -1;
  const int64_t count = calendar_gregorian_count(&source, month);
  if (count < EPOCH_COUNT || count > LAST_COUNT) return calendar_refuse(out);
  const int64_t days = count - EPOCH_COUNT;
  int64_t c = days % CYCLE_DAYS;
  int64_t year = CYCLE_YEARS * (days / CYCLE_DAYS) + 1;
  if (c >= hijri_year_lengths[0]) {
    int i = 0;
    c -= hijri_year_lengths[0];
    while (c >= hijri_year_lengths[i + 1]) c -= hijri_year_lengths[++i];
    year += i + 1;
  }
  // Month 12 would be the 355th day of a leap year: the 30th of the last month.
  const int64_t hijri_month = 2 * c / 59 < 12 ? 2 * c / 59 : 11;
  out->day = static_cast<int32_t>(c - month_start(hijri_month) + 1);
  out->month = out->month_name = static_cast<int32_t>(hijri_month);
  out->year = static_cast<int32_t>(year - YEAR_BASE);
  out->weekday = gl_hijri_weekday(out->day, out->month, static_cast<int>(year));
  out->year_day = static_cast<int32_t>(c);
  return 0;
}

int gl_hijri_to_greg(const DateTimeRecord *in, DateTimeRecord *out) {
  const DateTimeRecord source = calendar_begin(in, out);
  const int32_t month = calendar_input_month(&source);
  if (month == -1) return -1;
  const int64_t year = int64_t{source.year} + YEAR_BASE;
  if (year < 1 || year > 9999 || (year == 1 && (month < 0 || (month == 0 && source.day < 1))))
    return calendar_refuse(out);
  calendar_put_gregorian(source.day + month_start(month) + days_before_year(year) + EPOCH_COUNT - 1,
                         out);
  return 0;
}

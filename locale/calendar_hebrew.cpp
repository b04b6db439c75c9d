// The Hebrew calendar: years start on the molad of Tishrei moved by the
// postponement rules; 7 leap years of 13 months in 19.
#include "foundation/day_count.h"
#include "locale/calendar.h"
#include "locale/calendar_impl.h"

namespace {

constexpr int32_t YEAR_BASE = 1900;
constexpr int64_t NEW_YEAR_OFFSET = 6307;  // gl_hebrew_new_year's count minus ours
constexpr int64_t YEAR_INDEX_BASE = 3744;  // gl_hebrew_new_year's year 0
constexpr int64_t YEAR_MIN = 3761;         // 18 Tevet 3761 is 1 January 1
constexpr int64_t YEAR_MAX = 14213;
constexpr int64_t GREG_YEAR_GAP = 3760;    // Hebrew year of a Gregorian year's autumn
constexpr int64_t LAST_MONTHS_DAYS = 236;  // Shevat (Adar I in leap years) to Elul

// The day count of 1 Tishrei of a Hebrew year.
int64_t year_start(int64_t year) {
  return gl_hebrew_new_year(static_cast<int32_t>(year - YEAR_INDEX_BASE)) - NEW_YEAR_OFFSET;
}

// 353 to 355 days in a common year, 383 to 385 in a leap year; the last
// digit tells deficient (3), regular (4) or complete (5).
int64_t year_length(int64_t year) { return year_start(year + 1) - year_start(year); }

bool is_leap_length(int64_t length) { return length > 382; }

// The ordinal month of a month-name index, or -1 when the year has no such
// month.
int64_t ordinal_of_name(int64_t name, int64_t length) {
  if (!is_leap_length(length)) return name > GL_HEBREW_ELUL ? -1 : name;
  if (name == GL_HEBREW_ADAR_I || name == GL_HEBREW_ADAR_II) return name - 7;
  if (name > GL_HEBREW_ADAR_II) return -1;
  return name >= GL_HEBREW_NISAN ? name + 1 : name;
}

// Days of the year before a month, for a regular year (Heshvan 29 days,
// Kislev 30).
int64_t month_start(int64_t month, int64_t length) {
  if (!is_leap_length(length) || month < 6) return (59 * month + 1) / 2;
  return (59 * month - 58) / 2 + 30;  // Adar I has 30 days and moves the rest
}

// Writes day, ordinal month and name of day `d` (from 0) of a year.
void put_month_and_day(int64_t d, int64_t length, DateTimeRecord *out) {
  const int64_t from_end = d - length + LAST_MONTHS_DAYS;
  if (from_end < 0) {
    const int64_t q = length % 10 + 114;  // four times the year's mean month to Tevet
    const int64_t month = 4 * d / q;
    out->month = out->month_name = static_cast<int32_t>(month);
    out->day = static_cast<int32_t>(d - (q * month + 3) / 4 + 1);
    return;
  }
  const int64_t f = 2 * from_end / 59;  // months of 30 and 29 days from Shevat or Adar I
  const bool leap = is_leap_length(length);
  out->day = static_cast<int32_t>(from_end - (59 * f + 1) / 2 + 1);
  out->month = static_cast<int32_t>(f + 4 + (leap ? 1 : 0));
  out->month_name = static_cast<int32_t>(f + 4 + (leap && f < 2 ? 8 : 0));
}

}  // namespace

int64_t gl_hebrew_new_year(int32_t n) {
  // 64 bits: the parts of later years' molads pass 2^31
  const int64_t cycle_place = (7 * int64_t{n} + 1) % 19;
  const int64_t months = (7 * int64_t{n} + 1) / 19 + 12 * int64_t{n};
  const int64_t parts = 39673 * months + 8339;  // 25920 parts a day
  int64_t day = parts / 25920 + 28 * months - 2;
  int64_t weekday = (parts % 181440) / 25920;
  const int64_t into_day = (parts % 181440) % 25920;
  if ((cycle_place <= 11 && weekday == 3 && into_day > 16403) ||
      (cycle_place <= 6 && weekday == 2 && into_day > 23268)) {
    day++;
    weekday++;
  }
  if (weekday == 1 || weekday == 4 || weekday == 6) day++;
  return day;
}

int gl_greg_to_hebrew(const DateTimeRecord *in, DateTimeRecord *out) {
  const DateTimeRecord source = calendar_begin(in, out);
  const int32_t month = calendar_input_month(&source);
  if (month == -1) return -1;
  const int64_t count = calendar_gregorian_count(&source, month);
  if (count < 0 || count > day_count_of_date(10000, 2, 23)) return calendar_refuse(out);
  int64_t greg_year = 0;
  int greg_month = 0;
  int greg_day = 0;
  day_count_to_date(count, &greg_year, &greg_month, &greg_day);
  // The year that began in the autumn before, or one earlier in January and
  // February: never later than the date's own.
  int64_t year = greg_year + GREG_YEAR_GAP - (greg_month <= 2 ? 1 : 0);
  while (year_start(year + 1) <= count) year++;
  const int64_t d = count - year_start(year);
  put_month_and_day(d, year_length(year), out);
  out->year = static_cast<int32_t>(year - YEAR_BASE);
  out->weekday = calendar_weekday(count);
  out->year_day = static_cast<int32_t>(d);
  return 0;
}

int gl_hebrew_to_greg(const DateTimeRecord *in, DateTimeRecord *out) {
  const DateTimeRecord source = calendar_begin(in, out);
  const int64_t year = int64_t{source.year} + YEAR_BASE;
  const int64_t length = year_length(year);
  int64_t month = source.month;
  if (month == -1) {
    if (source.month_name == -1) return -1;
    month = ordinal_of_name(source.month_name, length);
    if (month == -1) return -1;
  }
  const int64_t day = source.day;
  if (year < YEAR_MIN || year > YEAR_MAX ||
      (year == YEAR_MIN && (month < GL_HEBREW_TEVET || (month == GL_HEBREW_TEVET && day < 18))))
    return calendar_refuse(out);
  int64_t count = day + year_start(year) + month_start(month, length) - 1;
  if (length % 10 == 5 && month >= 2) count++;  // a complete year's Heshvan has 30 days
  if (length % 10 == 3 && month >= 3) count--;  // a deficient year's Kislev has 29
  calendar_put_gregorian(count, out);
  return 0;
}

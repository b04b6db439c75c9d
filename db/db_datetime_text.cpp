// Database text of datetimes, intervals and dates into field records.
#include <cctype>
#include <cstring>

#include "db/db_datetime.h"
#include "foundation/date_entry.h"
#include "foundation/datetime.h"
#include "foundation/intl.h"

namespace {

bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A decimal number that begins with a digit; false when none is there.
bool read_number(const char **p, int32_t *value, int *digits) {
  if (!digit(**p)) return false;
  int64_t v = 0;
  int n = 0;
  for (; digit(**p); ++*p, ++n) {
    // Once the value reaches 100000000, further digits are skipped and counted but no longer
    // added, so it stays at most 999999999 and fits the int32_t.
    if (v < 100000000) v = v * 10 + (**p - '0');
  }
  *value = static_cast<int32_t>(v);
  if (digits != nullptr) *digits = n;
  return true;
}

bool decimal_point(char c) { return c == '.' || c == static_cast<char>(intl.decimal_char); }

// The fraction after its point, scaled to five digits; false for no digit
// or more than `most`.
bool read_fraction(const char **p, int most, int32_t *fraction) {
  if (!decimal_point(**p)) return false;
  ++*p;
  int32_t value = 0;
  int n = 0;
  // More than five digits cannot be held in units of 1/100000 second; fewer are padded, so .25
  // reads as 25 and becomes 25000.
  if (!read_number(p, &value, &n) || n > most || n > 5) return false;
  for (; n < 5; n++) value *= 10;
  *fraction = value;
  return true;
}

bool only_blanks(const char *p) {
  while (*p == ' ') p++;
  return *p == '\0';
}

// Reads the fields first to last (at most seconds) into `slots`, indexed
// by field code / 2, with one separator skipped between two fields.
bool read_fields(const char **p, int first, int last, int32_t *slots, int first_digits_most) {
  for (int field = first; field <= last && field <= DB_FIELD_SECOND; field += 2) {
    if (field != first) {
      // Text that ends before the last field is an error; otherwise one character is skipped,
      // whatever it is.
      if (**p == '\0') return false;
      ++*p;
    }
    int n = 0;
    if (!read_number(p, &slots[field / 2], &n)) return false;
    // Only the first field has a digit limit, and 0 turns the limit off.
    if (field == first && first_digits_most > 0 && n > first_digits_most) return false;
  }
  return true;
}

// The local date, from the clock.
void today(int32_t *year, int32_t *month, int32_t *day) {
  read_clock();
  *year = date_fields.year;
  *month = date_fields.month;
  *day = date_fields.day;
}

bool time_valid(int32_t hour, int32_t minute, int32_t second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

}  // namespace

int db_text_to_datetime(const char *text, int first, int last, int digits, DbDateTime *out) {
  *out = {};
  out->first_field = static_cast<int16_t>(first);
  out->last_field = static_cast<int16_t>(last);
  if (last == DB_FIELD_FRACTION) out->fraction_digits = static_cast<int16_t>(digits);
  // Month and day start at 1, so that text ending at the year or the month still makes a date that
  // can be checked.
  int32_t slots[7] = {0, 1, 1, 0, 0, 0, 0};
  const char *p = text == nullptr ? "" : text;
  if (first <= DB_FIELD_SECOND && !read_fields(&p, first, last, slots, 0)) return -1;
  // The fraction may be left out: at the end of the text or at a blank it stays 0.
  if (last == DB_FIELD_FRACTION && *p != '\0' && *p != ' ' &&
      !read_fraction(&p, digits, &slots[6])) {
    return -1;
  }
  if (!only_blanks(p)) return -1;
  int32_t check[3] = {slots[0], slots[1], slots[2]};
  int32_t now[3];
  today(&now[0], &now[1], &now[2]);
  // Fields before the first are borrowed from today for the check only: month-to-day text is
  // tested as a date in the current year, and the borrowed year is not stored.
  for (int i = 0; i < 3; i++) {
    if (first > 2 * i) check[i] = now[i];
  }
  if (!date_valid(check[0], check[1], check[2]) || !time_valid(slots[3], slots[4], slots[5])) {
    return -1;
  }
  int16_t *fields[] = {&out->year, &out->month, &out->day, &out->hour, &out->minute, &out->second};
  for (int i = 0; i < 6; i++) {
    if (2 * i >= first) *fields[i] = static_cast<int16_t>(slots[i]);
  }
  out->fraction = slots[6];
  return 0;
}

int db_text_to_interval(const char *text, int first, int last, int leading_precision, int digits,
                        DbInterval *out) {
  *out = {};
  out->first_field = static_cast<int16_t>(first);
  out->last_field = static_cast<int16_t>(last);
  out->leading_precision = static_cast<int16_t>(leading_precision);
  if (last == DB_FIELD_FRACTION) out->fraction_digits = static_cast<int16_t>(digits);
  const char *p = text == nullptr ? "" : text;
  while (*p == ' ') p++;
  if (*p == '-') out->negative = 1, p++;
  int32_t slots[7] = {};
  if (first <= DB_FIELD_SECOND && !read_fields(&p, first, last, slots, leading_precision)) {
    return -1;
  }
  if (last == DB_FIELD_FRACTION && *p != '\0' && *p != ' ' &&
      !read_fraction(&p, digits, &slots[6])) {
    return -1;
  }
  if (!only_blanks(p)) return -1;
  // Under a year the month runs from 0 to 11; an interval that starts at the month may hold a
  // larger count.
  if (first == DB_FIELD_YEAR && last >= DB_FIELD_MONTH && slots[1] > 11) return -1;
  const int32_t limits[3] = {23, 59, 59};
  for (int i = 3; i < 6; i++) {
    // The first field has no upper limit here, so 30 hours pass in an hour-to-minute interval but
    // not in a day-to-hour one; fields that were not read are 0 and pass.
    if (2 * i != first && slots[i] > limits[i - 3]) return -1;
  }
  int32_t *fields[] = {&out->year,   &out->month,  &out->day,     &out->hour,
                       &out->minute, &out->second, &out->fraction};
  for (int i = 0; i < 7; i++) *fields[i] = slots[i];
  return 0;
}

int db_text_to_date(const char *text, const char *format, DbDateTime *out) {
  *out = {};
  out->first_field = DB_FIELD_YEAR;
  out->last_field = DB_FIELD_DAY;
  const char *f = format == nullptr ? "MDY4/" : format;
  const char *p = text == nullptr ? "" : text;
  // The value -1 marks a part not read yet: it catches a letter repeated in the format and, at the
  // end, a letter that never came.
  int32_t day = -1, month = -1, year = -1;
  bool first_field = true;
  for (; *f != '\0'; f++) {
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(*f)));
    int32_t *slot = letter == 'D' ? &day : letter == 'M' ? &month : letter == 'Y' ? &year : nullptr;
    if (slot == nullptr) {
      // A character other than D, M or Y is accepted only at the end of the format, like the slash
      // in MDY4/; the text's own separators are skipped without being compared with it.
      if (f[1] != '\0') return -1;
      break;
    }
    if (*slot != -1) return -1;
    if (!first_field) {
      if (*p == '\0') return -1;
      p++;
    }
    first_field = false;
    int n = 0;
    if (!read_number(&p, slot, &n)) return -1;
    if (letter == 'Y' && f[1] != '\0') {
      f++;  // the year's digit count
      // With Y4 a two-digit year joins the current century: in a year from 2000 to 2099, 3/7/24 by
      // MDY4/ gives 7 March 2024.
      if (*f == '4' && n == 2) {
        int32_t now[3];
        today(&now[0], &now[1], &now[2]);
        *slot += now[0] / 100 * 100;
      }
    }
  }
  if (!only_blanks(p) || day == -1 || month == -1 || year == -1) return -1;
  if (!date_valid(year, month, day)) return -1;
  out->year = static_cast<int16_t>(year);
  out->month = static_cast<int16_t>(month);
  out->day = static_cast<int16_t>(day);
  return 0;
}

// Dates, times and timestamps a driver gives as text, for a driver whose
// date structures cannot carry a year before the era: PostgreSQL's ISO
// text, "2020-01-31", "12:30:00", "2020-01-31 12:30:00.5", with a year of
// five digits or more, a zone offset after the time ("+01", "-05:30": the
// time is read as the server wrote it) and " BC" after a year before the
// era, which counts back from year 0 (1 BC).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "db/odbc_cursor_impl.h"

namespace {

enum { TYPE_TIME = 21, TYPE_TIMESTAMP = 15 };

// Reads digits into *value; false when none is there or the number is
// beyond `most`.
bool read_digits(const char **p, long most, long *value, int *count) {
  long v = 0;
  int n = 0;
  for (; std::isdigit(static_cast<unsigned char>(**p)) != 0; ++*p, ++n) {
    v = v * 10 + (**p - '0');
    if (v > most) return false;
  }
  *value = v;
  if (count != nullptr) *count = n;
  return n > 0;
}

// Reads a number and the separator after it (none when `after` is 0).
bool field(const char **p, long most, char after, long *value) {
  if (!read_digits(p, most, value, nullptr)) return false;
  if (after == '\0') return true;
  if (**p != after) return false;
  ++*p;
  return true;
}

bool read_time(const char **p, DbDateTime *out) {
  long hour = 0, minute = 0, second = 0;
  if (!field(p, 24, ':', &hour) || !field(p, 59, ':', &minute) || !field(p, 60, '\0', &second))
    return false;
  out->hour = static_cast<int16_t>(hour);
  out->minute = static_cast<int16_t>(minute);
  out->second = static_cast<int16_t>(second);
  if (**p != '.') return true;
  ++*p;
  long digits = 0;
  int count = 0;
  // Microseconds at most; kept to 1/100000 second.
  if (!read_digits(p, 999999, &digits, &count)) return false;
  for (; count < 6; ++count) digits *= 10;
  out->fraction = static_cast<int32_t>(digits / 10);
  return true;
}

// A zone offset: a sign, hours and optional ":minutes" or ":minutes:seconds".
void skip_zone(const char **p) {
  if (**p != '+' && **p != '-') return;
  ++*p;
  while (std::isdigit(static_cast<unsigned char>(**p)) != 0 || **p == ':') ++*p;
}

}  // namespace

bool odbc_datetime_from_text(const char *text, int16_t type, DbDateTime *out) {
  *out = {};
  out->first_field = type == TYPE_TIME ? DB_FIELD_HOUR : DB_FIELD_YEAR;
  out->last_field = type == TYPE_TIME        ? DB_FIELD_SECOND
                    : type == TYPE_TIMESTAMP ? DB_FIELD_FRACTION
                                             : DB_FIELD_DAY;
  out->fraction_digits = type == TYPE_TIMESTAMP ? 5 : 0;
  const char *p = text;
  if (type != TYPE_TIME) {
    long year = 0, month = 0, day = 0;
    if (!field(&p, 32767, '-', &year) || !field(&p, 12, '-', &month) || !field(&p, 31, '\0', &day))
      return false;
    out->year = static_cast<int16_t>(year);
    out->month = static_cast<int16_t>(month);
    out->day = static_cast<int16_t>(day);
    if (type == TYPE_TIMESTAMP && *p == ' ' && std::isdigit(static_cast<unsigned char>(p[1]))) {
      ++p;
      if (!read_time(&p, out)) return false;
    }
  } else if (!read_time(&p, out)) {
    return false;
  }
  skip_zone(&p);
  if (std::strcmp(p, " BC") == 0 && type != TYPE_TIME) {
    out->year = static_cast<int16_t>(1 - out->year);
    p += 3;
  }
  return *p == '\0';
}

void odbc_datetime_to_text(const DbDateTime *value, int16_t type, char *out, size_t size) {
  const DbDateTime &t = *value;
  int n = std::snprintf(out, size, "%04d-%02d-%02d", t.year, t.month, t.day);
  if (type != TYPE_TIMESTAMP || n < 0 || static_cast<size_t>(n) >= size) return;
  n += std::snprintf(out + n, size - n, " %02d:%02d:%02d", t.hour, t.minute, t.second);
  if (t.fraction == 0 || n < 0 || static_cast<size_t>(n) >= size) return;
  int32_t fraction = t.fraction, digits = 5;
  while (fraction % 10 == 0) fraction /= 10, digits--;
  std::snprintf(out + n, size - n, ".%0*d", static_cast<int>(digits), static_cast<int>(fraction));
}

// Datetime and interval records of the program as the client's values:
// the qualifier from the record's fields and the value read from the
// record's text.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "db/native_cursor.h"
#include "db/native_esql_calls.h"
#include "foundation/format_text.h"
#include "sqlclient/values/sqlval_datetime.h"

namespace {

// Field numbers step by two, so half of one is the index into the value arrays below: HOUR, 6, is
// entry 3.
enum { YEAR = 0, MONTH = 2, DAY = 4, HOUR = 6, MINUTE = 8, SECOND = 10, FRACTION = 12 };

// The qualifier's end: a fraction ends at 10 + its digits.
int qualifier_end(int last, int digits) { return last >= FRACTION ? SECOND + digits : last; }

// Appends one field: its separator (none before the first field), then
// the value, the first field unpadded for intervals.
void put_field(char *out, size_t size, int field, int first, long value, bool interval) {
  // Indexed by field number, with the odd places unused. Month and day follow '-', hour a blank,
  // minute and second ':'.
  static const char kBefore[] = {0, 0, '-', 0, '-', 0, ' ', 0, ':', 0, ':'};
  const size_t used = std::strlen(out);
  char *at = out + used;
  const size_t room = size - used;
  if (field != first) {
    // The separator and its NUL need two bytes; with less room the field is left out whole.
    if (room < 2) return;
    *at++ = kBefore[field];
    *at = '\0';
  }
  // An interval's first field can outgrow two digits, so 120 hours is written "120" while later
  // fields keep their zero.
  const char *pattern = field == first && interval ? "%d" : field == YEAR ? "%04d" : "%02d";
  format_text(at, size - std::strlen(out), pattern, static_cast<int>(value));
}

// The fraction in 1/100000 seconds with the digits, without its leading
// zero (".123").
void put_fraction(char *out, size_t size, int32_t fraction, int digits) {
  // No digits means not even a point. More than 5 are cut to 5, the precision of the stored
  // fraction.
  if (digits <= 0) return;
  if (digits > 5) digits = 5;
  char pattern[16], text[32];
  // Builds the pattern first: 3 digits give "%.3lf", so a fraction of 12300 prints "0.123" and
  // ".123" is appended.
  std::snprintf(pattern, sizeof pattern, "%%.%dlf", digits);
  std::snprintf(text, sizeof text, pattern, fraction / 100000.0);
  const char *point = std::strchr(text, '.');
  if (point != nullptr) format_text(out + std::strlen(out), size - std::strlen(out), "%s", point);
}

void record_text(const long *fields, int first, int last, int32_t fraction, int digits,
                 bool interval, char *out, size_t size) {
  out[0] = '\0';
  // A fraction is not a step of the loop, which stops at the second. When first is FRACTION the
  // loop does not run, and the fraction stands alone.
  const int through = last >= FRACTION ? SECOND : last;
  for (int f = first; f <= through && f <= SECOND; f += 2)
    put_field(out, size, f, first, fields[f / 2], interval);
  if (last >= FRACTION) put_fraction(out, size, fraction, digits);
}

}  // namespace

// Year to minute gives a text such as "2024-03-05 14:07".
void datetime_record_text(const DbDateTime *r, char *out, size_t size) {
  const long fields[] = {r->year, r->month, r->day, r->hour, r->minute, r->second};
  record_text(fields, r->first_field, r->last_field, r->fraction, r->fraction_digits, false, out,
              size);
}

void interval_record_text(const DbInterval *r, char *out, size_t size) {
  const long fields[] = {r->year, r->month, r->day, r->hour, r->minute, r->second};
  // record_text starts by emptying its output, so it is handed the place after the sign. Minus 3
  // days 4:05 becomes "-3 04:05". The buffer needs at least two bytes.
  out[0] = r->negative != 0 ? '-' : '\0';
  out[1] = '\0';
  record_text(fields, r->first_field, r->last_field, r->fraction, r->fraction_digits, true,
              out + (r->negative != 0 ? 1 : 0), size - 1);
}

int datetime_record_to_client(const NativeEsqlCalls *esql, const DbDateTime *record,
                              SqlDateTime *value) {
  const int start = record->first_field;
  const int end = qualifier_end(record->last_field, record->fraction_digits);
  // Counts the digits of all fields: two each, with two more for a year. Year to second is 10 - 0
  // + 2 + 2 = 14, and three fraction digits raise the end to 13 and the length to 17.
  const int length = end - start + 2 + (start == YEAR ? 2 : 0);
  // Set before the text is read, because the client reads the text by the qualifier in the value.
  value->qualifier = sqlval_qualifier(length, start, end);
  char text[64];
  datetime_record_text(record, text, sizeof text);
  return esql->text_to_datetime(text, value) == 0 ? 0 : -1;
}

int interval_record_to_client(const NativeEsqlCalls *esql, const DbInterval *record,
                              SqlInterval *value) {
  // An interval of fraction alone starts at 11 here, which record_fields turns back into field 12.
  const int start = record->first_field >= FRACTION ? SECOND + 1 : record->first_field;
  const int end = qualifier_end(record->last_field, record->fraction_digits);
  // The leading field has 9 digits and each later one 2, so day to second is 10 - 4 + 9 = 15.
  const int length = start > SECOND ? end - start + 5 : end - start + 9;
  value->qualifier = sqlval_qualifier(length, start, end);
  char text[64];
  interval_record_text(record, text, sizeof text);
  return esql->text_to_interval(text, value) == 0 ? 0 : -1;
}

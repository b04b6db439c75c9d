// DATETIME and INTERVAL values in the fixed text forms.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "sqlclient/values/sqlval_century.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_dtfields.h"
#include "sqlclient/values/sqlval_dtfields_impl.h"
#include "sqlclient/values/sqlval_dtformat.h"

namespace {

// The room the GL_DATETIME form of a datetime may take.
constexpr size_t GL_DATETIME_LIMIT = 80;

// Reads and writes the fixed text forms. Parsing moves one cursor through the text: the readers
// store field after field, then a short year is widened, trailing blanks are skipped and the
// ranges tested, and a failure turns the whole value back to NULL. Writing builds the text in a
// local buffer and copies it out only when all of it fits. A datetime goes to the formatted writer
// instead when GL_DATETIME is set.
bool is_digit(char c) { return isdigit(static_cast<unsigned char>(c)) != 0; }

// State of one parse. `p` only moves forward, `first` and `last` are field indexes rather than
// unit codes, and `short_year` is left by the first reader for the widening step.
struct DtParse {
  const char *p;
  SqlvalDtFields *value;
  int first;
  int last;
  int fraction_digits;
  bool short_year;
};

// Up to `limit` fraction digits after the point, scaled to 5 places.
void read_fraction(DtParse *s, int limit) {
  int64_t v = 0;
  int n = 0;
  // ".12" reads as 12 with n = 2 and is scaled by 1000 to 12000. Digits past the limit stay
  // unread, and the caller then refuses them as trailing text.
  for (; n < limit && is_digit(*s->p); ++n) v = v * 10 + (*s->p++ - '0');
  s->value->field[SQLVAL_FRACTION_FIELD] = v * sqlval_power10(5 - n);
}

// The first field: all its digits, no more than its width.
int read_first(DtParse *s, int kind) {
  const int width = sqlval_qualifier_first_width(s->value->qualifier);
  int count = 0;
  while (is_digit(s->p[count])) ++count;
  // Counting before converting bounds the number by the field's width and leaves the cursor in
  // place on an error.
  if (count > width) return -1261;
  if (count == 0) return -1262;
  int64_t v = 0;
  for (int i = 0; i < count; ++i) v = v * 10 + (*s->p++ - '0');
  s->value->field[s->first] = v;
  // The digits typed decide, not the value: "99" is a short year, "0099" is not.
  s->short_year = kind == SQLVAL_KIND_DATETIME && s->first == 0 && count <= 2;
  return 0;
}

// One or two digits; a blank stands for a leading 0.
int read_two(DtParse *s, int index) {
  // " 5", "5" and "05" all give 5, and a blank with no digit after it gives 0.
  if (*s->p != ' ' && !is_digit(*s->p)) return -1262;
  int64_t v = *s->p == ' ' ? 0 : *s->p - '0';
  ++s->p;
  if (is_digit(*s->p)) v = v * 10 + (*s->p++ - '0');
  s->value->field[index] = v;
  return 0;
}

int read_fields(DtParse *s, int kind) {
  int error = read_first(s, kind);
  for (int i = s->first; !error && i < s->last; ++i) {
    // Separator i stands between fields i and i + 1. Text that ends early fails here too, so every
    // field of the qualifier has to be present, the fraction's point included.
    if (*s->p != SQLVAL_DT_SEPARATORS[i]) return -1262;
    ++s->p;
    // The fraction is the last field and has a variable number of digits, so the two-digit reader
    // does not apply.
    if (i + 1 == SQLVAL_FRACTION_FIELD) {
      read_fraction(s, s->fraction_digits);
      break;
    }
    error = read_two(s, i + 1);
  }
  return error;
}

// The century of a two-digit year, with the month and day read with it.
int widen_year(const DtParse &s) {
  int year = static_cast<int>(s.value->field[0]);
  const int month = s.last >= 1 ? static_cast<int>(s.value->field[1]) : 0;
  const int day = s.last >= 2 ? static_cast<int>(s.value->field[2]) : 0;
  const int error = sqlval_expand_year(month, day, &year);
  if (!error) s.value->field[0] = year;
  return error;
}

int parse_value(int kind, DtParse *s) {
  // A '-' before a datetime is not consumed and fails in the readers as a missing digit or point.
  const bool negative = kind == SQLVAL_KIND_INTERVAL && *s->p == '-';
  if (negative) ++s->p;
  int error = 0;
  if (s->first == SQLVAL_FRACTION_FIELD) {
    // A value of fraction only may be written "0.123" or ".123"; the point itself is required.
    if (*s->p == '0') ++s->p;
    if (*s->p != '.') return -1271;
    ++s->p;
    read_fraction(s, s->fraction_digits);
  } else {
    error = read_fields(s, kind);
  }
  // Has to come before the range test, which refuses year 0 and needs the full year for the length
  // of February.
  if (!error && s->short_year) error = widen_year(*s);
  while (!error && *s->p == ' ') ++s->p;
  if (!error && *s->p) error = -1264;
  if (!error) error = sqlval_dt_check_fields(kind, s->value);
  if (!error) s->value->negative = negative ? 1 : 0;
  return error;
}

}  // namespace

int sqlval_dt_parse(int kind, const char *text, SqlvalDtFields *value) {
  const SqlQualifier q = value->qualifier;
  *value = SqlvalDtFields{q, 1, 0, {}};
  const int invalid = sqlval_qualifier_valid(kind, q);
  if (invalid) return invalid;
  const int end = sqlval_qualifier_end(q);
  DtParse s{text,
            value,
            sqlval_field_index(sqlval_qualifier_start(q)),
            sqlval_field_index(end),
            end > SQLVAL_SECOND ? end - 10 : 0,
            false};
  while (*s.p == ' ') ++s.p;
  // Empty or all-blank text is a NULL value, not an error.
  if (!*s.p) return 0;
  value->is_null = 0;
  const int error = parse_value(kind, &s);
  // Drops the fields read before the failure but keeps the qualifier.
  if (error) *value = SqlvalDtFields{q, 1, 0, {}};
  return error;
}

namespace {

// The fixed form without the interval's blanks: first field at its full
// width, the others as two digits after their separators.
int write_fields(const SqlvalDtFields *value, char *out, size_t size) {
  const SqlQualifier q = value->qualifier;
  const int first = sqlval_field_index(sqlval_qualifier_start(q));
  const int end = sqlval_qualifier_end(q);
  const int last = sqlval_field_index(end);
  const int digits = end > SQLVAL_SECOND ? end - 10 : 0;
  // Cuts to the digits shown without rounding: 12345 with 3 digits is 12345 / 100 = 123.
  const int64_t fraction = value->field[SQLVAL_FRACTION_FIELD] / sqlval_power10(5 - digits);
  if (first == SQLVAL_FRACTION_FIELD)
    return snprintf(out, size, ".%0*lld", digits, static_cast<long long>(fraction));
  int n = snprintf(out, size, "%0*lld", sqlval_qualifier_first_width(q),
                   static_cast<long long>(value->field[first]));
  // snprintf returns the length it wanted, so `n` can pass `size`; stopping then keeps `size - n`
  // from wrapping.
  for (int i = first + 1; i <= last && n >= 0 && static_cast<size_t>(n) < size; ++i) {
    if (i == SQLVAL_FRACTION_FIELD)
      n += snprintf(out + n, size - n, ".%0*lld", digits, static_cast<long long>(fraction));
    else
      n += snprintf(out + n, size - n, "%c%02lld", SQLVAL_DT_SEPARATORS[i - 1],
                    static_cast<long long>(value->field[i]));
  }
  return n;
}

// Leading zeros of the first field become blanks, its last digit kept; a
// negative interval's '-' takes the last blank.
void blank_leading_zeros(char *text, bool negative) {
  // Starts after the blank reserved for the sign, so the step back below stays inside the text. "
  // 00003 04" becomes "     3 04", or "    -3 04" when negative.
  char *p = text + 1;
  while (p[0] == '0' && is_digit(p[1])) *p++ = ' ';
  if (negative) p[-1] = '-';
}

}  // namespace

int sqlval_dt_format(int kind, const SqlvalDtFields *value, char *out, size_t size) {
  if (!out || size == 0) return -1273;
  const ValueContext *vc = sqlval_context();
  // The null format leaves the choice to the formatted writer, which looks at DBTIME before
  // GL_DATETIME.
  if (kind == SQLVAL_KIND_DATETIME && vc && vc->gl_datetime)
    return sqlval_dt_to_formatted_text(
        value, out, size < GL_DATETIME_LIMIT ? size : GL_DATETIME_LIMIT, nullptr);
  out[0] = '\0';
  if (value->is_null) return 0;
  char text[64];
  const bool interval = kind == SQLVAL_KIND_INTERVAL;
  if (interval) text[0] = ' ';
  const int n = write_fields(value, text + (interval ? 1 : 0), sizeof text - 1);
  const size_t length = static_cast<size_t>(n) + (interval ? 1 : 0);
  // Refuses text that was cut short in the local buffer, whose length no longer matches what it
  // holds.
  if (n < 0 || length >= sizeof text - 1) return -1273;
  if (interval) blank_leading_zeros(text, value->negative != 0);
  // The terminator needs a byte too. On this error `out` keeps the empty string set above, not
  // part of a value.
  if (length >= size) return -1273;
  memcpy(out, text, length + 1);
  return 0;
}

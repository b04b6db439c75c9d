// DATE text read field by field in the DBDATE or mask order: numbers or
// month names, era names before years, any separators between them.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "locale/context.h"
#include "locale/datefmt.h"
#include "sqlclient/values/sqlval_calendar.h"
#include "sqlclient/values/sqlval_century.h"
#include "sqlclient/values/sqlval_date.h"
#include "sqlclient/values/sqlval_date_impl.h"
#include "sqlclient/values/sqlval_name_tries.h"

namespace {

enum { FIELD_DAY = 1, FIELD_MONTH = 2, FIELD_YEAR = 3 };

// One field as read: its value, its digits (0 for a month name), and
// whether characters were skipped before it.
struct ReadField {
  int value;
  int digits;
  bool separated;
  bool read;
};

struct FieldReader {
  LocaleContext *ctx;
  const char *p;
  int32_t era_kind;
  const char *era;  // the era name read, with its length
  size_t era_length;
  const char *month_name;  // the month name as written, with its length
  size_t month_length;
  ReadField fields[4];  // by kind
};

bool is_digit(char c) { return isdigit(static_cast<unsigned char>(c)) != 0; }

// The shorter of the names of two tries that begin at `p`: its position
// (1-based) and length; 0 for none.
int first_name_at(SqlvalNameTrie a, SqlvalNameTrie b, const char *p, size_t *length) {
  size_t length_a = 0, length_b = 0;
  const int found_a = sqlval_name_trie_find(a, p, &length_a);
  const int found_b = sqlval_name_trie_find(b, p, &length_b);
  if (found_a && (!found_b || length_a <= length_b)) {
    *length = length_a;
    return found_a;
  }
  *length = length_b;
  return found_b;
}

// Reads up to `limit` digits after any non-digits.
bool scan_number(FieldReader *r, int limit, ReadField *field) {
  while (*r->p && !is_digit(*r->p)) ++r->p, field->separated = true;
  if (!*r->p) return false;
  while (field->digits < limit && is_digit(*r->p)) {
    field->value = field->value * 10 + (*r->p++ - '0');
    ++field->digits;
  }
  return true;
}

// A month number or the first month name met.
bool find_month(FieldReader *r, ReadField *field) {
  for (; *r->p; ++r->p, field->separated = true) {
    if (is_digit(*r->p)) return scan_number(r, 2, field);
    size_t length = 0;
    const int month = first_name_at(SQLVAL_TRIE_ABMON, SQLVAL_TRIE_MON, r->p, &length);
    if (month) {
      r->month_name = r->p;
      r->month_length = length;
      r->p += length;
      field->value = month;
      return true;
    }
  }
  return false;
}

// The era name before the year, where the era kind and the locale have
// eras; 0, or -1237 when none is found.
int find_era(FieldReader *r) {
  if (r->era_kind < 1 || r->era_kind > 3 || r->ctx->time.era_count == 0) return 0;
  const char *start = r->p;
  for (const char *p = start; *p; ++p) {
    size_t length = 0;
    if (first_name_at(SQLVAL_TRIE_ERA, SQLVAL_TRIE_ERA_SHORT, p, &length)) {
      r->era = p;
      r->era_length = length;
      r->p = p + length;
      return 0;
    }
  }
  if (r->era_kind != 2) return -1237;
  r->era = start;
  r->era_length = 0;
  return 0;
}

int field_error(int kind) {
  return kind == FIELD_DAY ? -1206 : kind == FIELD_MONTH ? -1205 : -1204;
}

// Reads one field; a one-digit day or month, or a year of 1 or 3 digits,
// right after the field before it, stands only after a month name.
int read_field(FieldReader *r, int kind, int previous, ReadField *field) {
  *field = ReadField{};
  if (kind == FIELD_YEAR) {
    const int era = find_era(r);
    if (era) return era;
  }
  const bool found =
      kind == FIELD_MONTH ? find_month(r, field) : scan_number(r, kind == FIELD_DAY ? 2 : 4, field);
  if (!found) return 1;
  field->read = true;
  const bool after_name = previous == FIELD_MONTH && r->fields[FIELD_MONTH].digits == 0;
  const bool odd =
      kind == FIELD_YEAR ? field->digits == 1 || field->digits == 3 : field->digits == 1;
  if (previous && !field->separated && odd && !(kind != FIELD_MONTH && after_name))
    return field_error(kind);
  return 0;
}

// A field that could not be read after a four-digit year takes the year's
// last two digits; two places after, the two-digit field between moves on.
bool split_year(FieldReader *r, const int32_t order[3], int missing) {
  ReadField &year = r->fields[FIELD_YEAR];
  if (missing == 0 || year.digits != 4) return false;
  const int kind = order[missing];
  if (order[missing - 1] == FIELD_YEAR) {
    r->fields[kind] = ReadField{year.value % 100, 2, false, true};
  } else if (missing == 2 && order[0] == FIELD_YEAR && r->fields[order[1]].digits == 2) {
    r->fields[kind] = r->fields[order[1]];
    r->fields[order[1]] = ReadField{year.value % 100, 2, false, true};
  } else {
    return false;
  }
  year = ReadField{year.value / 100, 2, year.separated, true};
  return true;
}

// The triple of a Gregorian date with no era.
int plain_day(FieldReader *r, int32_t *day) {
  int year = r->fields[FIELD_YEAR].value;
  if (r->fields[FIELD_YEAR].digits <= 2) {
    const int error =
        sqlval_expand_year(r->fields[FIELD_MONTH].value, r->fields[FIELD_DAY].value, &year);
    if (error) return error;
  }
  const SqlvalMdy mdy{static_cast<int16_t>(r->fields[FIELD_MONTH].value),
                      static_cast<int16_t>(r->fields[FIELD_DAY].value), static_cast<int16_t>(year)};
  return sqlval_mdy_to_day(&mdy, day);
}

// An era year or another calendar: a normalised text read by a format.
int normalised_day(FieldReader *r, bool gregorian, int32_t *day) {
  char text[256];
  char format[64];
  const ReadField &month = r->fields[FIELD_MONTH];
  const ReadField &year = r->fields[FIELD_YEAR];
  int n = 0;
  if (gregorian || month.digits) {
    n = snprintf(text, sizeof text, "%d %d ", month.value, r->fields[FIELD_DAY].value);
    snprintf(format, sizeof format, "%s", "%m %d ");
  } else {
    n = snprintf(text, sizeof text, "%.*s %d ", static_cast<int>(r->month_length), r->month_name,
                 r->fields[FIELD_DAY].value);
    snprintf(format, sizeof format, "%s", "%b %d ");
  }
  if (n < 0 || static_cast<size_t>(n) >= sizeof text - 8) return -1218;
  const char *year_format = year.digits > 2 ? "%iY" : "%iy";
  if (r->era) year_format = year.digits == 4 ? "%EC%04.4Ey" : "%EC%02.2Ey";
  snprintf(text + n, sizeof text - static_cast<size_t>(n), "%.*s%0*d",
           static_cast<int>(r->era ? r->era_length : 0), r->era ? r->era : "", year.digits,
           year.value);
  strncat(format, year_format, sizeof format - strlen(format) - 1);
  return sqlval_parse_date_format(day, format, text);
}

}  // namespace

int sqlval_read_date_fields(LocaleContext *ctx, const char *text, const int32_t order[3],
                            int32_t era_kind, int32_t *day) {
  FieldReader r{ctx, text, era_kind, nullptr, 0, nullptr, 0, {}};
  while (*r.p == ' ' || *r.p == '\t') ++r.p;
  if (!*r.p) return 0;
  for (int i = 0; i < 3; ++i) {
    const int error = read_field(&r, order[i], i ? order[i - 1] : 0, &r.fields[order[i]]);
    if (error < 0) return error;
    if (error > 0 && !split_year(&r, order, i)) return field_error(order[i]);
    if (i == 2 && r.fields[order[1]].separated && !r.fields[order[2]].separated &&
        r.fields[order[2]].digits)
      return -1218;
  }
  for (; *r.p; ++r.p)
    if (is_digit(*r.p)) return -1218;
  const bool gregorian = ctx->time.calendar <= 1;
  if (!r.era && gregorian) return plain_day(&r, day);
  return normalised_day(&r, gregorian, day);
}

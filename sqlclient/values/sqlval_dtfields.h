// DATETIME and INTERVAL values unpacked into their fields: the qualifier
// that says which fields a value has, the fixed text forms, the range test
// and the arithmetic between datetimes and intervals. Packing the fields
// into the exact decimal that columns hold is the caller's.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_DTFIELDS_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_DTFIELDS_H

#include <cstddef>
#include <cstdint>

struct DateTimeValue;

// Unit codes of a qualifier's start and end.
enum SqlvalUnit {
  SQLVAL_YEAR = 0,
  SQLVAL_MONTH = 2,
  SQLVAL_DAY = 4,
  SQLVAL_HOUR = 6,
  SQLVAL_MINUTE = 8,
  SQLVAL_SECOND = 10,
  SQLVAL_FRACTION = 12,  // as a start unit; as an end, 11 to 15 are FRACTION(1) to (5)
};

// Kinds, as the type codes say them.
enum { SQLVAL_KIND_DATETIME = 10, SQLVAL_KIND_INTERVAL = 14 };

// length << 8 | start << 4 | end.
using SqlQualifier = int16_t;

constexpr SqlQualifier sqlval_qualifier(int length, int start, int end) {
  return static_cast<SqlQualifier>(length << 8 | start << 4 | end);
}

enum { SQLVAL_FIELD_COUNT = 7, SQLVAL_FRACTION_FIELD = 6 };

// The fields by unit: year, month, day, hour, minute, second, and the
// fraction in hundred-thousandths of a second. The first field may be
// wider than its natural width.
struct SqlvalDtFields {
  SqlQualifier qualifier;
  int16_t is_null;
  int16_t negative;  // intervals only
  int64_t field[SQLVAL_FIELD_COUNT];
};

// Qualifiers
int sqlval_qualifier_start(SqlQualifier q);
int sqlval_qualifier_end(SqlQualifier q);
// The digits of the first field.
int sqlval_qualifier_first_width(SqlQualifier q);
// 0 when valid for the kind, else -1268.
int sqlval_qualifier_valid(int kind, SqlQualifier q);
// "day(5) to second" and the like, not terminated: its length; 0 with the
// value status -1268 for a year-month interval ending after DAY.
int sqlval_qualifier_text(int kind, SqlQualifier q, char *out, size_t size);

// Text in the fixed forms: 1999-12-31 23:59:58.123, and intervals after a
// blank with leading zeros blanked. With GL_DATETIME set, datetimes are
// written in the formatted form instead.
int sqlval_dt_parse(int kind, const char *text, SqlvalDtFields *value);
int sqlval_dt_format(int kind, const SqlvalDtFields *value, char *out, size_t size);

// Range test of every field; -1263 on the first out of range.
int sqlval_dt_check_fields(int kind, const SqlvalDtFields *value);
// The days of the value's month: 31 without a month, 29 for February
// without a year.
int sqlval_days_in_month(const SqlvalDtFields *value);

// Intervals: to another qualifier of the same class (-1266 otherwise,
// -1265 when the first field overflows).
int sqlval_inv_convert(const SqlvalDtFields *source, SqlvalDtFields *target);
// An interval as a count of its class's smallest unit (months, or
// hundred-thousandths of a second), without its sign, and back over the
// target's fields (-1265 when the first field overflows).
__int128 sqlval_inv_to_units(const SqlvalDtFields *v);
int sqlval_units_to_inv(__int128 count, SqlvalDtFields *target);
// a - b into `result` (its qualifier preset); -1266 for datetimes of
// different classes.
int sqlval_dt_sub_fields(const SqlvalDtFields *a, const SqlvalDtFields *b, SqlvalDtFields *result);
// a / b, for intervals of one class; -1268 otherwise, -1202 for a zero b.
int sqlval_inv_div_inv_fields(const SqlvalDtFields *a, const SqlvalDtFields *b, double *out);
// Datetime plus interval into `result` (the datetime's qualifier).
int sqlval_dt_add(const SqlvalDtFields *dt, const SqlvalDtFields *inv, SqlvalDtFields *result);
// A datetime extended to `target`'s qualifier: leading fields from
// `now`, a missing month or day 1, other missing fields 0.
int sqlval_dt_extend_core(const SqlvalDtFields *source, const SqlvalDtFields *now,
                          SqlvalDtFields *target);

// The locale library's broken-down time: the fields of the value's
// qualifier, the others 0 (day 1, January); the weekday from the date.
// Back, -1 when a YEAR field is asked for and the year is before 1.
int sqlval_dt_to_fields(const SqlvalDtFields *value, DateTimeValue *out);
int sqlval_fields_to_dt(const DateTimeValue *in, SqlvalDtFields *value);

// The current time
// Now in `value`'s qualifier (an invalid one becomes YEAR TO FRACTION(3)
// and the value status is cleared); the fixed time when one is set.
int sqlval_dt_current_fields(SqlvalDtFields *value);
// The local time of `seconds` since the epoch in `value`'s qualifier.
int sqlval_dt_from_time_fields(int64_t seconds, SqlvalDtFields *value);
// DATE day numbers through YEAR TO DAY.
int sqlval_dt_fields_to_date(const SqlvalDtFields *value, int32_t *day);
int sqlval_date_to_dt_fields(int32_t day, SqlvalDtFields *value);

#endif

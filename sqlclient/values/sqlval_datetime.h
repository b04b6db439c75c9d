// DATETIME and INTERVAL values as columns and the database server hold
// them: a qualifier and an exact decimal whose digits are the fields, the
// decimal point standing after the SECOND position (YEAR TO SECOND
// 1999-12-31 23:59:58 is 19991231235958; HOUR TO MINUTE 5:30 is 53000).
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_DATETIME_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_DATETIME_H

#include <cstddef>

#include "sqlclient/values/sqlval_decimal.h"
#include "sqlclient/values/sqlval_dtfields.h"

// NULL is the decimal's NULL; an interval is negative when its sign is 0.
struct SqlDateTime {
  SqlQualifier qualifier;
  SqlDecimal value;
};
struct SqlInterval {
  SqlQualifier qualifier;
  SqlDecimal value;
};

enum { SQLVAL_COUNT_PLACES = 19 };  // base-100 digits a count may have

// A non-negative count with `fraction_places` base-100 digits after the
// point as a decimal.
int sqlval_count_to_decimal(__int128 count, bool negative, int fraction_places, SqlDecimal *out);
// Packing the fields into the decimal, and back; a decimal too large for
// any qualifier gives -1263 and NULL fields.
int sqlval_fields_to_decimal(const SqlvalDtFields *fields, SqlDecimal *out);
int sqlval_decimal_to_fields(const SqlDecimal *value, SqlQualifier q, SqlvalDtFields *fields);

// The four text entry points, in the fixed forms (datetimes in the
// GL_DATETIME form when that is set). The record's qualifier is preset; the
// writers give -1273 for a text that does not fit `size` bytes.
int sql_datetime_from_text(const char *text, SqlDateTime *value);
int sql_interval_from_text(const char *text, SqlInterval *value);
int sql_datetime_to_text(const SqlDateTime *value, char *out, size_t size);
int sql_interval_to_text(const SqlInterval *value, char *out, size_t size);

// Operations on column values (results' qualifiers preset, except the
// datetime sums, which take the datetime's). Each gives 0 or an error;
// those marked so also set it as the value status.
int sqlval_dt_current(SqlDateTime *value);
int sqlval_dt_extend(const SqlDateTime *source, SqlDateTime *target);
int sqlval_inv_extend(const SqlInterval *source, SqlInterval *target);  // status
int sqlval_dt_add_interval(const SqlDateTime *dt, const SqlInterval *inv, SqlDateTime *result);
int sqlval_dt_sub_interval(const SqlDateTime *dt, const SqlInterval *inv, SqlDateTime *result);
int sqlval_dt_sub(const SqlDateTime *a, const SqlDateTime *b, SqlInterval *result);  // status
int sqlval_inv_div_inv(const SqlInterval *a, const SqlInterval *b, double *out);
int sqlval_dt_to_date(const SqlDateTime *value, int32_t *day);
int sqlval_date_to_dt(int32_t day, SqlDateTime *value);
int sqlval_dt_from_time(int64_t seconds, SqlQualifier q, SqlDateTime *result);

// Makes every later read of the current time give `*fixed` (owned by the
// caller); null returns to the clock.
void sqlval_set_fixed_time(const SqlDateTime *fixed);

// Interval times or over a number into `result` (its qualifier preset):
// the value status, -1202 for a zero divisor, -1265 when the result
// overflows its first field. Fractions of the last unit are cut.
int sqlval_inv_mul_decimal(const SqlInterval *inv, const SqlDecimal *factor, SqlInterval *result);
int sqlval_inv_mul_double(const SqlInterval *inv, double factor, SqlInterval *result);
int sqlval_inv_div_decimal(const SqlInterval *inv, const SqlDecimal *divisor, SqlInterval *result);
int sqlval_inv_div_double(const SqlInterval *inv, double divisor, SqlInterval *result);

#endif

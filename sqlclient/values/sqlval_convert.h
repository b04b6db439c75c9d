// Column value conversions: an SqlValue into the stored (wire) form of any
// column type, and into plain numbers, dates, decimals, datetimes and
// intervals, with their NULL rules; and the NULL form of a host variable.
// Every conversion clears the value status first and leaves its error in
// it; the readers return the value and the caller reads the status.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_CONVERT_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_CONVERT_H

#include <cstdint>

#include "sqlclient/values/sqlval_datetime.h"
#include "sqlclient/values/sqlval_value.h"

enum {
  SQLVAL_NOT_NULL_FLAG = 0x100,  // on a target type word
  SQLVAL_TYPE_FLAG_BITS = 0x700,
  SQLVAL_ERR_BLOB_MIX = -608,
  SQLVAL_ERR_DATE_RANGE = -1210,
  SQLVAL_ERR_SMALLINT_RANGE = -1214,
  SQLVAL_ERR_INTEGER_RANGE = -1215,
  SQLVAL_ERR_SMALLFLOAT_RANGE = -1222,
  SQLVAL_ERR_TO_DOUBLE = -1223,
  SQLVAL_ERR_NULL_NOT_ALLOWED = -1225,
  SQLVAL_ERR_PRECISION = -1226,
  SQLVAL_ERR_CHAR_TOO_LONG = -1279,
};

// Into the stored form of target `type_word` (flag 0x100: NOT NULL) with
// length or precision word `n`: 0 or an error; the buffer may be partly
// written on an error.
int sqlval_value_to_stored(const SqlValue *value, uint8_t *out, int type_word, int n);
// -32768 for NULL or failure.
int32_t sqlval_value_to_smallint(const SqlValue *value);
// -2147483648 for NULL or failure.
int32_t sqlval_value_to_int(const SqlValue *value);
// A day number; -2147483648 for NULL or failure.
int32_t sqlval_value_to_date(const SqlValue *value);
double sqlval_value_to_double(const SqlValue *value);
// The flag is 1 for NULL and for a text that is empty or only blanks.
double sqlval_value_to_double_or_null(const SqlValue *value, int *is_null);
// Both return the value status.
int sqlval_value_to_decimal(const SqlValue *value, SqlDecimal *out);
int sqlval_value_to_money(const SqlValue *value, SqlDecimal *out);
// Qualifier 0 takes the value's own precision field; the record gets the
// qualifier in every case. Both return the value status.
int sqlval_value_to_datetime(const SqlValue *value, SqlDateTime *out, SqlQualifier q);
int sqlval_value_to_interval(const SqlValue *value, SqlInterval *out, SqlQualifier q);
// Stores the NULL form of host or SQL type `code` into the variable: 0.
int sqlval_set_null(int code, void *variable);
// A NULL large-object descriptor.
void sqlval_null_blob(CliBlobHeader *blob);

#endif

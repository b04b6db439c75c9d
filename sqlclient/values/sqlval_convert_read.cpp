// An SqlValue read as a plain number, a day number, a decimal, a datetime
// or an interval.
#include <climits>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/values/sqlval_calendar.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_convert.h"
#include "sqlclient/values/sqlval_date.h"
#include "sqlclient/values/sqlval_number_text.h"

namespace {

enum { TEXT_ROOM = 40, MONEY_TEXT_MAX = 80, FIRST_DAY = -693594, LAST_DAY = 2958464 };
enum { DOUBLE_DIGITS = 16, FLOAT_DIGITS = 8 };

// The bits above the low byte are masked off, so that flags there can't upset the type comparisons
// below.
int base_type(const SqlValue *value) { return value->type & 0xff; }

bool is_null(const SqlValue *value) { return value->indicator < 0; }

bool is_text(int type) {
  return type == SQL_TYPE_CHAR || type == SQL_TYPE_VARCHAR || type == SQL_TYPE_NCHAR ||
         type == SQL_TYPE_NVARCHAR;
}

bool is_blob(int type) { return type == SQL_TYPE_BYTE || type == SQL_TYPE_TEXT; }

// A text value copied and NUL-terminated: in place up to 40 bytes, else
// in a block of its own.
struct TextCopy {
  char room[TEXT_ROOM];
  char *block;
  // Points into `room` or at `block`; a TextCopy copied as a struct would still point into the
  // first one's room.
  const char *text;
};

// A null text or a length of 0 or less gives the empty string. On false nothing was allocated and
// `text` is not set, so the callers return without release_text.
bool copy_text(const SqlValue *value, TextCopy *copy) {
  const size_t length = value->text && value->text_length > 0 ? size_t(value->text_length) : 0;
  copy->block = nullptr;
  char *to = copy->room;
  // The terminator needs a byte of the room: 39 characters still fit, 40 go to a block of 41
  // bytes.
  if (length >= sizeof copy->room) {
    copy->block = static_cast<char *>(mem_alloc_zero_quiet(length + 1));
    if (!copy->block) return false;
    to = copy->block;
  }
  if (length) memcpy(to, value->text, length);
  to[length] = '\0';
  copy->text = to;
  return true;
}

void release_text(TextCopy *copy) { mem_free_and_null(&copy->block); }

// Lets a reader set its final status and return in one statement; the result is passed through
// whatever the error is.
int32_t status_with(int32_t result, int error) {
  sqlval_set_status(error);
  return result;
}

// Any value other than the integers, as a decimal whose fraction is dropped.
int32_t int_through_decimal(const SqlValue *value) {
  SqlDecimal d;
  const int error = sqlval_value_to_decimal(value, &d);
  int32_t result = INT32_MIN;
  // Replaces the status sqlval_value_to_decimal left, so a text that is no number, or a type it
  // refuses such as DATETIME, is also reported as SQLVAL_ERR_INTEGER_RANGE.
  if (error || sqlval_decimal_to_int(&d, &result) != 0)
    return status_with(INT32_MIN, SQLVAL_ERR_INTEGER_RANGE);
  return status_with(result, 0);
}

int32_t date_from_text(const SqlValue *value) {
  TextCopy copy;
  if (!copy_text(value, &copy)) return status_with(INT32_MIN, -1211);
  int32_t day = INT32_MIN;
  // Only the exact lower-case word takes today's day; "Today" or a trailing blank goes to the date
  // parser.
  const int error =
      strcmp(copy.text, "today") == 0 ? sqlval_today(&day) : sqlval_text_to_date(copy.text, &day);
  release_text(&copy);
  return status_with(day, error);
}

int decimal_from_text(const SqlValue *value, SqlDecimal *out, bool money) {
  if (!value->text) return 0;
  int length = value->text_length;
  const char *text = value->text;
  char plain[MONEY_TEXT_MAX + 1];
  if (money) {
    // At most the first 80 characters take part; `plain` has one byte more for the terminator,
    // which strlen then relies on.
    sqlval_money_undecorate(text, length < MONEY_TEXT_MAX ? length : MONEY_TEXT_MAX, plain,
                            int(sizeof plain));
    text = plain;
    length = int(strlen(plain));
  }
  return sqlval_decimal_from_text(text, length, out) != 0 ? SQLVAL_ERR_NOT_NUMBER : 0;
}

// The shared reader behind sqlval_value_to_decimal and sqlval_value_to_money; `money` matters for
// text values alone. A DATE yields its day number.
int decimal_of(const SqlValue *value, SqlDecimal *out, bool money) {
  sqlval_set_status(0);
  const int type = base_type(value);
  if (is_null(value)) {
    sqlval_decimal_set_null(out);
    return 0;
  }
  int error = 0;
  if (is_text(type)) {
    error = decimal_from_text(value, out, money);
  } else if (type == SQL_TYPE_SMALLINT || type == SQL_TYPE_INTEGER || type == SQL_TYPE_SERIAL ||
             type == SQL_TYPE_DATE) {
    error = sqlval_decimal_from_int(value->integer, out);
  } else if (type == SQL_TYPE_FLOAT) {
    error = sqlval_decimal_from_double(value->dbl, out);
    // The places kept shrink by two for each step of the exponent: with exponent 2 a FLOAT is
    // rounded with 16 - 4 = 12, a SMALLFLOAT below with 8 - 4 = 4.
    sqlval_decimal_round(out, DOUBLE_DIGITS - out->exponent * 2);
  } else if (type == SQL_TYPE_SMALLFLOAT) {
    error = sqlval_decimal_from_float(value->real, out);
    sqlval_decimal_round(out, FLOAT_DIGITS - out->exponent * 2);
  } else if (type == SQL_TYPE_DECIMAL || type == SQL_TYPE_MONEY) {
    sqlval_decimal_copy(&value->decimal, out);
  } else {
    // A large object leaves a NULL decimal besides the error; another unsupported type leaves
    // `*out` untouched.
    if (is_blob(type)) sqlval_decimal_set_null(out);
    error = is_blob(type) ? int(SQLVAL_ERR_BLOB_MIX) : int(SQLVAL_ERR_UNSUPPORTED_CONVERSION);
  }
  return sqlval_set_status(error);
}

// The two overloads are picked by the record type in temporal_of's last branch: a DATE can become
// a datetime, a DECIMAL an interval.
int convert_other(const SqlValue *value, SqlDateTime *out) {
  if (base_type(value) != SQL_TYPE_DATE) return SQLVAL_ERR_UNSUPPORTED_CONVERSION;
  return sqlval_date_to_dt(value->integer, out);
}

int convert_other(const SqlValue *value, SqlInterval *out) {
  if (base_type(value) != SQL_TYPE_DECIMAL) return SQLVAL_ERR_UNSUPPORTED_CONVERSION;
  // The number is taken as the interval's digits.
  sqlval_decimal_copy(&value->decimal, &out->value);
  return 0;
}

// The shared frame of the datetime and interval readers.
template <typename Record, typename FromText, typename Convert>
int temporal_of(const SqlValue *value, Record *out, SqlQualifier q, int own_type,
                FromText from_text, Convert convert) {
  sqlval_set_status(0);
  const int type = base_type(value);
  // Set before anything else, since a NULL record carries its qualifier too and `from_text` and
  // `convert` learn the target qualifier only from `out`.
  out->qualifier = q ? q : value->precision;
  if (is_null(value)) {
    sqlval_decimal_set_null(&out->value);
    return 0;
  }
  int error = SQLVAL_ERR_UNSUPPORTED_CONVERSION;
  if (is_text(type)) {
    TextCopy copy;
    if (!copy_text(value, &copy)) return sqlval_set_status(-1211);
    error = from_text(copy.text, out);
    release_text(&copy);
  } else if (type == own_type) {
    // The source keeps the value's own qualifier, so `convert` goes from those fields to the ones
    // `out` asks for.
    const Record source = {value->precision, value->decimal};
    error = convert(&source, out);
  } else if (is_blob(type)) {
    sqlval_decimal_set_null(&out->value);
    error = SQLVAL_ERR_BLOB_MIX;
  } else {
    error = convert_other(value, out);
  }
  return sqlval_set_status(error);
}

}  // namespace

int32_t sqlval_value_to_int(const SqlValue *value) {
  sqlval_set_status(0);
  const int type = base_type(value);
  if (is_null(value)) return INT32_MIN;
  if (type == SQL_TYPE_SMALLINT) return value->integer;
  // INT32_MIN is the NULL result, so a value that is not NULL but holds it is an error rather than
  // a silent NULL.
  if (type == SQL_TYPE_INTEGER || type == SQL_TYPE_SERIAL || type == SQL_TYPE_DATE)
    return status_with(value->integer, value->integer == INT32_MIN ? SQLVAL_ERR_INTEGER_RANGE : 0);
  if (is_blob(type)) return status_with(INT32_MIN, SQLVAL_ERR_BLOB_MIX);
  // Text, floating and decimal values get here; a decimal 12.7 gives 12.
  return int_through_decimal(value);
}

int32_t sqlval_value_to_smallint(const SqlValue *value) {
  sqlval_set_status(0);
  const int type = base_type(value);
  if (is_null(value)) return INT16_MIN;
  if (is_blob(type)) return status_with(INT16_MIN, SQLVAL_ERR_BLOB_MIX);
  if (type == SQL_TYPE_SMALLINT)
    return status_with(value->integer, value->integer == INT16_MIN ? SQLVAL_ERR_SMALLINT_RANGE : 0);
  const int32_t wide = sqlval_value_to_int(value);
  // Keeps the status sqlval_value_to_int set and only swaps its marker for the SMALLINT one.
  if (wide == INT32_MIN) return INT16_MIN;
  // The range is -32767 to 32767, as -32768 marks NULL. The value is not clipped: 40000 comes back
  // as 40000 with the error, so the status must be read.
  if (wide < -INT16_MAX || wide > INT16_MAX) return status_with(wide, SQLVAL_ERR_SMALLINT_RANGE);
  return wide;
}

int32_t sqlval_value_to_date(const SqlValue *value) {
  sqlval_set_status(0);
  const int type = base_type(value);
  if (is_null(value)) return INT32_MIN;
  if (is_blob(type)) return status_with(INT32_MIN, SQLVAL_ERR_BLOB_MIX);
  int32_t day = INT32_MIN;
  if (is_text(type)) {
    day = date_from_text(value);
  } else if (type == SQL_TYPE_DATETIME) {
    const SqlDateTime source = {value->precision, value->decimal};
    SqlDateTime date = {sqlval_qualifier(8, SQLVAL_YEAR, SQLVAL_DAY), {}};
    // Brought to year to day first, the form sqlval_dt_to_date is given; its error or the
    // extension's becomes the status.
    int error = sqlval_dt_extend(&source, &date);
    if (!error) error = sqlval_dt_to_date(&date, &day);
    if (error) return status_with(INT32_MIN, error);
  } else {
    // A number counts as a day number: decimal 1.5 gives day 1, which is 1 January 1900.
    day = sqlval_value_to_int(value);
  }
  // Checked only with a clear status, so an earlier error is not overwritten, and not for
  // INT32_MIN, which is NULL. Day 2958465, one past the last date, is returned with the error.
  if (sqlval_status() == 0 && day != INT32_MIN && (day < FIRST_DAY || day > LAST_DAY))
    return status_with(day, SQLVAL_ERR_DATE_RANGE);
  return day;
}

// The indicator is not looked at, so a NULL is read like any other value; a caller that must tell
// NULL apart uses sqlval_value_to_double_or_null.
double sqlval_value_to_double(const SqlValue *value) {
  sqlval_set_status(0);
  const int type = base_type(value);
  double result = 0;
  int error = 0;
  if (is_text(type)) {
    TextCopy copy;
    if (!copy_text(value, &copy)) return status_with(0, -1211);
    error = sqlval_read_double(copy.text, &result);
    release_text(&copy);
  } else if (type == SQL_TYPE_SMALLINT || type == SQL_TYPE_INTEGER || type == SQL_TYPE_SERIAL ||
             type == SQL_TYPE_DATE) {
    result = value->integer;
  } else if (type == SQL_TYPE_FLOAT) {
    result = value->dbl;
  } else if (type == SQL_TYPE_SMALLFLOAT) {
    result = value->real;
  } else if (type == SQL_TYPE_DECIMAL || type == SQL_TYPE_MONEY) {
    if (sqlval_decimal_to_double(&value->decimal, &result) != 0) error = SQLVAL_ERR_TO_DOUBLE;
  } else {
    error = is_blob(type) ? int(SQLVAL_ERR_BLOB_MIX) : int(SQLVAL_ERR_UNSUPPORTED_CONVERSION);
  }
  sqlval_set_status(error);
  return result;
}

double sqlval_value_to_double_or_null(const SqlValue *value, int *null_flag) {
  *null_flag = is_null(value);
  if (!*null_flag && is_text(base_type(value))) {
    int blank = 1;
    // Starts at 1 and is cleared by the first character that is not a blank, so a null or empty
    // text counts as NULL while "  7" does not.
    for (int i = 0; value->text && i < value->text_length; ++i) blank &= value->text[i] == ' ';
    *null_flag = blank;
  }
  if (*null_flag) {
    // sqlval_value_to_double, which clears the status otherwise, is not reached on this path.
    sqlval_set_status(0);
    return 0;
  }
  return sqlval_value_to_double(value);
}

int sqlval_value_to_decimal(const SqlValue *value, SqlDecimal *out) {
  return decimal_of(value, out, false);
}

// Differs from sqlval_value_to_decimal for text, which is passed through sqlval_money_undecorate
// before it is read as a number.
int sqlval_value_to_money(const SqlValue *value, SqlDecimal *out) {
  return decimal_of(value, out, true);
}

// Text goes through sql_datetime_from_text, a DATETIME through sqlval_dt_extend and a DATE through
// convert_other.
int sqlval_value_to_datetime(const SqlValue *value, SqlDateTime *out, SqlQualifier q) {
  return temporal_of(value, out, q, SQL_TYPE_DATETIME, sql_datetime_from_text, sqlval_dt_extend);
}

// Works like the datetime reader with the interval functions; besides text and INTERVAL, only a
// DECIMAL is accepted.
int sqlval_value_to_interval(const SqlValue *value, SqlInterval *out, SqlQualifier q) {
  return temporal_of(value, out, q, SQL_TYPE_INTERVAL, sql_interval_from_text, sqlval_inv_extend);
}

/*
 * Converts between program variables and SqlValue, in both directions. Host and SQL type codes
 * share one number range, with the SQL types at the bottom, so both entry points settle which host
 * type decides the layout. Reading a variable copies numbers but keeps a pointer to character
 * data, so that variable has to stay in place while the value is used. Writing reports through one
 * shared conversion status, which is reset at the start and read at the end; the indicator carries
 * nulls, failures and the length of cut text.
 */
#include "sqlclient/esql/esql_hostvar.h"

#include <climits>
#include <cstring>

#include "sqlclient/esql/esql_types.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_convert.h"
#include "sqlclient/values/sqlval_field.h"

namespace {

// Digits in the high byte and scale in the low one: 0x0500 is five digits, enough for 32767, and
// 0x0A00 is ten, enough for 2147483647.
enum { PRECISION_SHORT = 0x0500, PRECISION_LONG = 0x0A00 };
enum { ERR_NOT_BLOB = -1269, ERR_TOO_SMALL = -1235 };
constexpr double SMALLFLOAT_MAX = 3.4028235e38;
constexpr double SMALLFLOAT_MIN = 1.1754944e-38;

int host_of(int type) {
  if (type == HOST_INT) return HOST_LONG;
  return type <= SQL_TYPE_NVARCHAR ? esql_host_type_of_sql(type) : type;
}

bool is_char_sql(int type) {
  return type == SQL_TYPE_CHAR || type == SQL_TYPE_VARCHAR || type == SQL_TYPE_NCHAR ||
         type == SQL_TYPE_NVARCHAR;
}

bool is_blob_sql(int type) { return type == SQL_TYPE_BYTE || type == SQL_TYPE_TEXT; }

// With no length given the scan stops at 32767, so the result still fits the 16-bit text_length.
int text_length(const char *text, int length) {
  return int(strnlen(text, length > 0 ? size_t(length) : size_t(SHRT_MAX)));
}

// A decimal of at most 16 digits, copied.
bool copy_decimal(const void *from, SqlDecimal *to) {
  memcpy(to, from, sizeof *to);
  return to->digit_count <= SQLVAL_DECIMAL_DIGITS;
}

int read_variable(const void *v, int host, SqlValue *value, int length) {
  const char *text = static_cast<const char *>(v);
  switch (host) {
    case HOST_CHAR:
    case HOST_VARCHAR:
    case HOST_STRING:
      value->text = text;
      // HOST_STRING goes by its terminator and ignores the declared length; the other two stop at
      // the terminator or the length, whichever comes first.
      value->text_length = int16_t(text_length(text, host == HOST_STRING ? 0 : length));
      return 0;
    case HOST_FIXCHAR:
    case HOST_TEXTBUF:
      value->text = text;
      // These take the declared length whole, with no search for a terminator.
      value->text_length = int16_t(length);
      if (host == HOST_TEXTBUF) value->type = HOST_TEXTBUF;
      return 0;
    case HOST_SHORT: {
      int16_t s;
      memcpy(&s, v, sizeof s);
      value->integer = s;
      value->precision = PRECISION_SHORT;
      return 0;
    }
    case HOST_LONG:
    case HOST_DATE:
      memcpy(&value->integer, v, sizeof value->integer);
      value->precision = PRECISION_LONG;
      return 0;
    case HOST_FLOAT:
      memcpy(&value->real, v, sizeof value->real);
      return 0;
    case HOST_DOUBLE:
      memcpy(&value->dbl, v, sizeof value->dbl);
      return 0;
    case HOST_DECIMAL:
    case HOST_MONEY:
      value->precision = int16_t(length);
      return copy_decimal(v, &value->decimal) ? 0 : -1;
    case HOST_DATETIME:
    case HOST_INTERVAL: {
      const auto *record = static_cast<const SqlDateTime *>(v);
      // The qualifier comes from the record itself, while a decimal's precision comes from
      // `length`.
      value->precision = record->qualifier;
      return copy_decimal(&record->value, &value->decimal) ? 0 : -1;
    }
    case HOST_LOCATOR:
      memcpy(&value->blob, v, sizeof value->blob);
      return 0;
    default:
      return -1;
  }
}

// Stores the float of a double, or -1222 outside SMALLFLOAT's range.
int store_float(double v, void *d) {
  // Tested as a double, before narrowing: 1e39 and 1e-40 are both refused, and zero passes.
  const double magnitude = v < 0 ? -v : v;
  if (magnitude != 0 && (magnitude > SMALLFLOAT_MAX || magnitude < SMALLFLOAT_MIN))
    return sqlval_set_status(SQLVAL_ERR_SMALLFLOAT_RANGE);
  const float f = float(v);
  memcpy(d, &f, sizeof f);
  return 0;
}

int store_number(const SqlValue *s, void *d, int host, int length) {
  switch (host) {
    case HOST_SHORT: {
      const auto v = int16_t(sqlval_value_to_smallint(s));
      memcpy(d, &v, sizeof v);
      break;
    }
    case HOST_LONG:
    case HOST_DATE: {
      const int32_t v = host == HOST_DATE ? sqlval_value_to_date(s) : sqlval_value_to_int(s);
      memcpy(d, &v, sizeof v);
      break;
    }
    case HOST_DOUBLE: {
      const double v = sqlval_value_to_double(s);
      memcpy(d, &v, sizeof v);
      break;
    }
    case HOST_FLOAT: {
      const double v = sqlval_value_to_double(s);
      // After a failed conversion the variable keeps its old content; the integer and double cases
      // store what they got regardless.
      if (!sqlval_status()) store_float(v, d);
      break;
    }
    case HOST_DECIMAL:
      sqlval_value_to_decimal(s, static_cast<SqlDecimal *>(d));
      break;
    case HOST_MONEY:
      sqlval_value_to_money(s, static_cast<SqlDecimal *>(d));
      break;
    case HOST_DATETIME:
      sqlval_value_to_datetime(s, static_cast<SqlDateTime *>(d), SqlQualifier(length));
      break;
    case HOST_INTERVAL:
      sqlval_value_to_interval(s, static_cast<SqlInterval *>(d), SqlQualifier(length));
      break;
    default:
      break;
  }
  return sqlval_status();
}

int store_text_buffer(const SqlValue *s, char *d, int length) {
  const int type = s->type & 0xff;
  if (type != HOST_TEXTBUF && !is_char_sql(type)) return sqlval_set_status(ERR_NOT_BLOB);
  // Text that is too long is refused here, not cut; shorter text is padded with blanks to the full
  // length, without a terminator.
  if (s->text_length > length) return sqlval_set_status(ERR_TOO_SMALL);
  memset(d, ' ', size_t(length));
  if (s->text_length > 0) memcpy(d, s->text, size_t(s->text_length));
  return 0;
}

// A character variable: the text in its room, blank-padded, then cut and
// terminated as the type wants.
void store_chars(const SqlValue *s, char *d, int host, int length, int16_t *indicator) {
  // A terminated type gives up one byte: 10 bytes hold 9 characters. Length 1 leaves room for the
  // terminator alone and is reported as too small.
  int room = host == HOST_FIXCHAR ? length : length - 1;
  if (room < 0 || (host != HOST_FIXCHAR && length == 1)) sqlval_set_status(ERR_TOO_SMALL);
  if (room > 0) {
    const int error = sqlval_value_to_field(s, d, room, 1);
    if (error) sqlval_set_status(error);
  }
  if (room < 0) room = 0;
  const bool text_source = is_char_sql(s->type & 0xff);
  // Cut text reports its full length, so 12 characters in a room of 9 give 12; other failures give
  // 1.
  if (indicator)
    *indicator = int16_t(text_source && s->text_length > room ? s->text_length
                         : sqlval_status()                    ? 1
                                                              : 0);
  // Of 'ab' padded to 9 places, HOST_STRING keeps 2 and HOST_CHAR all 9. HOST_VARCHAR keeps the
  // length of a text source, its own trailing blanks included.
  int kept = room;
  if (host == HOST_STRING)
    while (kept > 0 && d[kept - 1] == ' ') --kept;
  if (host == HOST_VARCHAR && text_source && s->text_length < kept) kept = s->text_length;
  if (host != HOST_FIXCHAR && length > 0) d[kept] = '\0';
}

}  // namespace

int esql_host_to_value(const void *variable, int type, SqlValue *value, int length,
                       const int16_t *indicator) {
  if (type == HOST_INT) type = HOST_LONG;
  memset(value, 0, sizeof *value);
  const int sql = type <= SQL_TYPE_NVARCHAR ? type : esql_sql_type_of_host(type);
  if (type < 0 || (type > SQL_TYPE_NVARCHAR && (type < HOST_CHAR || type > HOST_TEXTBUF)) ||
      sql < 0)
    return -1;
  value->type = int16_t(sql);
  // Null comes from a negative indicator or from the variable's own content. A missing variable is
  // accepted with a negative indicator alone.
  if ((indicator && *indicator < 0) || (variable && esql_host_is_null(type, variable))) {
    value->indicator = -1;
    if (is_char_sql(sql)) value->text = static_cast<const char *>(variable);
    if (is_char_sql(sql)) value->text_length = int16_t(length);
    if (is_blob_sql(sql)) sqlval_null_blob(&value->blob);
    return 0;
  }
  if (!variable) return -1;
  return read_variable(variable, host_of(type), value, length);
}

int esql_value_to_host(const SqlValue *value, void *variable, int type, int length,
                       int16_t *indicator) {
  sqlval_set_status(0);
  const int host = host_of(type);
  // The variable is set to null even when there is no indicator to say so, and the call succeeds.
  if (value->indicator < 0) {
    sqlval_set_null(host, variable);
    if (indicator) *indicator = -1;
    return 0;
  }
  switch (host) {
    case HOST_NONE:
      break;
    case HOST_LOCATOR:
      if (is_blob_sql(value->type & 0xff))
        memcpy(variable, &value->blob, sizeof value->blob);
      else
        sqlval_set_status(ERR_NOT_BLOB);
      break;
    case HOST_TEXTBUF:
      store_text_buffer(value, static_cast<char *>(variable), length);
      break;
    case HOST_CHAR:
    case HOST_FIXCHAR:
    case HOST_STRING:
    case HOST_VARCHAR:
      store_chars(value, static_cast<char *>(variable), host, length, indicator);
      // Returns here because store_chars has already set the indicator, perhaps to a length that
      // the 0 or 1 below would overwrite.
      return sqlval_status();
    default:
      store_number(value, variable, host, length);
      break;
  }
  if (indicator) *indicator = int16_t(sqlval_status() ? 1 : 0);
  return sqlval_status();
}

// Bound value items: type, indicator and precision words, then the data
// in the form its type takes on the wire.
#include "sqlclient/esql/esql_bind.h"

#include <cstring>

#include "locale/client_convert.h"
#include "locale/frame.h"
#include "sqlclient/assoc/oslib_binary.h"
#include "sqlclient/esql/esql_bind_link.h"
#include "sqlclient/esql/esql_hostvar.h"
#include "sqlclient/esql/esql_locator.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/values/sqlval_convert.h"
#include "sqlclient/values/sqlval_decimal.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

// Writes input values as a head of three 16-bit words (type, indicator, precision) followed by the
// data, with words and integers high byte first. esql_put_values writes the count, then sends area
// variables through esql_put_host_value and list values through esql_put_value. These two settle
// the type and the NULL state, write the head, and let host_data or value_data choose the body.
// Bytes go to the caller's EsqlWriter as they are produced, so a failure returns -1 with the
// earlier bytes already handed over. Large objects get only a descriptor here, not their contents.
enum { PRECISION_SHORT = 0x0500, PRECISION_LONG = 0x0A00 };
// The flags word lies at offset 38 with its high byte first, so the value flag 0x10 belongs in
// byte 39.
enum { BLOB_FLAGS_OFFSET = 38, BLOB_VALUE_FLAG = 0x10 };
enum { ERR_NO_FORM = -486 };
constexpr int kFirstUserType = 200;
// The two digit counts only select the float or double conversion in put_float_as_decimal; they
// are not passed to the library.
constexpr int kFloatDigits = 16;
constexpr int kSmallFloatDigits = 8;

// One item's words and data, gathered before anything is written.
struct Item {
  int type;
  int indicator;
  int precision;
};

// A count of 0 or less succeeds without calling the writer, so an empty string is just its length
// word.
int put(const EsqlWriter *out, const void *bytes, int count) {
  return count <= 0 ? 0 : out->put(out->context, bytes, count);
}

int put_u16(const EsqlWriter *out, int value) {
  // 300 goes out as 01 2C, and an indicator of -1 as FF FF.
  const uint8_t bytes[2] = {uint8_t(value >> 8), uint8_t(value)};
  return put(out, bytes, 2);
}

int put_u32(const EsqlWriter *out, int32_t value) {
  uint8_t bytes[4];
  cli_put_u32_be(value, bytes);
  return put(out, bytes, 4);
}

// A string or decimal body: the bytes, and a zero byte when odd.
int put_padded(const EsqlWriter *out, const void *bytes, int count) {
  static const uint8_t kPad = 0;
  if (put(out, bytes, count) != 0) return -1;
  // The pad is not counted in the length word before it: 3 bytes travel as length 3, the 3 bytes
  // and a zero, which keeps the next item on an even offset.
  return (count & 1) != 0 ? put(out, &kPad, 1) : 0;
}

int put_string(const EsqlWriter *out, const char *bytes, int count) {
  if (put_u16(out, count) != 0) return -1;
  return put_padded(out, bytes, count);
}

// The stored form is one byte longer than the digit count: 2 digits give length 3, then 3 bytes
// and a pad. The array holds SQLVAL_DECIMAL_DIGITS digits at most, so callers holding a decimal
// from outside must test too_many_digits first.
int put_decimal(const EsqlWriter *out, const SqlDecimal *d) {
  uint8_t packed[SQLVAL_DECIMAL_DIGITS + 1];
  const int length = d->digit_count + 1;
  sqlval_decimal_to_stored(d, packed, length);
  if (put_u16(out, length) != 0) return -1;
  return put_padded(out, packed, length);
}

int put_head(const EsqlWriter *out, const Item &item) {
  if (put_u16(out, item.type) != 0 || put_u16(out, item.indicator) != 0) return -1;
  return put_u16(out, item.precision);
}

// The 56-byte descriptor of an input large object: all zero but its
// flags word, which passes the locator's value flag on.
int put_blob(const EsqlWriter *out, int32_t oflags) {
  uint8_t bytes[CLI_BLOB_HEADER_SIZE] = {};
  if ((oflags & LOC_VALUE_FLAG) != 0) bytes[BLOB_FLAGS_OFFSET + 1] = BLOB_VALUE_FLAG;
  return put(out, bytes, CLI_BLOB_HEADER_SIZE);
}

// Character data in the database's code set: translated under DBAPICODE,
// else converted when the code sets differ. A failed conversion sets the
// locale library's error and the bytes go unconverted.
int put_chars(const EsqlWriter *out, const char *text, int length, bool translate) {
  const EsqlBindSettings settings = esql_bind_settings();
  // Only host variables ask for translation. List values pass false and, while DBAPICODE is
  // active, go out unchanged, because the test below also skips the code set conversion.
  if (settings.apicode && translate) {
    const char *translated = nullptr;
    const int n = esql_bind_translate(text, length, &translated);
    if (n < 0) return -1;
    return put_string(out, translated, n);
  }
  // A null conversion means there is nothing to convert, and the text goes as it is.
  CodesetConversion *cv = sqlval_conversion(SQLVAL_CLIENT_TO_DB);
  if (cv == nullptr || settings.apicode) return put_string(out, text, length);
  ConvertBuffer buffer = {};
  const int n = gl_convert_into(cv, text, &length, &buffer);
  int status;
  if (n < 0) {
    esql_set_error(n);
    status = put_string(out, text, length);
  } else {
    status = put_string(out, buffer.block, n);
  }
  // The block is released on the failure path too, and only after put_string has used it.
  if (buffer.block != nullptr) gl_free(buffer.block);
  return status;
}

// The text length of a character host variable as it is sent.
int host_text_length(const char *data, int host_type, int length) {
  // Fixed characters are sent at full length, trailing blanks included, and need no NUL.
  if (host_type == HOST_FIXCHAR) return length;
  const int text = static_cast<int>(std::strlen(data));
  if (host_type == HOST_STRING) return text;
  // A positive length only caps the text: "abcdef" with length 4 sends 4 bytes, with length 0 or
  // 10 it sends 6. strlen runs first, so the data needs its NUL even when the length is shorter.
  return length > 0 && length < text ? length : text;
}

bool too_many_digits(const SqlDecimal *d) { return d->digit_count > SQLVAL_DECIMAL_DIGITS; }

int put_float_as_decimal(const EsqlWriter *out, double value, int digits) {
  SqlDecimal d = {};
  // Casting back loses nothing, since the value was widened from a float. The float conversion is
  // chosen so that the digits are those of a float, not of its double expansion.
  if (digits == kSmallFloatDigits)
    sqlval_decimal_from_float(static_cast<float>(value), &d);
  else
    sqlval_decimal_from_double(value, &d);
  return put_decimal(out, &d);
}

bool is_float(int type) { return type == SQL_TYPE_FLOAT || type == SQL_TYPE_SMALLFLOAT; }

// Wraps the data writing in the runtime's busy flag, during which the
// wait callback may run.
struct BusyGuard {
  // The connection is remembered here, so the destructor clears the flag on the same one that was
  // marked, on every return path.
  EsqlState *state = esql_current_connection();
  BusyGuard() {
    if (state != nullptr) state->busy = 1;
  }
  ~BusyGuard() {
    if (state != nullptr) state->busy = 0;
  }
};

// The precision word of a host variable's item.
int host_precision(int sql, const SqlVariable *v) {
  switch (sql) {
    case SQL_TYPE_SMALLINT:
      return PRECISION_SHORT;
    case SQL_TYPE_INTEGER:
    case SQL_TYPE_SERIAL:
    case SQL_TYPE_DATE:
      return PRECISION_LONG;
    case SQL_TYPE_DECIMAL:
    case SQL_TYPE_MONEY:
      return v->length;
    case SQL_TYPE_DATETIME:
    case SQL_TYPE_INTERVAL:
      // The qualifier is read from the variable's own data, so this must not be called for a NULL,
      // whose data need not be filled in.
      return reinterpret_cast<const SqlDateTime *>(v->data)->qualifier;
    default:
      return 0;
  }
}

// The decimal a host variable of that type holds, or null.
SqlDecimal *host_decimal(SqlVariable *v, int host_type) {
  if (host_type == HOST_DECIMAL || host_type == HOST_MONEY)
    return reinterpret_cast<SqlDecimal *>(v->data);
  // Datetimes and intervals keep their digits in a decimal inside the structure, so they share the
  // decimal's digit check and wire form.
  if (host_type == HOST_DATETIME || host_type == HOST_INTERVAL)
    return &reinterpret_cast<SqlDateTime *>(v->data)->value;
  return nullptr;
}

int host_data(const EsqlWriter *out, SqlVariable *v, int host_type, int length, int warn4) {
  const char *data = v->data;
  switch (host_type) {
    case HOST_SHORT:
      return put_u16(out, *reinterpret_cast<const int16_t *>(data));
    case HOST_INT:
    case HOST_LONG:
    case HOST_DATE:
      return put_u32(out, *reinterpret_cast<const int32_t *>(data));
    case HOST_DOUBLE:
      if (warn4)
        return put_float_as_decimal(out, *reinterpret_cast<const double *>(data), kFloatDigits);
      // Floating point bytes go in memory order, unlike the integers above, which are put high
      // byte first.
      return put(out, data, 8);
    case HOST_FLOAT:
      if (warn4)
        return put_float_as_decimal(out, *reinterpret_cast<const float *>(data), kSmallFloatDigits);
      return put(out, data, 4);
    case HOST_LOCATOR:
      return put_blob(out, reinterpret_cast<const Locator *>(data)->oflags);
    case HOST_TEXTBUF:
      return put_blob(out, 0);
    case HOST_CHAR:
    case HOST_FIXCHAR:
    case HOST_STRING:
    case HOST_VARCHAR:
      return put_chars(out, data, host_text_length(data, host_type, length), true);
    default: {
      const SqlDecimal *d = host_decimal(v, host_type);
      // A type without a data form ends after its head, and this counts as success.
      return d != nullptr ? put_decimal(out, d) : 0;
    }
  }
}

int value_data(const EsqlWriter *out, SqlValue *value, int type, int warn4) {
  switch (type) {
    case SQL_TYPE_SMALLINT:
      return put_u16(out, value->integer);
    case SQL_TYPE_INTEGER:
    case SQL_TYPE_SERIAL:
    case SQL_TYPE_DATE:
      return put_u32(out, value->integer);
    case SQL_TYPE_FLOAT:
      return warn4 ? put_float_as_decimal(out, value->dbl, kFloatDigits) : put(out, &value->dbl, 8);
    case SQL_TYPE_SMALLFLOAT:
      return warn4 ? put_float_as_decimal(out, value->real, kSmallFloatDigits)
                   : put(out, &value->real, 4);
    case SQL_TYPE_DECIMAL:
    case SQL_TYPE_MONEY:
    case SQL_TYPE_DATETIME:
    case SQL_TYPE_INTERVAL:
      return put_decimal(out, &value->decimal);
    case SQL_TYPE_BYTE:
    case SQL_TYPE_TEXT:
      // The descriptor's flag is turned into the locator's form because put_blob expects that and
      // maps it back to 0x10.
      return put_blob(out, (value->blob.shorts[3] & BLOB_VALUE_FLAG) != 0 ? LOC_VALUE_FLAG : 0);
    case SQL_TYPE_CHAR:
    case SQL_TYPE_VARCHAR:
    case SQL_TYPE_NCHAR:
    case SQL_TYPE_NVARCHAR:
      return put_chars(out, value->text, value->text_length, false);
    default:
      return 0;  // no data
  }
}

bool is_large_object_host(int type) { return type == HOST_LOCATOR || type == HOST_TEXTBUF; }

// The indicator of an area variable: its indicator variable's value when
// it has one, else its indicator slot.
int variable_indicator(const SqlVariable *v) {
  if (v->ind_data != nullptr && v->ind_type >= 0) {
    int16_t indicator = 0;
    SqlValue value;
    // If the indicator variable cannot be converted, the indicator stays 0 and the value is sent
    // as not NULL.
    if (esql_host_to_value(v->ind_data, v->ind_type, &value, v->ind_length, nullptr) == 0)
      indicator = static_cast<int16_t>(sqlval_value_to_smallint(&value));
    return indicator;
  }
  return v->indicator != nullptr ? *v->indicator : 0;
}

}  // namespace

int esql_put_host_value(SqlVariable *variable, int host_type, int length, int indicator,
                        const EsqlWriter *out) {
  if (host_type >= kFirstUserType || host_type < 0) {
    esql_set_error(ERR_NO_FORM);  // no wire form is defined for them
    return -1;
  }
  const int warn4 = esql_bind_settings().warn4;
  // HOST_INT is looked up as HOST_LONG. A host type without an SQL counterpart falls back to its
  // own number with the flag bits masked off.
  int sql = esql_sql_type_of_host(host_type == HOST_INT ? HOST_LONG : host_type);
  if (sql < 0) sql = host_type & SQL_TYPE_FLAGS_MASK;
  if (host_type == HOST_LOCATOR) {
    // The locator itself says whether it holds BYTE or TEXT; other kinds keep the type found
    // above. It is read before the NULL test, so the variable needs a locator even for a NULL.
    const int32_t kind = reinterpret_cast<const Locator *>(variable->data)->type;
    if (kind == SQL_TYPE_BYTE || kind == SQL_TYPE_TEXT) sql = kind;
  }
  const bool null = indicator < 0;
  SqlDecimal *d = null ? nullptr : host_decimal(variable, host_type);
  // The indicator is reduced to -1 or 0, so 5 is sent as 0. For a NULL the precision is 0 and
  // host_precision is not called.
  Item item{warn4 && is_float(sql) ? SQL_TYPE_DECIMAL : sql, null ? -1 : 0,
            null ? 0 : host_precision(sql, variable)};
  // This must come before put_head: the indicator has to go out as -1, and put_decimal's array
  // could not hold the digits. The caller's variable is changed as well.
  if (d != nullptr && too_many_digits(d)) {
    sqlval_decimal_set_null(d);  // sent, and kept, as NULL
    item.indicator = -1;
  }
  if (put_head(out, item) != 0) return -1;
  if (item.indicator < 0) return 0;
  BusyGuard busy;
  return host_data(out, variable, host_type, length, warn4);
}

int esql_put_value(SqlValue *value, int warn4, const EsqlWriter *out) {
  // The bare type chooses the data form, while the head below keeps the flag bits of value->type,
  // except for a float sent as DECIMAL.
  const int type = value->type & SQL_TYPE_FLAGS_MASK & 0xFF;
  Item item{warn4 && is_float(type) ? int(SQL_TYPE_DECIMAL) : value->type, value->indicator,
            value->precision};
  const bool decimal = type == SQL_TYPE_DECIMAL || type == SQL_TYPE_MONEY ||
                       type == SQL_TYPE_DATETIME || type == SQL_TYPE_INTERVAL;
  if (value->indicator >= 0 && decimal && too_many_digits(&value->decimal)) {
    value->indicator = -1;  // sent, and kept, as NULL
    item.indicator = -1;
  }
  if (put_head(out, item) != 0) return -1;
  // After a negative indicator no data follows, not even a length word.
  if (item.indicator < 0) return 0;
  BusyGuard busy;
  return value_data(out, value, type, warn4);
}

// The area wins when both sources are given. One HOST_LONG variable sent with SQLI_BIND takes 14
// bytes: code 2, count 2, head 6, data 4. Other kinds leave out the code and start at the count.
int esql_put_values(int kind, SqlDescriptorArea *area, SqlValue *values, int value_count,
                    const EsqlWriter *out) {
  EsqlState *state = esql_current_connection();
  // Cleared before the return for an empty list, so no count is left over from an earlier
  // statement.
  if (state != nullptr) state->pending = 0;
  const int count = area != nullptr ? area->count : value_count;
  if (count <= 0) return 0;
  if (kind == SQLI_BIND && put_u16(out, SQLI_BIND) != 0) return -1;
  if (put_u16(out, count) != 0) return -1;
  const int warn4 = esql_bind_settings().warn4;
  for (int i = 0; i < count; ++i) {
    int type;
    int indicator;
    if (area != nullptr) {
      SqlVariable *v = &area->vars[i];
      type = v->type;
      indicator = variable_indicator(v);
      if (esql_put_host_value(v, type, v->length, indicator, out) != 0) return -1;
    } else {
      type = values[i].type;
      indicator = values[i].indicator;
      if (esql_put_value(&values[i], warn4, out) != 0) return -1;
    }
    if (is_large_object_host(type) && indicator >= 0 && state != nullptr) ++state->pending;
  }
  return 0;
}

// The fetched row image delivered into output variables: character
// columns by their room, numbers in their stored forms, large objects
// into locators, and every other pairing through an SqlValue.
#include "sqlclient/esql/esql_row.h"

#include <cstring>

#include "locale/client_convert.h"
#include "sqlclient/assoc/oslib_binary.h"
#include "sqlclient/esql/esql_bind_link.h"
#include "sqlclient/esql/esql_hostvar.h"
#include "sqlclient/esql/esql_locator.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_convert.h"
#include "sqlclient/values/sqlval_decimal.h"
#include "sqlclient/values/sqlval_field.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

enum {
  ERR_NO_DATA_POINTER = -402,
  ERR_PROTOCOL = -408,
  ERR_INDICATOR_TOO_SMALL = -456,
  ERR_NEEDS_INDICATOR = -467,
  ERR_COUNT_DIFFERS = -485,
  ERR_NOT_LARGE_OBJECT = -608,
  WARN_TRUNCATED = 1,
  WARN_COUNT = 3,
  TEXT_CUT = -1207,
};

bool is_char_column(int t) { return t == SQL_TYPE_CHAR || t == SQL_TYPE_NCHAR; }
bool is_varchar_column(int t) { return t == SQL_TYPE_VARCHAR || t == SQL_TYPE_NVARCHAR; }
// A variable's type may be a host code or an SQL column code, so both kinds are accepted.
bool is_char_host(int h) {
  return h == HOST_CHAR || h == HOST_FIXCHAR || h == HOST_STRING || h == SQL_TYPE_CHAR ||
         h == SQL_TYPE_NCHAR;
}

// Where one column's value goes and what it left.
struct Target {
  SqlVariable *v;
  int host;
  // 0 when the value arrived whole, -1 for NULL, above 0 the full length of a value that was cut.
  int16_t indicator;
  bool named;
};

// CHAR or VARCHAR bytes into a character variable: the room is its
// length less the NUL (whole for fixed fields and named descriptors).
void deliver_chars(const char *bytes, int n, bool pad, Target *t) {
  const int h = t->host;
  SqlVariable *v = t->v;
  // A length of 20 gives room 19 to an ordinary character variable, but 20 to a fixed field or a
  // named descriptor's variable.
  int room = (h == HOST_FIXCHAR || t->named) ? v->length : v->length - 1;
  // One byte holds nothing but the NUL: the variable becomes an empty string and the indicator
  // tells the length that was there.
  if (!t->named && h != HOST_FIXCHAR && v->length == 1) {
    v->data[0] = '\0';
    t->indicator = int16_t(n);
    return;
  }
  if (room < 1) room = n;
  CodesetConversion *cv = sqlval_conversion(SQLVAL_DB_TO_CLIENT);
  int kept;
  if (cv != nullptr) {
    int too_small = 0;
    kept = gl_convert_buffer(cv, bytes, &n, v->data, room, &too_small);
    if (kept < 0) kept = 0;
    if (too_small) t->indicator = int16_t(n);
  } else {
    kept = n < room ? n : room;
    std::memcpy(v->data, bytes, size_t(kept));
    // With 30 bytes for a room of 19, 19 are copied and the indicator becomes 30, from which
    // esql_row_to_host raises the truncation warning.
    if (room < n) t->indicator = int16_t(n);
  }
  // Blanks fill the whole room, so nothing of the variable's earlier content shows behind a short
  // value: 5 bytes in a room of 19 get 14 blanks.
  if (pad && kept < room) std::memset(v->data + kept, ' ', size_t(room - kept)), kept = room;
  // Trailing blanks go, the padding just added included, but one character is kept: an all-blank
  // value becomes a single blank.
  if (h == HOST_STRING) {
    while (kept > 1 && v->data[kept - 1] == ' ') --kept;
  }
  // Written only when a byte is left, so a named descriptor's variable filled to its full length
  // gets no NUL.
  if (h != HOST_FIXCHAR && kept < v->length) v->data[kept] = '\0';
}

// Any pairing without a direct form: through an SqlValue. 0 or the error.
int deliver_value(const uint8_t *bytes, const ColumnDesc &c, Target *t) {
  SqlValue value;
  sqlval_stored_to_value(bytes, c.type, c.length, &value);
  const int status = esql_value_to_host(&value, t->v->data, t->host, t->v->length, &t->indicator);
  // A cut text counts as delivered. The caller warns from the indicator instead of failing the
  // row.
  return status == 0 || status == TEXT_CUT ? 0 : status;
}

// One column; 0 or the error.
int deliver(const uint8_t *bytes, const ColumnDesc &c, Target *t) {
  const int col = c.type;
  const int h = t->host;
  SqlVariable *v = t->v;
  if (is_char_column(col) && (is_char_host(h) || h == HOST_CHAR)) {
    // A CHAR column marks NULL by a zero first byte.
    if (bytes[0] == 0) return v->data[0] = '\0', t->indicator = -1, 0;
    deliver_chars(reinterpret_cast<const char *>(bytes), c.length, true, t);
    return 0;
  }
  if (is_varchar_column(col) && (h == HOST_VARCHAR || is_varchar_column(h))) {
    // NULL is a length byte 1 followed by a zero byte.
    if (bytes[0] == 1 && bytes[1] == 0) return v->data[0] = '\0', t->indicator = -1, 0;
    // Byte 0 is the length and the text starts at byte 1: a leading 3 delivers the three bytes
    // after it. No padding, since a VARCHAR's length is part of its value.
    deliver_chars(reinterpret_cast<const char *>(bytes + 1), bytes[0], false, t);
    return 0;
  }
  if (col == SQL_TYPE_BYTE || col == SQL_TYPE_TEXT) {
    // A large object has no conversion to other host types. A text buffer is the one target that
    // goes on to deliver_value.
    if (h != HOST_LOCATOR && h != HOST_TEXTBUF && h != SQL_TYPE_BYTE && h != SQL_TYPE_TEXT)
      return ERR_NOT_LARGE_OBJECT;
    // A locator is filled by the value's own transfer after the row.
    if (h != HOST_TEXTBUF) return 0;
  }
  return deliver_value(bytes, c, t);
}

int finish(int code, bool count_differs) {
  // An earlier error wins over the count mismatch, which is an error only in ANSI mode and
  // otherwise stays the warning already set.
  if (code == 0 && count_differs && esql_bind_settings().ansi) code = ERR_COUNT_DIFFERS;
  if (code != 0) esql_set_error(code);
  return code;
}

}  // namespace

int esql_set_indicator(SqlVariable *v, int indicator, int indicators) {
  // A direct indicator pointer takes precedence; ind_data is used only without one and is
  // converted to its own host type.
  if (v->indicator != nullptr) {
    *v->indicator = int16_t(indicator);
    return 0;
  }
  if (v->ind_data != nullptr && v->ind_type >= 0) {
    SqlValue value = {};
    value.type = SQL_TYPE_SMALLINT;
    value.integer = indicator;
    value.precision = 0x0500;
    if (esql_value_to_host(&value, v->ind_data, v->ind_type, v->ind_length, nullptr) != 0)
      return ERR_INDICATOR_TOO_SMALL;
    return 0;
  }
  // With no place for it, a positive indicator is dropped without error, as the truncation warning
  // has been raised already. Only a NULL can fail.
  return indicator == -1 && indicators ? ERR_NEEDS_INDICATOR : 0;
}

int esql_stored_size(int type, int length) {
  // Bits above the low five do not affect the size.
  switch (type & 0x1F) {
    case SQL_TYPE_CHAR:
    case SQL_TYPE_NCHAR:
      return length;
    case SQL_TYPE_SMALLINT:
      return 2;
    case SQL_TYPE_INTEGER:
    case SQL_TYPE_SERIAL:
    case SQL_TYPE_DATE:
    case SQL_TYPE_SMALLFLOAT:
      return 4;
    case SQL_TYPE_FLOAT:
      return 8;
    case SQL_TYPE_DECIMAL:
    case SQL_TYPE_MONEY:
      return sqlval_decimal_stored_size(length);
    case SQL_TYPE_DATETIME:
    case SQL_TYPE_INTERVAL:
      // Only the high byte of the length enters the size: 0x0E0A is sized as 0x0E00.
      return sqlval_decimal_stored_size(length & 0xFF00);
    case SQL_TYPE_BYTE:
    case SQL_TYPE_TEXT:
      return CLI_BLOB_HEADER_SIZE;
    case SQL_TYPE_VARCHAR:
    case SQL_TYPE_NVARCHAR:
      // The low byte is the maximum length and one byte is added for the length prefix: 0x0A14
      // takes 1 + 20 = 21 bytes.
      return 1 + (length & 0xFF);
    default:
      return 0;
  }
}

int esql_row_to_host(EsqlStatement *statement, int count, SqlVariable *variables,
                     SqlDescriptorArea *area, int named, int indicators) {
  SqlVariable *vars = area != nullptr ? area->vars : variables;
  if (area != nullptr) count = area->count;
  // 1. A count that differs converts the smaller one and warns.
  const bool differs = count != statement->column_count;
  // Five columns into three variables convert three; three columns into five variables also
  // convert three and leave the last two untouched.
  const int n = differs && statement->column_count < count ? statement->column_count : count;
  if (differs) {
    sqlca.sqlwarn[0] = sqlca.sqlwarn[3] = 'W';
    esql_add_warning(WARN_COUNT);
  }
  for (int i = 0; i < n; ++i) {
    const ColumnDesc &c = statement->columns[i];
    // 2.
    if (vars[i].data == nullptr) return finish(ERR_NO_DATA_POINTER, false);
    // A column outside the row image is the server's fault.
    const int size = esql_stored_size(c.type, c.length);
    // Checked before any byte is read: in a 20-byte row, a 4-byte column at offset 18 would end at
    // 22 and is refused.
    if (c.data_offset < 0 || c.data_offset + size > statement->row_size)
      return finish(ERR_PROTOCOL, false);
    // 3.
    const int host = vars[i].type == HOST_INT ? int(HOST_LONG) : int(vars[i].type);
    Target t{&vars[i], host, 0, named != 0};
    // fetch_pos is only read here; moving on to the next row is left to the caller.
    const int status = deliver(statement->fetch_pos + c.data_offset, c, &t);
    // The first error ends the row: variables before this one are already filled, and later ones
    // are not reached.
    if (status != 0) return finish(status, differs);
    // 4.
    if (t.indicator > 0) {
      sqlca.sqlwarn[0] = sqlca.sqlwarn[1] = 'W';
      esql_add_warning(WARN_TRUNCATED);
    }
    const int indicator_status = esql_set_indicator(t.v, t.indicator, indicators);
    if (indicator_status != 0) return finish(indicator_status, false);
  }
  return finish(0, differs);
}

int esql_host_to_row(EsqlStatement *, const SqlVariable *variable, uint8_t *row,
                     const ColumnDesc *column) {
  SqlValue value;
  const int16_t *indicator = variable->indicator;
  // Whatever the reason a variable cannot be read, the caller sees -415.
  if (esql_host_to_value(variable->data, variable->type, &value, variable->length, indicator) != 0)
    return -415;
  const int status = esql_value_to_row(&value, row, column);
  // A locator that received its value with the flag sends it back.
  const int col = column->type & 0x1F;
  // Done after esql_value_to_row, which clears the whole header: a flag set earlier would be lost.
  // The bit is ORed in, so a NULL mark survives.
  if (status == 0 && (col == SQL_TYPE_BYTE || col == SQL_TYPE_TEXT) &&
      variable->type == HOST_LOCATOR &&
      (reinterpret_cast<const Locator *>(variable->data)->oflags & LOC_VALUE_FLAG) != 0)
    row[39] |= 0x10;
  return status;
}

int esql_value_to_row(SqlValue *value, uint8_t *row, const ColumnDesc *column) {
  const int col = column->type & 0x1F;
  if (is_char_column(col) || is_varchar_column(col)) {
    CodesetConversion *cv = sqlval_conversion(SQLVAL_CLIENT_TO_DB);
    // A NULL has no text to convert and is stored by the common call at the end.
    if (cv != nullptr && value->indicator >= 0) {
      int n = value->text_length;
      int too_small = 0;
      char converted[256] = {};
      const int room =
          column->length < int(sizeof converted) ? column->length : int(sizeof converted);
      const int kept = gl_convert_buffer(cv, value->text, &n, converted, room, &too_small);
      if (kept < 0) return -23103;
      // The converted buffer lives only in this block, so the value is stored into the row here
      // and not by the common call below.
      value->text = converted;
      value->text_length = int16_t(kept);
      const int status = sqlval_value_to_stored(value, row, column->type, column->length);
      // Outside ANSI mode a text too long for the column is accepted as success.
      return status == SQLVAL_ERR_CHAR_TOO_LONG && !esql_bind_settings().ansi ? 0 : status;
    }
  }
  if (col == SQL_TYPE_BYTE || col == SQL_TYPE_TEXT) {
    // The row carries only a header for a large object: all zero for a value, with 0x01 in byte 39
    // for NULL.
    std::memset(row, 0, CLI_BLOB_HEADER_SIZE);
    if (value->indicator < 0) row[39] = 0x01;
    return 0;
  }
  const int status = sqlval_value_to_stored(value, row, column->type, column->length);
  if (status == SQLVAL_ERR_CHAR_TOO_LONG) return esql_bind_settings().ansi ? status : 0;
  // The precision error keeps its own code; the remaining failures are folded into -415.
  return status == 0 ? 0 : status == SQLVAL_ERR_PRECISION ? status : -415;
}

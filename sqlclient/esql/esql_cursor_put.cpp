// PUT and FLUSH of an insert cursor: each PUT builds one row image in the
// fetch buffer, which travels as SQLI_PUT_ROWS when it is full, when the
// row holds large objects (their data follows the rows) or at FLUSH.
#include <cstring>

#include "sqlclient/esql/esql_blob.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_cursor_impl.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_row.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/esql/esql_types.h"

namespace {

enum {
  PUT_NOT_OPEN = -413,
  PUT_NO_CURSOR = -414,
  PUT_BAD_VALUE = -415,
  PUT_NOT_INSERT = -417,
  PUT_NO_VALUES = -418,
  PUT_NO_DATA = -419,
  PUT_FLUSH_NOT_OPEN = -422,
  PUT_COUNT_DIFFERS = -254,
  PUT_PRECISION = -1226,
  PUT_TRUNCATED = -1279,
  PUT_NOT_CONVERTIBLE = -23103,
  // Without a row size the PUTs are counted and sent at this count.
  PUT_COUNT_LIMIT = 32767,
};

// The values of one PUT: an area (given, named or declared) or a list.
struct PutValues {
  SqlDescriptorArea *area;
  SqlValue *list;
  int count;
};

bool is_large_object(const ColumnDesc &c) {
  const int type = c.type & 0x1F;
  return type == SQL_TYPE_BYTE || type == SQL_TYPE_TEXT;
}

bool null_variable(const SqlVariable &v) {
  if (v.indicator != nullptr && *v.indicator < 0) return true;
  return v.data == nullptr || esql_host_is_null(v.type, v.data) != 0;
}

// The checks of the values: 0 or the error (not set).
int check_values(const PutValues &in) {
  if (in.count <= 0) return PUT_NO_VALUES;
  if (in.area == nullptr) return 0;
  for (int i = 0; i < in.count; ++i) {
    const SqlVariable &v = in.area->vars[i];
    if (v.data == nullptr && !(v.indicator != nullptr && *v.indicator < 0)) return PUT_NO_DATA;
  }
  return 0;
}

// A failed conversion ends the PUT after the rows already buffered went.
int put_failed(EsqlStatement *cursor, int status) {
  if (status != PUT_PRECISION && status != PUT_TRUNCATED && status != PUT_NOT_CONVERTIBLE)
    status = PUT_BAD_VALUE;
  if (cursor_holds_rows(cursor) && esql_flush_rows(cursor) != 0) return esql_sqlcode;
  return cursor_fail(status);
}

// The row image at the free slot; the large objects it holds counted.
int build_row(EsqlStatement *cursor, const PutValues &in, int *blobs) {
  uint8_t *row = cursor->fetch_pos;
  std::memset(row, 0, size_t(cursor->row_size));
  for (int i = 0; i < in.count; ++i) {
    const ColumnDesc &c = cursor->columns[i];
    uint8_t *at = row + c.data_offset;
    int status = 0;
    if (in.area != nullptr) {
      const SqlVariable &v = in.area->vars[i];
      status = esql_host_to_row(cursor, &v, at, &c);
      if (is_large_object(c) && !null_variable(v) &&
          (v.type == HOST_LOCATOR || v.type == HOST_TEXTBUF))
        ++*blobs;
    } else {
      SqlValue value = in.list[i];
      status = esql_value_to_row(&value, at, &c);
    }
    if (status != 0) return status;
  }
  return 0;
}

// The buffered rows, this row's large objects after them, and the reply.
int send_rows(EsqlStatement *cursor, const PutValues &in, int blobs, EsqlState *state) {
  if (cursor_put_rows(cursor, state) != 0) return esql_sqlcode != 0 ? esql_sqlcode : -1;
  state->pending = blobs;
  const int sent = blobs > 0 ? blob_send_pending(nullptr, in.count, in.area, state) : 0;
  state->pending = 0;
  esql_read_reply(cursor);
  if (sent != 0) return cursor_fail(sent);
  return esql_sqlcode;
}

// The values of the PUT, or the error (set).
int gather(EsqlStatement *cursor, SqlDescriptorArea *input, const char *input_name,
           SqlValue *values, int value_count, SqlDescriptorArea *declared, PutValues *out) {
  if (input_name != nullptr) {
    input = esql_find_descriptor(input_name);
    if (input == nullptr) return cursor_fail(CURSOR_NO_DESCRIPTOR);
  }
  *declared = cursor_area(cursor->in_count, cursor->in_vars);
  if (input == nullptr && values == nullptr && cursor->in_vars != nullptr) input = declared;
  *out = values != nullptr ? PutValues{nullptr, values, value_count}
                           : PutValues{input, nullptr, input != nullptr ? input->count : 0};
  const int status = check_values(*out);
  return status != 0 ? cursor_fail(status) : 0;
}

}  // namespace

int esql_put(EsqlStatement *cursor, SqlDescriptorArea *input, const char *input_name,
             SqlValue *values, int value_count) {
  EsqlState *state = esql_stmt_start();
  if (state == nullptr) return esql_sqlcode != 0 ? esql_sqlcode : -1;
  if (cursor == nullptr) return cursor_fail(PUT_NO_CURSOR);
  if ((cursor->flags & STMT_OPEN) == 0) return cursor_fail(PUT_NOT_OPEN);
  if (cursor->stmt_type != CURSOR_TYPE_INSERT && cursor->stmt_type != CURSOR_TYPE_PROCEDURE)
    return cursor_fail(CURSOR_NO_ROWS_STATEMENT);
  SqlDescriptorArea declared;
  PutValues in = {};
  if (gather(cursor, input, input_name, values, value_count, &declared, &in) != 0)
    return esql_sqlcode;
  if (cursor->row_size <= 0) {
    if (++cursor->put_count >= PUT_COUNT_LIMIT) esql_flush_rows(cursor);
    return esql_sqlcode;
  }
  if (in.count != cursor->column_count) return cursor_fail(PUT_COUNT_DIFFERS);
  if (cursor->rows_left <= 0 && esql_flush_rows(cursor) != 0) return esql_sqlcode;
  int blobs = 0;
  const int status = build_row(cursor, in, &blobs);
  if (status != 0) return put_failed(cursor, status);
  cursor->fetch_pos += cursor->row_size;
  --cursor->rows_left;
  if (blobs > 0 || cursor->rows_left <= 0) return send_rows(cursor, in, blobs, state);
  return esql_sqlcode;
}

int esql_flush(EsqlStatement *cursor) {
  EsqlState *state = esql_stmt_start();
  if (state == nullptr) return esql_sqlcode != 0 ? esql_sqlcode : -1;
  if (cursor == nullptr || (cursor->text == nullptr && (cursor->flags & STMT_FOR_PREPARED) == 0))
    return cursor_fail(CURSOR_NO_RECORD);
  if ((cursor->flags & STMT_OPEN) == 0) return cursor_fail(PUT_FLUSH_NOT_OPEN);
  if (cursor->stmt_id == -1) return esql_sqlcode;
  if (!cursor_is_insert(cursor)) return cursor_fail(PUT_NOT_INSERT);
  if (cursor_holds_rows(cursor)) esql_flush_rows(cursor);
  return esql_sqlcode;
}

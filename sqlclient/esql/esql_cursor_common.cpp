// The pieces every cursor operation shares.
#include "foundation/memory.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_cursor_impl.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_server.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/esql/esql_translate.h"
#include "sqlclient/esql/sqli_codes.h"
#include "sqlclient/esql/sqli_stream.h"

// Writes cursor requests to an SQLI stream, reads their replies and keeps the buffer in which an
// insert cursor gathers rows. That buffer is described by fetch_buf, fetch_pos, rows_left and
// put_count, which cursor_put_rows sends and cursor_discard_rows resets. The put functions write
// without reading a reply, so a caller such as esql_flush_rows must read it afterwards.
SqlDescriptorArea cursor_area(int count, SqlVariable *vars) {
  SqlDescriptorArea area = {};
  area.count = int16_t(count);
  area.vars = vars;
  return area;
}

int cursor_fail(int code) {
  esql_set_error(code);
  return code;
}

bool cursor_optofc(const EsqlConnection *conn) {
  return conn->optofc != 0 && (conn->version_flags & ESQL_SERVER_6) != 0;
}

bool cursor_is_insert(const EsqlStatement *cursor) {
  return cursor->stmt_type == CURSOR_TYPE_INSERT;
}

bool cursor_autofree_asked(const EsqlStatement *cursor, const EsqlState *state) {
  return (cursor->flags & STMT_AUTOFREE) != 0 || (state->mode & ESQL_MODE_AUTOFREE_ON) != 0;
}

bool cursor_ansi(const EsqlConnection *conn) { return conn->warn2 != 0; }

int cursor_put_id(const EsqlStatement *cursor, SqliStream *s) {
  if (sqli_put_short(SQLI_STATEMENT_ID, s) != 0) return -1;
  return sqli_put_short(cursor->stmt_id, s);
}

// A server error still returns 0 and shows in esql_sqlcode, so callers test both. After a nonzero
// return the cursor must not be touched.
int cursor_read_reply(EsqlStatement *cursor) {
  esql_read_reply(cursor);
  return esql_connection_ended();
}

void cursor_drop_pair(EsqlStatement *cursor) {
  // Read before the drop, since the cursor's record cannot be relied on afterwards.
  EsqlStatement *partner = cursor->partner;
  esql_drop_statement(cursor);
  if (partner != nullptr) esql_drop_statement(partner);
}

void cursor_drop_if_freed(EsqlStatement *cursor) {
  // The code alone is not enough: the flag shows that OPEN sent SQLI_AUTOFREE for this cursor.
  if (esql_sqlcode == CURSOR_AUTOFREE_REFUSED && (cursor->flags & STMT_AUTOFREE_SERVER) != 0)
    cursor_drop_pair(cursor);
}

void cursor_forget_held_open(EsqlStatement *cursor) {
  mem_free_and_null(&cursor->open_desc_name);
  esql_free_area_copy(cursor->open_vars);
  cursor->open_vars = nullptr;
}

namespace {

// One row image, through the DBAPICODE table when it translates.
int put_row(const uint8_t *row, int size, SqliStream *s, EsqlState *state) {
  const char *bytes = reinterpret_cast<const char *>(row);
  if (translate_active() != 0) {
    // Translation goes through cvt_buf, leaving the cursor's own row bytes as they were.
    if (cvt_buf_reserve(size + 1, state) != 0 || translate_out(bytes, state->cvt_buf, size) != 0)
      return -1;
    bytes = state->cvt_buf;
  }
  return sqli_put_padded(bytes, size, s);
}

}  // namespace

bool cursor_holds_rows(const EsqlStatement *cursor) {
  if (!cursor_is_insert(cursor)) return false;
  if (cursor->row_size <= 0) return cursor->put_count > 0;
  return cursor->fetch_pos != nullptr && cursor->fetch_pos > cursor->fetch_buf;
}

void cursor_discard_rows(EsqlStatement *cursor) {
  cursor->fetch_pos = cursor->fetch_buf;
  // For an insert cursor this is the room left, not rows to read: a 4096-byte buffer with 100-byte
  // rows gives 40.
  cursor->rows_left = int16_t(cursor->row_size > 0 ? cursor->fetch_size / cursor->row_size : 0);
  cursor->put_count = 0;
}

int cursor_put_rows(EsqlStatement *cursor, EsqlState *state) {
  EsqlConnection *conn = esql_current_conn();
  if (conn == nullptr) return -1;
  SqliStream *s = &conn->stream;
  if (cursor_put_id(cursor, s) != 0 || sqli_put_short(SQLI_PUT_ROWS, s) != 0 ||
      sqli_put_short(cursor->row_size > 0 ? cursor->row_size : 0, s) != 0)
    return -1;
  // Without a row size only the number of PUTs travels.
  if (cursor->row_size <= 0) {
    // Taken before the discard, which sets put_count to 0.
    const int count = cursor->put_count;
    cursor_discard_rows(cursor);
    return sqli_put_ushort(uint16_t(count), s);
  }
  // fetch_pos marks the end of the filled part: 300 bytes in, with 100-byte rows, means 3 rows.
  const int rows = int(cursor->fetch_pos - cursor->fetch_buf) / cursor->row_size;
  if (sqli_put_short(int16_t(rows), s) != 0) return -1;
  state->busy = 1;
  for (int i = 0; i < rows; ++i) {
    if (put_row(cursor->fetch_buf + i * cursor->row_size, cursor->row_size, s, state) != 0) {
      state->busy = 0;
      return -1;
    }
  }
  state->busy = 0;
  // Reached only once every row is written; a failure above leaves the buffer position unchanged.
  cursor_discard_rows(cursor);
  return 0;
}

int esql_flush_rows(EsqlStatement *cursor) {
  EsqlState *state = esql_current_connection();
  if (state == nullptr) return 0;
  // A failed write may leave the status at 0, so -1 keeps it from passing as success.
  if (cursor_put_rows(cursor, state) != 0) return esql_sqlcode != 0 ? esql_sqlcode : -1;
  esql_read_reply(cursor);
  // Positive statuses count as success here.
  return esql_sqlcode < 0 ? esql_sqlcode : 0;
}

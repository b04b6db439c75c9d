// OPEN: the cursor's text sent when it has no server statement yet, then
// one batch of its id, name, scroll and hold marks, input values and
// large objects, and OPEN. Under OPTOFC the OPEN is held back with a copy
// of its values and goes with the first FETCH.
#include <cstring>

#include "foundation/memory.h"
#include "locale/client_convert.h"
#include "sqlclient/esql/esql_bind.h"
#include "sqlclient/esql/esql_blob.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_cursor_impl.h"
#include "sqlclient/esql/esql_exec.h"
#include "sqlclient/esql/esql_markers.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_server.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/esql/esql_switches.h"
#include "sqlclient/esql/esql_text_out.h"
#include "sqlclient/esql/esql_translate.h"
#include "sqlclient/esql/sqli_codes.h"
#include "sqlclient/esql/sqli_stream.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

constexpr uint16_t kDeferredOwned = STMT_DEFERRED | STMT_OWNED_BY_CURSOR;
constexpr int kNameArea = 19;  // 18 bytes and a terminator
constexpr int kNoMemory = -406;

struct OpenRun {
  EsqlStatement *cursor;
  EsqlConnection *conn;
  EsqlState *state;
  SqliStream *s;
  bool described_deferred;  // SQLI_DESCRIBE_DEFERRED went with this OPEN
};

bool partner_deferred_owned(const EsqlStatement *cursor) {
  const EsqlStatement *p = cursor->partner;
  return p != nullptr && (p->flags & kDeferredOwned) == kDeferredOwned;
}

// The name as SQLI_CURSOR_NAME carries it: in the database's code set,
// at most 18 bytes. Its length, or -1 (set) when it cannot be.
int cursor_name_bytes(const char *name, char *out) {
  CodesetConversion *cv = sqlval_conversion(SQLVAL_CLIENT_TO_DB);
  if (cv == nullptr || translate_active() != 0) {
    const int n = int(std::strlen(name));
    if (n >= kNameArea) return cursor_fail(GL_CLIENT_BAD_CHAR), -1;
    std::memcpy(out, name, size_t(n));
    return n;
  }
  int too_small = 0;
  const int n = int(std::strlen(name));
  const int written = gl_convert_buffer(cv, name, &n, out, kNameArea - 1, &too_small);
  if (written < 0 || too_small != 0) return cursor_fail(GL_CLIENT_BAD_CHAR), -1;
  return written;
}

// Step 1: a deferred partner owned by the cursor is bound to its server
// statement first; one never sent is prepared in this batch, its reply
// read with the OPEN's (the ids are 0 until its description comes).
int bind_deferred_partner(OpenRun &run) {
  EsqlStatement *partner = run.cursor->partner;
  if (partner->stmt_id != -1) {
    run.cursor->stmt_id = partner->stmt_id;
    run.cursor->flags |= STMT_OPENED_ONCE;
    return 0;
  }
  if ((partner->flags & STMT_PREPARED) != 0) return 0;
  if (esql_prepare_send(partner, 0) != 0) return esql_sqlcode;
  run.cursor->stmt_type = partner->stmt_type;
  run.cursor->stmt_id = partner->stmt_id = 0;
  return 0;
}

// Step 3: the text, its description asked for, and the reply unless it
// may wait for the OPEN's. 0 or the error.
int send_text(OpenRun &run) {
  const bool deferred = esql_deferred_prepare(run.state) || partner_deferred_owned(run.cursor);
  if (esql_put_command(run.cursor->text, esql_count_markers(run.cursor->text), run.s) != 0)
    return esql_sqlcode;
  run.described_deferred = (run.conn->version_flags & ESQL_SERVER_723) != 0 && deferred;
  const int describe = run.described_deferred ? SQLI_DESCRIBE_DEFERRED : SQLI_DESCRIBE;
  if (sqli_put_short(int16_t(describe), run.s) != 0 || sqli_put_short(SQLI_PREPARE_END, run.s) != 0)
    return esql_sqlcode;
  if (esql_deferred_prepare(run.state) && run.conn->optofc == 0) return 0;
  if (cursor_read_reply(run.cursor) != 0) return esql_sqlcode;
  if (esql_sqlcode >= 0) return 0;
  run.cursor->flags &= uint16_t(~(STMT_OPEN | STMT_DONE));
  return esql_sqlcode;
}

// Step 5: the OPEN held back until the first FETCH.
int hold_back(OpenRun &run, SqlDescriptorArea *input, const char *input_name, int optimize) {
  EsqlStatement *c = run.cursor;
  if (cursor_ansi(run.conn) && c->open_state != 0) return cursor_fail(CURSOR_SECOND_OPEN);
  cursor_forget_held_open(c);
  if (input_name != nullptr) {
    const size_t n = std::strlen(input_name) + 1;
    c->open_desc_name = static_cast<char *>(mem_alloc_zero_quiet(n));
    if (c->open_desc_name == nullptr) return cursor_fail(kNoMemory);
    std::memcpy(c->open_desc_name, input_name, n);
  } else if (input != nullptr) {
    c->open_vars = esql_copy_area(input, 0);
    if (c->open_vars == nullptr) return esql_sqlcode;
  }
  c->opt_flags = uint8_t((c->opt_flags & ~STMT_OPT_OPTIMIZE) | (optimize ? STMT_OPT_OPTIMIZE : 0));
  c->open_state = 1;
  diag_record_status(run.state);
  return 0;
}

// Step 6: the statement id (not after a deferred description), the
// name, scroll and hold.
int put_marks(OpenRun &run, const char *name, int name_length) {
  EsqlStatement *c = run.cursor;
  bool with_id = !run.described_deferred;
  if (partner_deferred_owned(c)) with_id = with_id && (c->flags & STMT_OPENED_ONCE) != 0;
  if (with_id && cursor_put_id(c, run.s) != 0) return -1;
  if (name_length > 0 && (sqli_put_short(SQLI_CURSOR_NAME, run.s) != 0 ||
                          sqli_put_string(name, name_length, run.s) != 0))
    return -1;
  if ((c->flags & STMT_SCROLL) != 0 && sqli_put_short(SQLI_SCROLL, run.s) != 0) return -1;
  if ((c->flags & STMT_HOLD) != 0 && sqli_put_short(SQLI_HOLD, run.s) != 0) return -1;
  return 0;
}

// The failure of the values or their large objects: the reply read, the
// failure's code the status.
int values_failed(OpenRun &run, int code, bool values) {
  if (values && cursor_ansi(run.conn)) sqli_put_short(SQLI_RELEASE, run.s);
  if (cursor_read_reply(run.cursor) != 0) return cursor_fail(code != 0 ? code : -1);
  cursor_drop_if_freed(run.cursor);
  return cursor_fail(code != 0 ? code : -1);
}

// Step 7: the input values, the buffer and window emptied, the large
// objects. 0 or the error.
int put_values(OpenRun &run, SqlDescriptorArea *input, SqlValue *values, int value_count) {
  EsqlStatement *c = run.cursor;
  const EsqlWriter out = esql_stream_writer();
  if (esql_put_values(SQLI_BIND, input, values, value_count, &out) != 0)
    return values_failed(run, esql_sqlcode, true);
  c->rows_left = 0;
  c->window_first = c->window_last = 0;
  c->fetch_pos = c->fetch_buf;
  const int blobs = blob_send_pending(values, value_count, input, run.state);
  return blobs != 0 ? values_failed(run, blobs, false) : 0;
}

// Steps 6 to 10: the batch that opens the cursor.
int send_open(OpenRun &run, SqlDescriptorArea *input, SqlValue *values, int value_count, int kind,
              int optimize) {
  EsqlStatement *c = run.cursor;
  char name[kNameArea] = {};
  const int name_length = c->name != nullptr ? cursor_name_bytes(c->name, name) : 0;
  if (name_length < 0) return esql_sqlcode;
  if (put_marks(run, name, name_length) != 0) return esql_sqlcode;
  const bool insert = cursor_is_insert(c);
  if (!insert && put_values(run, input, values, value_count) != 0) return esql_sqlcode;
  if (insert && (c->flags & STMT_OPEN) != 0 && esql_flush_rows(c) != 0) return esql_sqlcode;
  if ((run.conn->version_flags & ESQL_SERVER_722) != 0 && !insert &&
      cursor_autofree_asked(c, run.state)) {
    if (sqli_put_short(SQLI_AUTOFREE, run.s) != 0) return esql_sqlcode;
    c->flags |= STMT_AUTOFREE_SERVER;
    if (c->partner != nullptr) c->partner->flags |= STMT_AUTOFREE_SERVER;
  }
  const bool optimized = (run.conn->version_flags & ESQL_SERVER_6) != 0 && optimize != 0;
  if (sqli_put_short(optimized ? SQLI_OPEN_OPTIMIZED : SQLI_OPEN, run.s) != 0) return esql_sqlcode;
  if (!(kind == OPEN_HELD_BACK && run.conn->optofc != 0)) {
    if (cursor_read_reply(c) != 0) return esql_sqlcode;
    if (esql_sqlcode < 0) {
      c->flags &= uint16_t(~(STMT_OPEN | STMT_DONE));
      cursor_drop_if_freed(c);
      return esql_sqlcode;
    }
  }
  c->flags =
      uint16_t((c->flags | STMT_OPEN | STMT_OPENED_ONCE) & ~(STMT_DONE | STMT_WINDOW_INVALID));
  return esql_sqlcode;
}

// Step 5's test. A value list is not kept for a later OPEN: it goes now.
bool holds_back(const EsqlStatement *cursor, const EsqlConnection *conn, const SqlValue *values,
                int kind) {
  return cursor_optofc(conn) && !cursor_is_insert(cursor) && values == nullptr &&
         (cursor->open_state == 0 || kind != OPEN_HELD_BACK);
}

}  // namespace

int cursor_open(EsqlStatement *cursor, SqlDescriptorArea *input, const char *input_name,
                SqlValue *values, int value_count, int kind, int optimize, EsqlState *state) {
  EsqlConnection *conn = esql_current_conn();
  OpenRun run{cursor, conn, state, &conn->stream, false};
  // 2.
  if (cursor_optofc(conn) && (conn->version_flags & ESQL_SERVER_722) != 0 &&
      !cursor_is_insert(cursor) && cursor_autofree_asked(cursor, state) &&
      (cursor->flags & (STMT_OPEN | STMT_DONE)) == (STMT_OPEN | STMT_DONE)) {
    cursor_drop_pair(cursor);
    return cursor_fail(CURSOR_NO_RECORD);
  }
  if (cursor->text == nullptr) return cursor_fail(CURSOR_NO_RECORD);
  if (input_name != nullptr) {
    input = esql_find_descriptor(input_name);
    if (input == nullptr) return cursor_fail(CURSOR_NO_DESCRIPTOR);
  }
  SqlDescriptorArea declared = cursor_area(cursor->in_count, cursor->in_vars);
  if (input == nullptr && values == nullptr && cursor->in_vars != nullptr) input = &declared;
  // 1.
  if (partner_deferred_owned(cursor) && !holds_back(cursor, conn, values, kind) &&
      bind_deferred_partner(run) != 0)
    return esql_sqlcode;
  // 3.
  if (cursor->stmt_id == -1 && send_text(run) != 0) return esql_sqlcode;
  // 4.
  if (cursor_is_insert(cursor) && kind == OPEN_USING) return cursor_fail(CURSOR_INSERT_USING);
  // 5.
  if (holds_back(cursor, conn, values, kind)) return hold_back(run, input, input_name, optimize);
  return send_open(run, input, values, value_count, kind, optimize);
}

int esql_open_cursor(EsqlStatement *cursor, SqlDescriptorArea *input, const char *input_name,
                     SqlValue *values, int value_count, int kind, int optimize) {
  EsqlState *state = esql_stmt_start();
  if (state == nullptr) return esql_sqlcode != 0 ? esql_sqlcode : -1;
  if (cursor == nullptr) return cursor_fail(CURSOR_NO_RECORD);
  return cursor_open(cursor, input, input_name, values, value_count, kind, optimize, state);
}

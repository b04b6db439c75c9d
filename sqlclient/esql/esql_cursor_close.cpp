// CLOSE, FREE and the closing of the open cursors before COMMIT and
// ROLLBACK. A cursor declared from text gives up its server statement
// when it closes; one that the server freed on its own is left to it.
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_cursor_impl.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/esql/sqli_codes.h"
#include "sqlclient/esql/sqli_stream.h"

namespace {

constexpr int kCommit = 35;
constexpr int kRollback = 36;
constexpr int kDatabaseStatement = 1;
constexpr int kCreateDatabase = 38;
constexpr uint16_t kFreedByServer = STMT_AUTOFREE_SERVER | STMT_CLOSED_ONCE;

void mark_closed(EsqlStatement *c) {
  c->flags = uint16_t((c->flags & ~STMT_OPEN) | STMT_CLOSED_ONCE);
  if (c->partner != nullptr) c->partner->flags |= STMT_CLOSED_ONCE;
}

// The server statement forgotten after SQLI_RELEASE.
void forget_server_statement(EsqlStatement *c) {
  esql_free_description(c);
  c->stmt_id = -1;
  c->column_count = 0;
  c->row_size = 0;
  c->fetch_size = 0;
  c->rows_left = 0;
  c->flags &= uint16_t(~STMT_OPENED_ONCE);
}

// Step 3: the messages of CLOSE. 1 when the cursor was dropped.
int send_close(EsqlStatement *c, bool release, EsqlConnection *conn) {
  SqliStream *s = &conn->stream;
  bool flushed = false;
  if (cursor_holds_rows(c)) {
    sqlca.sqlerrd[2] = 0;
    if (esql_flush_rows(c) != 0) return -1;
    flushed = true;
  }
  if (!flushed && cursor_put_id(c, s) != 0) return -1;
  if (sqli_put_short(SQLI_CLOSE, s) != 0) return -1;
  if ((c->flags & STMT_AUTOFREE_SERVER) != 0) {
    if (cursor_read_reply(c) == 0) cursor_drop_pair(c);
    return 1;
  }
  const bool from_text = (c->flags & STMT_FOR_PREPARED) == 0;
  if ((conn->release_at_close != 0 && from_text) || (release && c->partner == nullptr)) {
    if (sqli_put_short(SQLI_RELEASE, s) != 0) return -1;
    forget_server_statement(c);
  }
  if (cursor_read_reply(c) != 0) return 1;
  return esql_sqlcode < 0 ? -1 : 0;
}

}  // namespace

int cursor_close(EsqlStatement *c, bool release, EsqlState *) {
  EsqlConnection *conn = esql_current_conn();
  if (conn == nullptr) return esql_sqlcode;
  if (c->text == nullptr && (c->flags & STMT_FOR_PREPARED) == 0)
    return cursor_fail(CURSOR_NO_RECORD);
  if (cursor_ansi(conn) && (c->flags & STMT_OPEN) == 0) return cursor_fail(CURSOR_NOT_OPEN_ANSI);
  if (cursor_optofc(conn) && !cursor_is_insert(c)) {
    const bool never_sent = c->open_state == 1;
    cursor_forget_held_open(c);
    c->open_state = 0;
    // The server closed it already, or never heard of the OPEN.
    if (never_sent ||
        ((c->opt_flags & STMT_OPT_SERVER_CLOSED) != 0 && (c->flags & STMT_SCROLL) == 0)) {
      mark_closed(c);
      if (!never_sent && (c->flags & STMT_AUTOFREE_SERVER) != 0) cursor_drop_pair(c);
      return esql_sqlcode;
    }
  }
  if (c->stmt_id != -1) {
    const int sent = send_close(c, release, conn);
    if (sent < 0) return esql_sqlcode;
    if (sent == 1) return esql_sqlcode;
  }
  mark_closed(c);
  return esql_sqlcode;
}

int esql_close_cursor(EsqlStatement *cursor) {
  EsqlState *state = esql_stmt_start();
  if (state == nullptr) return esql_sqlcode != 0 ? esql_sqlcode : -1;
  if (cursor == nullptr) return cursor_fail(CURSOR_NO_RECORD);
  return cursor_close(cursor, false, state);
}

int esql_free(EsqlStatement *record) {
  EsqlState *state = esql_stmt_start();
  if (state == nullptr) return esql_sqlcode != 0 ? esql_sqlcode : -1;
  if (record == nullptr) return cursor_fail(CURSOR_NO_RECORD);
  EsqlConnection *conn = esql_current_conn();
  // 1. The cursor keeps the server statement.
  if ((record->flags & STMT_OWNED_BY_CURSOR) != 0) {
    esql_drop_statement(record);
    return esql_sqlcode;
  }
  const bool server_freed = (record->flags & STMT_AUTOFREE_SERVER) != 0 &&
                            (record->opt_flags & STMT_OPT_SERVER_CLOSED) != 0;
  // 2.
  if ((record->flags & STMT_OPEN) != 0 && !server_freed) {
    // Granted automatic free: its CLOSE dropped the record.
    const bool dropped = (record->flags & STMT_AUTOFREE_SERVER) != 0;
    if (cursor_close(record, true, state) != 0 || dropped) return esql_sqlcode;
  }
  // 3.
  const bool own_statement = record->stmt_id != -1 && record->partner == nullptr &&
                             record->stmt_type != kDatabaseStatement &&
                             record->stmt_type != kCreateDatabase;
  if ((record->flags & STMT_OPEN) == 0 && own_statement &&
      (record->flags & kFreedByServer) != kFreedByServer) {
    if (cursor_put_id(record, &conn->stream) != 0 ||
        sqli_put_short(SQLI_RELEASE, &conn->stream) != 0)
      return esql_sqlcode;
    if (cursor_read_reply(record) != 0) return esql_sqlcode;
  }
  // 4.
  if ((record->flags & STMT_AUTOFREE_SERVER) == 0) esql_drop_statement(record);
  return esql_sqlcode;
}

int esql_close_all_cursors(int type) {
  EsqlConnection *conn = esql_current_conn();
  EsqlState *state = esql_current_connection();
  if (conn == nullptr || state == nullptr) return 0;
  // A CLOSE may free its cursor with its partner (automatic free), or every
  // entry when the server ends the session: the walk then starts afresh,
  // which finds the closed ones closed and held ones without rows.
  StatementNode *n = conn->statements;
  while (n != nullptr) {
    EsqlStatement *c = &n->record;
    if ((c->flags & STMT_OPEN) != 0) {
      if (cursor_holds_rows(c) && type == kCommit && esql_flush_rows(c) != 0) return esql_sqlcode;
      if (cursor_holds_rows(c) && type == kRollback) cursor_discard_rows(c);
      if ((c->flags & STMT_HOLD) == 0) {
        if (cursor_close(c, false, state) != 0) return esql_sqlcode;
        if (esql_current_conn() != conn || esql_connection_ended() != 0) return 0;
        if (esql_statement_listed(conn, n) == 0) {
          n = conn->statements;
          continue;
        }
      }
    }
    n = n->next;
  }
  return 0;
}

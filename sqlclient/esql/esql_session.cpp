// Session requests: DATABASE and CLOSE DATABASE, BEGIN, COMMIT and
// ROLLBACK WORK, the end of the client, and the database state a
// database statement leaves on its connection.
#include "sqlclient/esql/esql_session.h"

#include "sqlclient/esql/esql_conn_link.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_cursor_link.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_server.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/esql/esql_text_out.h"
#include "sqlclient/esql/sqli_codes.h"

namespace {

enum {
  TYPE_CREATE_DATABASE = 1,
  TYPE_DATABASE = 12,
  TYPE_ALTER_DATABASE = 13,
  TYPE_CLOSE_DATABASE = 31,
  TYPE_START_DATABASE = 38,
  TYPE_COMMIT = 35,
  TYPE_ROLLBACK = 36,
  DISCONNECT_ALL = 2,
  ABORT_PLAIN = 2,
};

// The runtime and the current connection's stream after the opening
// clear and the connection check; null when the request cannot start.
SqliStream *start(EsqlState **state_out) {
  EsqlState *state = esql_current_connection();
  if (state == nullptr) return nullptr;
  *state_out = state;
  if (esql_clear_errors(state) != 0 || esql_ensure_connected(state) != 0) return nullptr;
  return esql_current_stream();
}

int result_of(const EsqlState *state) { return state != nullptr ? esql_sqlcode : -1; }

// One request without a body but an optional word, its reply and the
// status recorded on success.
int simple_request(int code, bool with_zero_word, EsqlState *state, SqliStream *s) {
  if (sqli_put_short(static_cast<int16_t>(code), s) != 0 ||
      (with_zero_word && sqli_put_ushort(0, s) != 0))
    return esql_sqlcode;
  esql_read_reply(nullptr);
  if (esql_sqlcode == 0) diag_record_status(state);
  return esql_sqlcode;
}

bool opens_database(int type) {
  return type == TYPE_CREATE_DATABASE || type == TYPE_DATABASE || type == TYPE_START_DATABASE;
}

bool is_flag(char c) { return c == 'W'; }

// The default connection opened implicitly keeps the warnings of its
// database.
void take_warnings(EsqlConnection *conn) {
  conn->warn1 = is_flag(sqlca.sqlwarn[1]);
  conn->warn2 = is_flag(sqlca.sqlwarn[2]);
  conn->warn3 = is_flag(sqlca.sqlwarn[3]);
  conn->warn4 = is_flag(sqlca.sqlwarn[4]);
  conn->warn6 = is_flag(sqlca.sqlwarn[6]);
  conn->warn7 = is_flag(sqlca.sqlwarn[7]);
  if ((conn->version_flags & ESQL_SERVER_6) == 0) {
    conn->warn4 = 1;
    sqlca.sqlwarn[4] = 'W';
  }
}

}  // namespace

int esql_refresh_database_state(int type, EsqlState *state) {
  if (!opens_database(type) && type != TYPE_ALTER_DATABASE && type != TYPE_CLOSE_DATABASE) return 0;
  if (state->redirect_pending != 0 && esql_apply_redirect(state) != 0) return esql_sqlcode;
  EsqlConnection *conn = esql_current_conn();
  if (conn == nullptr || type == TYPE_ALTER_DATABASE) return 0;
  if (type != TYPE_CLOSE_DATABASE) {
    conn->warn2 = is_flag(sqlca.sqlwarn[2]);
    conn->warn7 = is_flag(sqlca.sqlwarn[7]);
  }
  esql_drop_statements(conn);
  if (type == TYPE_CLOSE_DATABASE) {
    conn->db_open = 0;
    return 0;
  }
  conn->db_open = 1;
  if (esql_is_implicit(state) != 0) take_warnings(conn);
  return 0;
}

int esql_close_open_cursors() {
  // A CLOSE may drop its cursor from the list: the walk starts afresh
  // after each one.
  for (;;) {
    EsqlConnection *conn = esql_current_conn();
    StatementNode *n = conn != nullptr ? conn->statements : nullptr;
    while (n != nullptr && (n->kind != ESQL_KIND_CURSOR || (n->record.flags & STMT_OPEN) == 0))
      n = n->next;
    if (n == nullptr) return 0;
    EsqlStatement *r = &n->record;
    const uint16_t open_bits = STMT_OPEN | STMT_OPENED_ONCE;
    const int result = esql_close_cursor(r);
    if (result < 0) return result;
    // The server may have ended the session in the CLOSE's reply.
    EsqlConnection *now = esql_current_conn();
    if (now == nullptr || esql_connection_ended() != 0) return result;
    if (esql_statement_listed(now, n) != 0) r->flags &= static_cast<uint16_t>(~open_bits);
  }
}

int esql_close_database() {
  EsqlState *state = nullptr;
  SqliStream *s = start(&state);
  if (s == nullptr) return result_of(state);
  if (esql_close_open_cursors() < 0) return esql_sqlcode;
  if (sqli_put_short(SQLI_CLOSE_DATABASE, s) != 0) return esql_sqlcode;
  esql_read_reply(nullptr);
  EsqlConnection *conn = esql_current_conn();
  // A database the server kept open (a transaction is open) keeps its
  // statements too.
  if (conn != nullptr && esql_sqlcode >= 0) {
    esql_drop_statements(conn);
    conn->db_open = 0;
  }
  return esql_sqlcode;
}

int esql_begin_work() {
  EsqlState *state = nullptr;
  SqliStream *s = start(&state);
  if (s == nullptr) return result_of(state);
  return simple_request(SQLI_BEGIN, false, state, s);
}

int esql_commit_work() {
  EsqlState *state = nullptr;
  SqliStream *s = start(&state);
  if (s == nullptr) return result_of(state);
  if (esql_close_all_cursors(TYPE_COMMIT) < 0) return esql_sqlcode;
  return simple_request(SQLI_COMMIT, false, state, s);
}

int esql_rollback_work() {
  EsqlState *state = nullptr;
  SqliStream *s = start(&state);
  if (s == nullptr) return result_of(state);
  if (esql_close_all_cursors(TYPE_ROLLBACK) < 0) return esql_sqlcode;
  return simple_request(SQLI_ROLLBACK, true, state, s);
}

int esql_database(const char *name, int mode) {
  EsqlState *state = nullptr;
  SqliStream *s = start(&state);
  if (s == nullptr) return result_of(state);
  if (sqli_put_short(SQLI_DATABASE, s) != 0 || esql_put_db_name(name, s) != 0 ||
      sqli_put_ushort(static_cast<uint16_t>(mode), s) != 0)
    return esql_sqlcode;
  esql_read_reply(nullptr);
  if (esql_sqlcode != 0) return esql_sqlcode;
  if (state->redirect_pending != 0 && esql_apply_redirect(state) != 0) return esql_sqlcode;
  EsqlConnection *conn = esql_current_conn();
  if (conn == nullptr) return esql_sqlcode;
  conn->warn2 = is_flag(sqlca.sqlwarn[2]);
  conn->warn7 = is_flag(sqlca.sqlwarn[7]);
  esql_drop_statements(conn);
  conn->db_open = 1;
  return esql_sqlcode;
}

int esql_exit() {
  EsqlState *state = esql_current_connection();
  if (state == nullptr) return -1;
  if (esql_clear_errors(state) != 0) return esql_sqlcode;
  esql_disconnect_stmt(DISCONNECT_ALL, nullptr, ABORT_PLAIN, 0);
  if (esql_sqlcode == 0) sqli_set_connected(0);
  return esql_sqlcode;
}

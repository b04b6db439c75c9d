// DISCONNECT: a named connection, the default one, the current one, or
// all of them.
#include <ctime>

#include "sqlclient/assoc/cm.h"
#include "sqlclient/assoc/oslib_wait.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_connlist.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/sqli_stream.h"

namespace {

enum { ANSI_WARNING = 0x10 };

// Sets the error and gives -1, so a failing check is one expression; esql_disconnect_stmt turns a
// nonzero result into esql_sqlcode.
int fail(int code) {
  esql_set_error(code);
  return -1;
}

// Compares addresses along the named list and reads nothing through `conn`. The default connection
// sits in a field of its own, so it gives false here and null names are set for it after the
// statement.
bool is_listed(const EsqlConnection *conn) {
  for (EsqlConnection *c = esql_conn_list()->named; c != nullptr; c = c->next)
    if (c == conn) return true;
  return false;
}

// Holds a record that is not current: 0 or -1 (-1802).
int hold(EsqlConnection *conn, EsqlState *state) {
  // The current connection is taken as held already; locking is for the others.
  return conn == state->conn ? 0 : conn_lock(conn);
}

int default_connection(int mode, EsqlState *state) {
  EsqlConnList *list = esql_conn_list();
  EsqlConnection *conn = list->default_conn;
  if (conn == nullptr) return fail(ESQL_NO_CONNECTION);
  if (hold(conn, state) != 0 || conn_disconnect_checked(conn, mode) != 0) return -1;
  // The list lets go of the record once the disconnect has succeeded, and before conn_retire; a
  // refusal above returns with the default connection still in place.
  list->default_conn = nullptr;
  list->default_kind = 0;
  conn_retire(conn);
  return 0;
}

int current_connection(int mode, EsqlState *state) {
  EsqlConnList *list = esql_conn_list();
  EsqlConnection *conn = state->conn;
  if (conn == nullptr) return fail(ESQL_NO_CONNECTION);
  if (conn_disconnect_checked(conn, mode) != 0) return -1;
  // The current connection may be the default one, which is cleared from its own field, or a named
  // one, which has to be unlinked from the list.
  if (conn == list->default_conn) {
    list->default_conn = nullptr;
    list->default_kind = 0;
    conn_retire(conn);
  } else if (conn_unlink(conn) != 0) {
    // The connection is already disconnected here, so it must stop being the current one before
    // the error is reported.
    esql_switch_connection(nullptr, state);
    return fail(ESQL_CONN_ADDRESSES);
  }
  return 0;
}

int named_connection(const char *name, int mode, EsqlState *state) {
  if (name == nullptr || name[0] == '\0') return fail(ESQL_EMPTY_NAME);
  EsqlConnection *conn = conn_find(name);
  if (conn == nullptr) return fail(ESQL_NO_CONNECTION);
  if (hold(conn, state) != 0 || conn_disconnect_checked(conn, mode) != 0) return -1;
  return conn_unlink(conn) == 0 ? 0 : fail(ESQL_CONN_ADDRESSES);
}

// Mode 0 first asks every connection that could hold an open transaction.
int check_all(EsqlState *state) {
  EsqlConnList *list = esql_conn_list();
  EsqlConnection *d = list->default_conn;
  // Connections that are neither current nor concurrent are not asked. all_connections runs this
  // before its first close, so a refusal comes while nothing has been closed.
  if (d != nullptr && (d == state->conn || d->concurrent != 0) &&
      conn_check_leave(d, ESQL_TXN_OPEN_LEAVE, state) != 0)
    return -1;
  for (EsqlConnection *c = list->named; c != nullptr; c = c->next)
    if ((c == state->conn || c->concurrent != 0) &&
        conn_check_leave(c, ESQL_TXN_OPEN_LEAVE, state) != 0)
      return -1;
  return 0;
}

void close_one(EsqlConnection *conn, int mode, bool *failed, EsqlState *state) {
  // A record without an association has nothing to close and is just retired. A failed close is
  // noted and not returned, so the loop in all_connections goes on to the remaining connections.
  if (conn->stream.ctl.ascid != nullptr && conn_close(conn, mode, state) != 0) *failed = true;
  conn_retire(conn);
}

int all_connections(int mode, EsqlState *state) {
  EsqlConnList *list = esql_conn_list();
  if (list->named == nullptr && list->default_conn == nullptr)
    return mode == 0 ? fail(ESQL_NONE_TO_DISCONNECT) : 0;
  if (mode == 0 && check_all(state) != 0) return -1;
  bool failed = false;
  while (list->named != nullptr) {
    EsqlConnection *conn = list->named;
    // The next record becomes the head before this one is retired, since its `next` is not to be
    // read afterwards.
    list->named = conn->next;
    esql_set_names(conn->server_name, conn->name, state);
    close_one(conn, mode, &failed, state);
  }
  if (list->default_conn != nullptr) {
    esql_set_names(nullptr, nullptr, state);
    close_one(list->default_conn, mode, &failed, state);
  }
  esql_switch_connection(nullptr, state);
  list->default_conn = nullptr;
  list->default_kind = list->connect_style = 0;
  // A close failure is reported, but every connection has gone.
  if (failed) esql_set_error(ESQL_CLOSE_FAILED);
  conn_reap_retired();
  // Zero even after a failed close: esql_disconnect_stmt then still runs its last steps and
  // returns esql_sqlcode, where the failure was set.
  return 0;
}

int disconnect_kind(int kind, const char *name, int mode, EsqlState *state) {
  switch (kind) {
    case ESQL_CONN_DEFAULT:
    case ESQL_CONN_IMPLICIT:
      return default_connection(mode, state);
    case ESQL_CONN_ALL:
      return all_connections(mode, state);
    case ESQL_CONN_CURRENT:
      return current_connection(mode, state);
    case ESQL_CONN_NAMED:
      return named_connection(name, mode, state);
    default:
      return fail(ESQL_CONN_ADDRESSES);
  }
}

}  // namespace

int esql_disconnect_stmt(int kind, const char *name, int mode, int no_clear) {
  EsqlState *state = esql_current_connection();
  if (state == nullptr) return -1;
  if (no_clear == 0 && esql_clear_errors(state) != 0) return esql_sqlcode;
  esql_set_connect_context(state);
  // A server that went away costs no more than a connect may wait.
  cli_wait_clear_stop();
  // The caller's deadline is kept and put back as soon as the disconnect returns, ahead of the
  // result test, so success and failure both restore it.
  const std::time_t outer =
      cli_set_wait_deadline(cli_deadline_after(esql_wait_bound(CM_DEFAULT_BUDGET_MS / 1000)));
  const int result = disconnect_kind(kind, name, mode, state);
  cli_set_wait_deadline(outer);
  if (result != 0) return esql_sqlcode;
  EsqlConnection *current = state->conn;
  if (current != nullptr && is_listed(current))
    esql_set_names(current->server_name, current->name, state);
  else
    esql_set_names(nullptr, nullptr, state);
  EsqlConnList *list = esql_conn_list();
  if (list->default_conn == nullptr && list->named == nullptr) sqli_set_connected(0);
  diag_record_status(state);
  esql_apply_warnings(ANSI_WARNING);
  return esql_sqlcode;
}

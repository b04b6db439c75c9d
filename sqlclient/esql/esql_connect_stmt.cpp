// CONNECT: a named connection, the default connection and the implicit
// connection that a database statement opens.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/assoc/oslib_nls.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_connlist.h"
#include "sqlclient/esql/esql_server.h"
#include "sqlclient/esql/esql_state.h"

namespace {

// Only the exact text "1" switches a setting on; unset, "01" and "yes" all count as off.
bool setting_is_one(const char *name) {
  const char *value = cli_getenv(name);
  return value != nullptr && std::strcmp(value, "1") == 0;
}

// Returns the status itself, not -1, since the statement functions hand sqlcode back to the
// program.
int fail(int code) {
  esql_set_error(code);
  return esql_sqlcode;
}

// 2. to 4. The checks before a record is made: 0 or the code.
int check_request(int kind, const char *target, const char *name, EsqlState *state) {
  // Only checks and never touches the list, so a refusal needs no undoing.
  EsqlConnList *list = esql_conn_list();
  if (kind == ESQL_CONN_NAMED && (target == nullptr || target[0] == '\0'))
    return fail(ESQL_BAD_TARGET);
  // A null name is allowed and means that the target serves as the name; an empty one is an error.
  if (name != nullptr && name[0] == '\0') return fail(ESQL_EMPTY_NAME);
  EsqlConnection *current = state->conn;
  // A current connection marked concurrent may be left with its transaction open; any other must
  // pass conn_check_leave first.
  if (current != nullptr && current->concurrent == 0 &&
      conn_check_leave(current, ESQL_TXN_OPEN_SWITCH, state) != 0)
    return esql_sqlcode;
  // Without a name the target is compared, so connecting to "stock@alpha" twice is refused unless
  // one of the two is given a name of its own.
  if (kind == ESQL_CONN_NAMED && conn_find(name != nullptr ? name : target) != nullptr)
    return fail(ESQL_CONN_BUSY);
  // Once a CONNECT statement has set the style to 2, no implicit connection is opened any more.
  if (kind == ESQL_CONN_IMPLICIT && list->connect_style == 2) return fail(ESQL_IMPLICIT_REFUSED);
  if (kind != ESQL_CONN_NAMED && list->default_conn != nullptr) return fail(ESQL_CONN_BUSY);
  return 0;
}

// 5. The record takes its place in the list.
void place(EsqlConnection *conn, int kind) {
  // A named record goes to the head of its list; the default and the implicit connection share the
  // single default slot. CONNECT TO DEFAULT stores kind 2 and style 2, the implicit connection 1
  // and 1.
  EsqlConnList *list = esql_conn_list();
  if (kind == ESQL_CONN_NAMED) {
    list->connect_style = 2;
    conn->next = list->named;
    list->named = conn;
    return;
  }
  list->default_conn = conn;
  list->default_kind = kind == ESQL_CONN_DEFAULT ? 2 : 1;
  list->connect_style = kind == ESQL_CONN_DEFAULT ? 2 : 1;
}

// 7. A failed connect leaves the list as it was.
void unplace(EsqlConnection *conn, int kind, int16_t style, int16_t default_kind) {
  EsqlConnList *list = esql_conn_list();
  // No state is needed for this: conn_abort ignores that argument.
  if (conn->stream.ctl.ascid != nullptr) conn_abort(conn->stream.ctl.ascid, 1, nullptr);
  conn->stream.ctl.ascid = nullptr;
  if (kind == ESQL_CONN_NAMED) {
    // conn_unlink also retires the record, which the other branch has to do itself. Either way the
    // memory stays until the next reap, so the caller may still hold the pointer.
    if (conn_unlink(conn) != 0) esql_set_error(ESQL_CONN_ADDRESSES);
  } else {
    // Null is the earlier value, because check_request lets no second default connection through.
    list->default_conn = nullptr;
    list->default_kind = default_kind;
    conn_retire(conn);
  }
  list->connect_style = style;
}

}  // namespace

int esql_conn_opened(EsqlConnection *conn, EsqlState *state) {
  if (esql_check_server_version(state, &conn->version_flags) != 0) return -1;
  if ((conn->version_flags & ESQL_SERVER_6) == 0) {
    // The warning is kept in the connection as well as shown in sqlca, where element 0 signals
    // that some other element is set.
    conn->warn4 = 1;
    sqlca.sqlwarn[0] = sqlca.sqlwarn[4] = 'W';
  }
  conn->optofc = setting_is_one("OPTOFC");
  conn->optmsg = setting_is_one("OPTMSG");
  // Dropped before the variable is read, so an unset DELIMIDENT leaves null and not an older
  // value.
  mem_free_and_null(&conn->delimident);
  if (const char *d = cli_getenv("DELIMIDENT"); d != nullptr) conn->delimident = cli_text_copy(d);
  return 0;
}

int esql_connect_stmt(int kind, const char *target, const char *name, const char *user,
                      const char *password, int concurrent) {
  // 1.
  EsqlState *state = esql_current_connection();
  if (state == nullptr) return -1;
  cli_nls_init();
  if (esql_clear_errors(state) != 0 || esql_client_init(state) != 0) return esql_sqlcode;
  esql_set_connect_context(state);
  // Safe at the start of a statement, when no request of a retired record is still running.
  conn_reap_retired();
  if (kind != ESQL_CONN_NAMED && kind != ESQL_CONN_DEFAULT && kind != ESQL_CONN_IMPLICIT)
    return fail(ESQL_CONN_ADDRESSES);
  // The default and implicit kinds ignore whatever target and name the caller passed.
  if (kind != ESQL_CONN_NAMED) target = name = nullptr;
  // 2. to 4.
  if (check_request(kind, target, name, state) != 0) return esql_sqlcode;
  // 5.
  EsqlConnList *list = esql_conn_list();
  // Read before place overwrites them; unplace needs both to restore the list.
  int16_t style = list->connect_style, default_kind = list->default_kind;
  EsqlConnection *conn =
      conn_new(target, name != nullptr ? name : target, user, password, concurrent, state);
  if (conn == nullptr) return esql_sqlcode;
  conn_lock(conn);
  place(conn, kind);
  // 6. and 7.
  EsqlConnection *earlier = state->conn;
  // The order matters: conn_server_entry asks through the association that esql_connect has just
  // stored. The first failure skips the rest.
  if (esql_connect(conn, nullptr, kind == ESQL_CONN_IMPLICIT, state) != 0 ||
      conn_server_entry(conn->stream.ctl.ascid, &conn->server_name, &conn->host, &conn->server_kind,
                        state) != 0 ||
      conn_after_connect(conn, state) != 0) {
    unplace(conn, kind, style, default_kind);
    esql_switch_connection(earlier, state);
    return esql_sqlcode;
  }
  // 8.
  if (earlier != nullptr) conn_unlock(earlier);
  if (esql_conn_opened(conn, state) != 0) {
    // A broken exchange has already ended the connection.
    if (!conn_is_retired(conn)) esql_disconnect_current_abort();
    return esql_sqlcode;
  }
  if (kind == ESQL_CONN_NAMED) {
    // A target that begins with "@" names only a server: "@alpha" leaves no database open,
    // "stock@alpha" opens one.
    conn->db_open = target[0] != '@';
    esql_set_names(conn->server_name, conn->name, state);
  } else {
    conn->db_open = kind == ESQL_CONN_IMPLICIT;
    esql_set_names(nullptr, nullptr, state);
  }
  sqli_set_connected(1);
  diag_record_status(state);
  conn_send_environment(conn, state);
  return esql_sqlcode;
}

// The connection list itself: finding and unlinking records, the records
// a disconnect ended, the implicit connection and the abort of the
// current connection after a broken exchange.
#include "sqlclient/esql/esql_connlist.h"

#include <cstring>

#include "sqlclient/assoc/oslib_nls.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/sqli_stream.h"

namespace {

// Static storage starts zeroed: empty lists, no default connection and connect_style 0.
EsqlConnList the_list;

// Looks through the named connections only; the default one has to be compared separately.
bool listed(const EsqlConnection *conn) {
  for (EsqlConnection *c = the_list.named; c != nullptr; c = c->next)
    if (c == conn) return true;
  return false;
}

}  // namespace

EsqlConnList *esql_conn_list() { return &the_list; }

// Records without a name are passed over, and a null name finds nothing.
EsqlConnection *conn_find(const char *name) {
  if (name == nullptr) return nullptr;
  for (EsqlConnection *c = the_list.named; c != nullptr; c = c->next)
    if (c->name != nullptr && std::strcmp(c->name, name) == 0) return c;
  return nullptr;
}

// The link is reused for the retired list, so the record must already be out of the named list. If
// it is current it is switched away first, so the state does not keep a pointer to memory the next
// reap frees.
void conn_retire(EsqlConnection *conn) {
  if (conn == nullptr) return;
  EsqlState *state = esql_current_connection();
  if (state != nullptr && state->conn == conn) esql_switch_connection(nullptr, state);
  conn->next = the_list.retired;
  the_list.retired = conn;
}

int conn_unlink(EsqlConnection *conn) {
  // Walks the links, not the records, so removing the head needs no special case.
  for (EsqlConnection **at = &the_list.named; *at != nullptr; at = &(*at)->next) {
    if (*at != conn) continue;
    *at = conn->next;
    // Comes after the unlinking, because retiring overwrites the record's next pointer.
    conn_retire(conn);
    return 0;
  }
  return -1;
}

int conn_is_retired(const EsqlConnection *conn) {
  for (EsqlConnection *c = the_list.retired; c != nullptr; c = c->next)
    if (c == conn) return 1;
  return 0;
}

void conn_reap_retired() {
  while (the_list.retired != nullptr) {
    EsqlConnection *conn = the_list.retired;
    // The head moves on before the record is freed, as its link cannot be read afterwards.
    the_list.retired = conn->next;
    conn_free(conn);
  }
}

// A default connection opened by CONNECT TO DEFAULT has kind 2 and gives 0 here.
int esql_is_implicit(EsqlState *state) {
  return state != nullptr && state->conn != nullptr && state->conn == the_list.default_conn &&
         the_list.default_kind == 1;
}

int esql_connect_implicit(EsqlState *) {
  return esql_connect_stmt(ESQL_CONN_IMPLICIT, nullptr, nullptr, nullptr, nullptr, 0);
}

int esql_ensure_connected(EsqlState *state) {
  // An error already in sqlca is returned as it is, with no attempt to connect over it.
  if (sqlca.sqlcode < 0) return sqlca.sqlcode;
  cli_nls_init();
  if (state == nullptr) return -1;
  conn_reap_retired();
  // Style 0 opens the first implicit connection and style 1 reopens a lost one. Under style 2
  // nothing is opened, and a missing current connection gives -1803.
  if (the_list.connect_style == 0 || (the_list.connect_style == 1 && sqli_is_connected() == 0))
    return esql_connect_implicit(state);
  if (state->conn == nullptr) esql_set_error(ESQL_NO_CONNECTION);
  return esql_sqlcode;
}

namespace {

// DISCONNECT CURRENT in `mode`, the status kept.
void disconnect_current(int mode) {
  EsqlConnection *conn = esql_current_conn();
  EsqlState *state = esql_current_connection();
  if (conn == nullptr || state == nullptr) return;
  // A record in the list goes through the DISCONNECT statement with no_clear set, which keeps the
  // status that led here. Any other record is just closed, as there is no list entry to remove.
  if (conn == the_list.default_conn || listed(conn)) {
    esql_disconnect_stmt(ESQL_CONN_CURRENT, nullptr, mode, 1);
    return;
  }
  conn_close(conn, mode, state);
}

}  // namespace

void esql_disconnect_current_abort() { disconnect_current(1); }

void esql_disconnect_current_ended() { disconnect_current(2); }

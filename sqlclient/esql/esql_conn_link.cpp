// The connection statements' side of the requests, in their least form:
// only the connection the caller opened is used, no implicit connection
// is opened, a redirect notice is read past and only the current server
// is listed.
#include "sqlclient/esql/esql_conn_link.h"

#include <cstdlib>

#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_names.h"
#include "sqlclient/esql/esql_session.h"
#include "sqlclient/esql/esql_state.h"

namespace {

enum { NO_CONNECTION = -1803 };

int compare(const void *a, const void *b) {
  return esql_compare_names(static_cast<const char *const *>(a),
                            static_cast<const char *const *>(b));
}

}  // namespace

int esql_ensure_connected(EsqlState *) {
  if (sqlca.sqlcode < 0) return sqlca.sqlcode;
  if (esql_current_conn() != nullptr) return 0;
  esql_set_error(NO_CONNECTION);
  return esql_sqlcode;
}

int esql_disconnect_stmt(int, const char *, int mode, int no_clear) {
  EsqlState *state = esql_current_connection();
  if (state == nullptr) return -1;
  if (no_clear == 0) esql_clear_errors(state);
  EsqlConnection *conn = esql_current_conn();
  if (conn == nullptr) {
    esql_set_error(NO_CONNECTION);
    return esql_sqlcode;
  }
  conn_close(conn, mode, state);
  return esql_sqlcode;
}

int esql_is_implicit(EsqlState *) { return 0; }

void esql_read_redirect(EsqlState *) {
  EsqlConnection *conn = esql_current_conn();
  if (conn == nullptr) return;
  SqliStream *s = &conn->stream;
  sqli_skip(sqli_get_ushort(s), s);
  sqli_skip(sqli_get_ushort(s), s);
  sqli_skip_shorts(3, s);
  sqli_skip(sqli_get_ushort(s), s);
  sqli_skip(sqli_get_ushort(s), s);
}

int esql_apply_redirect(EsqlState *) { return 0; }

int esql_list_databases_on(EsqlNameList *list, const char *suffix) {
  const int first = list->count;
  const int result = esql_database_list_reply(list, suffix);
  std::qsort(list->names + first, size_t(list->count - first), sizeof list->names[0], compare);
  return result;
}

int esql_list_databases_all(EsqlNameList *) {
  esql_set_error(NO_CONNECTION);
  return esql_sqlcode;
}

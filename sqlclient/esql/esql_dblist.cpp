// The database list: names of the current connection's server, or of every
// server of the database path, each with its server's suffix.
#include <cstring>

#include "locale/client_convert.h"
#include "sqlclient/esql/esql_conn_link.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_names.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_session.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/sqli_codes.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

enum { SERVER_MAX = 18, SCRATCH = 64, LIST_BROKEN = 0xFFFF };

// One name into the area unless it does not fit (then it is skipped).
void keep_name(EsqlNameList *list, const char *suffix, int n, SqliStream *s) {
  const int suffix_length = static_cast<int>(std::strlen(suffix));
  const int room = list->room - suffix_length - 1;
  if (list->count >= list->capacity || n > room) {
    sqli_skip(n, s);
    return;
  }
  char *at = list->area;
  int written = n;
  CodesetConversion *cv = sqlval_conversion(SQLVAL_DB_TO_CLIENT);
  if (cv != nullptr) {
    // Converted through a scratch area; a name that does not fit it or
    // cannot be converted is skipped.
    if (n >= SCRATCH) {
      sqli_skip(n, s);
      return;
    }
    char scratch[SCRATCH];
    sqli_get_padded(scratch, n, s);
    int too_small = 0;
    written = gl_convert_buffer(cv, scratch, &n, at, room, &too_small);
    if (written < 0 || too_small != 0) return;
  } else {
    sqli_get_padded(at, n, s);
  }
  std::memcpy(at + written, suffix, size_t(suffix_length) + 1);
  list->names[list->count++] = at;
  const int used = written + suffix_length + 1;
  list->area += used;
  list->room -= used;
}

// The names up to the empty one: 0, or -1 after a broken list.
int read_database_names(EsqlNameList *list, const char *suffix, SqliStream *s) {
  for (;;) {
    const int n = sqli_get_ushort(s);
    if (n == 0) return 0;
    if (n == LIST_BROKEN) {
      esql_protocol_error();
      return -1;
    }
    keep_name(list, suffix, n, s);
  }
}

// The server's exit is answered, and the exit's own reply read.
void end_exchange(SqliStream *s) {
  if (sqli_put_short(SQLI_EXIT, s) != 0 || sqli_flush(s) != 0) return;
  esql_read_short_reply();
}

}  // namespace

int esql_database_list_reply(EsqlNameList *list, const char *suffix) {
  EsqlState *state = esql_current_connection();
  EsqlConnection *conn = esql_current_conn();
  if (state == nullptr || conn == nullptr) return -1;
  SqliStream *s = &conn->stream;
  if (sqli_put_short(SQLI_DATABASE_LIST, s) != 0 || sqli_send_eot() != 0) return esql_sqlcode;
  int code = sqli_get_short(s);
  state->busy = 0;
  bool must_end = false;
  if (code == SQLI_ERROR) {
    while (code == SQLI_ERROR) {
      esql_decode_error();
      code = sqli_get_short(s);
    }
  } else if (code == SQLI_DATABASE_LIST || code == SQLI_DATABASE_LIST_EXIT) {
    must_end = code == SQLI_DATABASE_LIST_EXIT;
    if (read_database_names(list, suffix, s) != 0) return esql_sqlcode;
    code = sqli_get_short(s);
  } else {
    esql_protocol_error();
    return esql_sqlcode;
  }
  if (code == SQLI_EXIT) {
    end_exchange(s);
  } else if (code != SQLI_EOT) {
    esql_protocol_error();
  } else if (must_end) {
    end_exchange(s);
  }
  return esql_sqlcode;
}

int esql_list_databases(int *count, const char **names, int capacity, char *area, int area_size) {
  *count = 0;
  EsqlState *state = esql_current_connection();
  if (state == nullptr) return -1;
  if (esql_clear_errors(state) != 0) return esql_sqlcode;
  EsqlNameList list = {names, capacity, 0, area, area_size};
  EsqlConnection *conn = esql_current_conn();
  if (conn != nullptr) {
    char suffix[SERVER_MAX + 2] = "@";
    if (conn->server_name != nullptr) std::strncat(suffix, conn->server_name, SERVER_MAX);
    esql_list_databases_on(&list, suffix);
  } else {
    esql_list_databases_all(&list);
  }
  if (sqlca.sqlcode == 0) *count = esql_unique_names(names, list.count);
  return sqlca.sqlcode;
}

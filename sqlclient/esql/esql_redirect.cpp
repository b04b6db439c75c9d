// The server's redirect of a database to another server: the notice read
// during a reply, and the new connection it leads to.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "foundation/memory.h"
#include "locale/client_convert.h"
#include "locale/frame.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_connlist.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_translate.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

enum { ENOMEM = -406, KIND_PROBE = 5, KIND_ASK = 2, ERRM_KEEP = 71 };

// The notice owns its four texts. They are freed and the rest is zeroed, so this may be called
// again on an empty notice.
void forget_notice(ConnectOptions *n) {
  for (char **text : {&n->server, &n->database, &n->path, &n->log}) mem_free_and_null(text);
  *n = {};
}

// One text of the notice: u16 length, the bytes, a pad after odd; null
// for length 0.
char *read_text(SqliStream *s) {
  int n = sqli_get_ushort(s);
  if (n == 0) return nullptr;
  auto *text = static_cast<char *>(mem_alloc_zero_quiet(static_cast<size_t>(n) + 1));
  if (text == nullptr) {
    // Without memory the text's bytes are still taken off the stream, because further fields
    // follow. The caller sees null, the same as for an empty text.
    sqli_skip(n, s);
    return nullptr;
  }
  sqli_get_padded(text, n, s);
  return text;
}

// The database name in the client's code set when the code sets differ.
void to_client(char **name) {
  // With a translation table active no code set conversion is looked up, and the name stays as it
  // came.
  CodesetConversion *cv = translate_active() ? nullptr : sqlval_conversion(SQLVAL_DB_TO_CLIENT);
  if (cv == nullptr || *name == nullptr) return;
  char *block = nullptr;
  // A failed conversion keeps the server's spelling, so there is still a name to connect with.
  if (gl_convert_alloc(cv, *name, nullptr, &block) < 0) return;
  // Copied because the block belongs to the conversion library, while the notice's texts are freed
  // with mem_free_and_null.
  char *copy = cli_text_copy(block);
  gl_free(block);
  if (copy == nullptr) return;
  mem_free_and_null(name);
  *name = copy;
}

void set_errm(const char *prefix, const char *server) {
  std::snprintf(sqlca.sqlerrm, sizeof sqlca.sqlerrm, "%s%s", prefix, server);
  // Cuts the text at 71 characters, however long the server name is.
  sqlca.sqlerrm[ERRM_KEEP] = '\0';
}

// "database", or "database@server" when a server came.
char *target_of(const ConnectOptions *n) {
  const char *database = n->database != nullptr ? n->database : "";
  // The 2 covers '@' and the NUL: "db" and "srv" need 2 + 2 + 3 = 7 bytes for "db@srv".
  size_t len = std::strlen(database) + 2 + (n->server != nullptr ? std::strlen(n->server) : 0);
  auto *target = static_cast<char *>(mem_alloc_zero_quiet(len));
  if (target == nullptr) return nullptr;
  std::strcpy(target, database);
  if (n->server != nullptr) {
    std::strcat(target, "@");
    std::strcat(target, n->server);
  }
  return target;
}

// Under CONNECT statements the server's answer is only reported.
int ask_only(EsqlConnection *conn, ConnectOptions *n, EsqlState *state) {
  n->mode = KIND_ASK;
  // Each step runs only if the one before it succeeded. The redirect error is set after the new
  // connection has been released again, so a failure on the way keeps its own code.
  if (esql_connect(conn, n, 0, state) == 0 &&
      conn_server_entry(conn->stream.ctl.ascid, &conn->server_name, &conn->host, &conn->server_kind,
                        state) == 0 &&
      conn_release(conn->stream.ctl.ascid, state) == 0) {
    esql_set_error(ESQL_REDIRECTED);
    // The name belongs to `conn`, so it has to be copied into sqlerrm before conn_free.
    set_errm("", conn->server_name);
  }
  conn->stream.ctl.ascid = nullptr;
  conn_free(conn);
  return esql_sqlcode;
}

// The implicit default connection moves to the new server.
int move_default(EsqlConnection *conn, ConnectOptions *n, EsqlState *state) {
  // The new connection is made before the old one is given up, so a failure here leaves the
  // default where it was.
  if (esql_connect(conn, n, 1, state) != 0 ||
      conn_server_entry(conn->stream.ctl.ascid, &conn->server_name, &conn->host, &conn->server_kind,
                        state) != 0) {
    // An association exists only if the connect got that far, so the abort depends on it.
    if (conn->stream.ctl.ascid != nullptr) conn_abort(conn->stream.ctl.ascid, 1, state);
    conn->stream.ctl.ascid = nullptr;
    conn_free(conn);
    return -1;
  }
  // Closing the old connection would overwrite the status of the new one, so both sqlca and
  // esql_sqlcode are put back afterwards.
  Sqlca saved = sqlca;
  conn_lock(conn);
  esql_disconnect_stmt(ESQL_CONN_IMPLICIT, nullptr, 2, 1);
  sqlca = saved;
  esql_sqlcode = saved.sqlcode;
  EsqlConnList *list = esql_conn_list();
  // The list takes the new connection only after the old default has been disconnected.
  list->default_conn = conn;
  list->default_kind = 1;
  list->connect_style = 1;
  if (conn_after_connect(conn, state) != 0 || esql_conn_opened(conn, state) != 0)
    return esql_sqlcode;
  // Marked open only after both follow-up steps have succeeded; the names, the status record and
  // the environment come after that.
  conn->db_open = 1;
  sqli_set_connected(1);
  esql_set_names(conn->server_name, conn->name, state);
  diag_record_status(state);
  conn_send_environment(conn, state);
  return 0;
}

}  // namespace

void esql_read_redirect(EsqlState *state) {
  EsqlConnection *conn = esql_current_conn();
  if (state == nullptr || conn == nullptr) return;
  SqliStream *s = &conn->stream;
  ConnectOptions *n = &state->redirect;
  forget_notice(n);
  // The fields are read in the order they stand in the stream: server, database, mode, flags,
  // path, log. Another order would take one field's bytes for another's.
  n->server = read_text(s);
  n->database = read_text(s);
  n->mode = sqli_get_ushort(s);
  n->flags = sqli_get_long(s);
  n->path = read_text(s);
  n->log = read_text(s);
  to_client(&n->database);
  // The notice is only stored here, since the reply is still being read; esql_apply_redirect acts
  // on it later.
  state->redirect_pending = 1;
}

int esql_apply_redirect(EsqlState *state) {
  if (state == nullptr || state->conn == nullptr) return -1;
  if (state->redirect_pending == 0) return 0;
  // Cleared before any connecting starts, so that one notice is acted on once.
  state->redirect_pending = 0;
  ConnectOptions *n = &state->redirect;
  EsqlConnList *list = esql_conn_list();
  bool implicit = list->connect_style == 1 || esql_is_implicit(state) != 0;
  // A named server is followed only for the implicit connection. Under an explicit one the program
  // gets an error with "@server" in sqlerrm, written before the notice's texts are freed.
  if (n->server != nullptr && !implicit) {
    esql_set_error(ESQL_REDIRECTED);
    set_errm("@", n->server);
    forget_notice(n);
    return -1;
  }
  char *target = target_of(n);
  EsqlConnection *conn =
      target != nullptr ? conn_new(target, target, nullptr, nullptr, 0, state) : nullptr;
  mem_free_and_null(&target);
  int result = 0;
  // Covers a target text that could not be built as well as a connection record that could not be
  // made.
  if (conn == nullptr) {
    esql_set_error(ENOMEM);
    result = esql_sqlcode;
  } else if (esql_is_implicit(state) != 0 && n->mode == KIND_PROBE) {
    // For a probe the new connection is ended as soon as it stands; the code left behind is the
    // whole answer.
    if (esql_connect(conn, n, 1, state) == 0) conn_abort(conn->stream.ctl.ascid, 2, state);
    conn->stream.ctl.ascid = nullptr;
    conn_free(conn);
    result = esql_sqlcode;
  } else if (!implicit) {
    // Reached when the notice named no server, since a named one under CONNECT statements was
    // already refused above.
    result = ask_only(conn, n, state);
  } else {
    result = move_default(conn, n, state);
  }
  // Every branch above comes through here, so the texts are freed whether or not the move
  // succeeded.
  forget_notice(n);
  return result;
}

// Connection records, the current connection and the switch between
// connections.
#include "sqlclient/esql/esql_connect.h"

#include <cstring>
#include <initializer_list>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_process.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/esql/esql_connlist.h"
#include "sqlclient/esql/esql_server.h"
#include "sqlclient/esql/esql_state.h"

namespace {

enum {
  CVT_STEP = 512,
  CVT_LARGE = 64 * 1024,  // from here the buffer doubles
  ENOMEM = -406,
};

bool copy_text(const char *from, char **to) {
  // A missing text is no failure: the field keeps the null of the zeroed record.
  if (from == nullptr) return true;
  *to = cli_text_copy(from);
  return *to != nullptr;
}

}  // namespace

EsqlConnection *esql_current_conn() {
  EsqlState *state = esql_current_connection();
  return state != nullptr ? state->conn : nullptr;
}

SqliStream *esql_current_stream() {
  // The stream is part of the record, so the pointer must not be used after conn_free.
  EsqlConnection *conn = esql_current_conn();
  return conn != nullptr ? &conn->stream : nullptr;
}

const char *esql_current_conn_name() {
  EsqlConnection *conn = esql_current_conn();
  return conn != nullptr ? conn->name : nullptr;
}

int esql_conn_server(const char **server_name, const char **host, char *server_kind) {
  EsqlConnection *conn = esql_current_conn();
  // Without a connection the outputs are left untouched. Otherwise the strings still belong to the
  // record and are not for the caller to free.
  if (conn == nullptr) return -1;
  *server_name = conn->server_name;
  *host = conn->host;
  *server_kind = conn->server_kind;
  return 0;
}

int esql_conn_pre6() {
  EsqlConnection *conn = esql_current_conn();
  // warn4 is filled by conn_after_connect; until then it is 0, as in a new record.
  return conn != nullptr ? conn->warn4 : 0;
}

// Requests are not held back yet: every batch is flushed at its end.
int esql_flush_batched(EsqlConnection *) { return 0; }

EsqlConnection *conn_new(const char *target, const char *name, const char *user,
                         const char *password, int concurrent, EsqlState *) {
  // Zeroed memory lets conn_free run on a half-filled record when one of the copies below fails.
  auto *conn = static_cast<EsqlConnection *>(mem_alloc_zero_quiet(sizeof(EsqlConnection)));
  if (conn == nullptr) {
    esql_set_error(ENOMEM);
    return nullptr;
  }
  if (!copy_text(target, &conn->target) || !copy_text(name, &conn->name) ||
      !copy_text(user, &conn->user) || !copy_text(password, &conn->password)) {
    conn_free(conn);
    esql_set_error(ENOMEM);
    return nullptr;
  }
  conn->concurrent = concurrent;
  conn->release_at_close = 1;
  conn->wait_timeout = -1;
  conn->stream.ctl.flags = 1;
  conn->stream.ctl.timeout = -1;
  conn->stream.process_record = cli_session_globals();
  return conn;
}

void conn_free(EsqlConnection *conn) {
  if (conn == nullptr) return;
  // The record owns all these strings, so whatever is stored in them must be separately allocated.
  for (char **text : {&conn->target, &conn->name, &conn->user, &conn->server_name, &conn->host,
                      &conn->delimident})
    mem_free_and_null(text);
  if (conn->password != nullptr) {  // no copy of a password outlives its use
    std::memset(conn->password, 0, std::strlen(conn->password));
    mem_free_and_null(&conn->password);
  }
  mem_free_and_null(&conn);
}

int conn_lock(EsqlConnection *conn) {
  // A flag and not a wait: a second lock fails at once with ESQL_CONN_BUSY, and the holder must
  // call conn_unlock.
  if (conn->in_use != 0) {
    esql_set_error(ESQL_CONN_BUSY);
    return -1;
  }
  conn->in_use = 1;
  return 0;
}

void conn_unlock(EsqlConnection *conn) { conn->in_use = 0; }

void esql_switch_connection(EsqlConnection *conn, EsqlState *state) {
  // A record a disconnect ended is never made current again.
  if (conn != nullptr && conn_is_retired(conn) != 0) conn = nullptr;
  // A retired record has become null by now, so switching to one leaves no connection current.
  // Switching to the current connection changes nothing, busy included.
  if (state == nullptr || state->conn == conn) return;
  // The state has one busy flag for whichever connection is current. The value is parked in the
  // record being left and taken back from the record being entered.
  if (state->conn != nullptr) state->conn->saved_busy = state->busy;
  state->conn = conn;
  if (conn == nullptr) {
    state->busy = 0;
    return;
  }
  state->busy = conn->saved_busy;
  conn->stream.conn = conn;
  // The stream reports through the state's flag, so it has to be tied to this state before it is
  // used.
  conn->stream.busy_flag = &state->busy;
  conn->stream.process_record = cli_session_globals();
}

int conn_after_connect(EsqlConnection *conn, EsqlState *state) {
  // Comes before the reset, because the switch sets the stream's links to its record and busy
  // flag. If the reset fails, no connection is left current.
  esql_switch_connection(conn, state);
  int status = sqli_stream_reset(&conn->stream) != 0 ? esql_sqlcode : 0;
  if (status != 0) {
    esql_switch_connection(nullptr, state);
    return status;
  }
  // The warnings are copied right after the connect, since sqlca is shared and later statements
  // can overwrite them.
  const char *w = sqlca.sqlwarn;
  conn->warn1 = w[1] == 'W';
  conn->warn2 = w[2] == 'W';
  conn->warn3 = w[3] == 'W';
  conn->warn4 = w[4] == 'W';
  conn->warn6 = w[6] == 'W';
  conn->warn7 = w[7] == 'W';
  return 0;
}

int cvt_buf_reserve(int n, EsqlState *state) {
  if (n <= state->cvt_size) return 0;
  // Counted in 64 bits so that doubling cannot overflow before the limit is tested. From 0, a
  // request for 1300 bytes steps through 512 and 1024 to 1536; from 65536, one for 70000 doubles
  // to 131072.
  int64_t size = state->cvt_size;
  while (size < n) size = size < CVT_LARGE ? size + CVT_STEP : size * 2;
  // Past the range of cvt_size the exact request is used, which fits because n is an int.
  if (size > INT32_MAX) size = n;
  if (mem_resize(&state->cvt_buf, static_cast<size_t>(state->cvt_size),
                 static_cast<size_t>(size)) == 0) {
    esql_set_error(ENOMEM);
    return -1;
  }
  // Stored only after the resize has succeeded, so a failed call does not claim space that was not
  // obtained.
  state->cvt_size = static_cast<int32_t>(size);
  return 0;
}

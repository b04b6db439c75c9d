// Ending a connection: the orderly release after the exit message, the
// abort, the interrupt, and the server entry a connection reached.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_server.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"

namespace {

// ENOMEM here is the status -406 for sqlcode, not the errno constant; including <cerrno> would
// turn the name into a macro and break this enum.
enum { ABORTIVE = 0x8000, SERVER_ENTRY_ITEM = 7, ENOMEM = -406 };

// Built afresh for each request, so releasing, aborting or asking for information leaves the
// control block inside the connection's stream untouched.
NvcControl control_of(NvcAssoc *assoc) {
  NvcControl ctl = {};
  ctl.flags = 1;
  ctl.timeout = -1;
  ctl.ascid = assoc;
  return ctl;
}

// Any nonzero result becomes -1, after the failure has been reported from the same local control
// block. What the layer answers stays in *req for the caller.
int request(NvcAssoc *assoc, NvcRequest *req) {
  NvcControl ctl = control_of(assoc);
  if (nvc_request(&ctl, req) == 0) return 0;
  sqli_report_failure(&ctl);
  return -1;
}

// The stream's buffers belonged to the association that ended.
void forget_association(SqliStream *s) {
  // Only the pointers are dropped; nothing is freed here. The two counts go to zero with them, so
  // no room or unread data is claimed for buffers that are gone.
  s->ctl.ascid = nullptr;
  s->send_buffer = s->recv_buffer = nullptr;
  s->send_data = s->send_cur = s->send_mark = nullptr;
  s->recv_data = s->recv_cur = s->recv_start = nullptr;
  s->send_room = s->recv_avail = 0;
}

}  // namespace

// A refused release falls back to an abort in mode 1. The result is -1 even when that abort
// succeeds, since the orderly end did not happen.
int conn_release(NvcAssoc *assoc, EsqlState *state) {
  NvcRequest req = {};
  req.type = NVC_RELEASE;
  if (request(assoc, &req) == 0) return 0;
  conn_abort(assoc, 1, state);
  return -1;
}

int conn_abort(NvcAssoc *assoc, int mode, EsqlState *) {
  NvcRequest req = {};
  req.type = NVC_ABORT;
  // Mode 2 sends no option bits; mode 1, like every other value, sends 0x8000.
  req.args.head.options = mode == 2 ? 0 : ABORTIVE;
  return request(assoc, &req);
}

int conn_interrupt(NvcAssoc *assoc) {
  NvcRequest req = {};
  req.type = NVC_INTERRUPT;
  return request(assoc, &req);
}

// The connection is made current while it is closed, and the earlier one is put back at the end.
// An orderly close (mode 0) returns 0 whatever the exchange did; only an abort can make the result
// -1. Without an association just the local state is cleared.
int conn_close(EsqlConnection *conn, int mode, EsqlState *state) {
  EsqlConnection *earlier = state->conn;
  esql_switch_connection(conn, state);
  SqliStream *s = &conn->stream;
  NvcAssoc *assoc = s->ctl.ascid;
  int result = 0;
  if (assoc != nullptr && mode == 0) {
    if ((conn->version_flags & ESQL_SERVER_6) != 0) {
      // The server's answer to the exit message is read to take it off the stream; its value does
      // not matter.
      sqli_put_short(SQLI_EXIT, s);
      if (sqli_flush(s) == 0) sqli_get_ushort(s);
    }
    conn_release(assoc, state);
    // Has to follow the release: it wipes errors left by the exit exchange, the release or its
    // fallback abort.
    esql_clear_errors(state);
  } else if (assoc != nullptr) {
    result = conn_abort(assoc, mode, state);
  }
  // Done after a failed abort too, so a second close finds no association and sends nothing.
  forget_association(s);
  conn->warn2 = conn->warn4 = conn->warn7 = 0;
  esql_drop_statements(conn);
  esql_switch_connection(earlier, state);
  return result;
}

int conn_disconnect_checked(EsqlConnection *conn, int mode) {
  EsqlState *state = esql_current_connection();
  if (state == nullptr) return -1;
  // Only an orderly disconnect asks whether the connection may be left. A refusal short-circuits
  // conn_close, so the connection then stays open.
  bool ok = mode != 0 || conn_check_leave(conn, -1800, state) == 0;
  ok = ok && conn_close(conn, mode, state) == 0;
  if (ok) return 0;
  if (conn != state->conn) conn_unlock(conn);
  return -1;
}

int conn_server_entry(NvcAssoc *assoc, char **server_name, char **host, char *server_kind,
                      EsqlState *) {
  NvcRequest req = {};
  req.type = NVC_INFO;
  const ServerEntry *entry = nullptr;
  req.args.info.item = SERVER_ENTRY_ITEM;
  req.args.info.value = &entry;
  if (request(assoc, &req) != 0) return -1;
  // The entry must exist and carry exactly one address; 0 or 2 are refused alike, before either
  // output is written.
  if (entry == nullptr || entry->address_count != 1) {
    esql_set_error(ESQL_CONN_ADDRESSES);
    return -1;
  }
  const char *address = entry->address != nullptr ? entry->address : "";
  // The host is the part before the first bar: "alpha|x" gives length 5 and "alpha", while "alpha"
  // without a bar is taken whole.
  const char *bar = std::strchr(address, '|');
  size_t host_len = bar != nullptr ? static_cast<size_t>(bar - address) : std::strlen(address);
  *server_name = cli_text_copy(entry->server != nullptr ? entry->server : "");
  *host = static_cast<char *>(mem_alloc_zero_quiet(host_len + 1));
  // The caller gets both strings or neither: if one allocation fails, the other is given back.
  if (*server_name == nullptr || *host == nullptr) {
    mem_free_and_null(server_name);
    mem_free_and_null(host);
    esql_set_error(ENOMEM);
    return -1;
  }
  // No terminator is copied; it comes from the zeroed block, which is one byte longer than the
  // host.
  std::memcpy(*host, address, host_len);
  *server_kind = esql_server_kind(entry->prefix);
  return 0;
}

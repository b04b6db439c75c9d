/*
 * Sets per-connection and per-record options, interrupts or drops the current connection, and
 * writes two kinds of request parts. The SET entries go through switch_state, which clears the old
 * errors, then change mode bits or record flags and finish by recording the status. The request
 * builders write straight to the current stream and stop at the first put that fails, returning
 * the status.
 */
#include "sqlclient/esql/esql_switches.h"

#include <cstring>

#include "sqlclient/esql/esql_bind.h"
#include "sqlclient/esql/esql_conn_link.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"

namespace {

enum { DISCONNECT_CURRENT = 3, ABORT = 1 };

// A statement record that carries text, or a cursor declared for a
// prepared statement, takes the automatic free for itself.
int autofree_record(EsqlStatement *r) {
  // The record must have text or be a cursor for a prepared statement; a null record gets the same
  // error.
  if (r == nullptr || (r->text == nullptr && (r->flags & STMT_FOR_PREPARED) == 0)) {
    esql_set_error(ESQL_NO_RECORD);
    return esql_sqlcode;
  }
  if ((r->flags & STMT_PREPARED) != 0) {
    esql_set_error(ESQL_ALREADY_PREPARED);
    return esql_sqlcode;
  }
  r->flags |= STMT_AUTOFREE;
  // Both halves of a linked pair carry the flag.
  if (r->partner != nullptr) r->partner->flags |= STMT_AUTOFREE;
  return 0;
}

// The runtime record cleared for a switch; null (-406 set) without one.
EsqlState *switch_state() {
  EsqlState *state = esql_current_connection();
  if (state == nullptr) {
    // Both status variables are set directly here, as there is no runtime record to work with.
    sqlca.sqlcode = esql_sqlcode = ESQL_NO_MEMORY;
    return nullptr;
  }
  esql_clear_errors(state);
  return state;
}

}  // namespace

int esql_set_autofree(int mode, EsqlStatement *record) {
  EsqlState *state = switch_state();
  if (state == nullptr) return ESQL_NO_MEMORY;
  if (mode == ESQL_AUTOFREE_ON || mode == ESQL_AUTOFREE_OFF) {
    const uint8_t on = mode == ESQL_AUTOFREE_ON ? ESQL_MODE_AUTOFREE_ON : ESQL_MODE_AUTOFREE_OFF;
    // Both bits are cleared before one is set, so on and off are never marked together.
    state->mode = static_cast<uint8_t>(
        (state->mode & ~(ESQL_MODE_AUTOFREE_ON | ESQL_MODE_AUTOFREE_OFF)) | on);
  } else if (autofree_record(record) != 0) {
    return esql_sqlcode;
  }
  diag_record_status(state);
  return esql_sqlcode;
}

int esql_set_deferred_prepare(int on) {
  EsqlState *state = switch_state();
  if (state == nullptr) return ESQL_NO_MEMORY;
  // Values other than 0 and 1 leave the mode as it was, though the errors are still cleared.
  if (on == 1)
    state->mode |= ESQL_MODE_DEFERRED_PREPARE;
  else if (on == 0)
    state->mode &= static_cast<uint8_t>(~ESQL_MODE_DEFERRED_PREPARE);
  diag_record_status(state);
  return esql_sqlcode;
}

bool esql_deferred_prepare(const EsqlState *state) {
  return (state->mode & ESQL_MODE_DEFERRED_PREPARE) != 0;
}

int esql_interrupt() {
  EsqlState *state = esql_current_connection();
  if (state == nullptr) return -1;
  esql_clear_errors(state);
  EsqlConnection *conn = esql_current_conn();
  // A connection whose stream has no association yet counts as no connection.
  if (conn == nullptr || conn->stream.ctl.ascid == nullptr) return 1;
  return conn_interrupt(conn->stream.ctl.ascid) == 0 ? 0 : -1;
}

int esql_disconnect_current() {
  esql_disconnect_stmt(DISCONNECT_CURRENT, nullptr, ABORT, 0);
  sqli_set_connected(0);
  return esql_sqlcode;
}

int esql_set_release_at_close(int release) {
  EsqlConnection *conn = esql_current_conn();
  if (conn == nullptr) return 0;
  conn->release_at_close = release;
  return 1;
}

void esql_ansi_warnings_on() {
  EsqlState *state = esql_current_connection();
  if (state == nullptr) return;
  state->ansiwarn_recheck = 0;
  state->ansiwarn_off = 0;
}

void esql_warn(int bits) { esql_apply_warnings(bits); }

// Two names go out as 32, 2, the two string items and a closing 0. A failure midway leaves the
// part already put in the stream.
int esql_put_names(const char *const *names, int count) {
  SqliStream *s = esql_current_stream();
  if (s == nullptr) return -1;
  if (sqli_put_short(SQLI_NAMES, s) != 0 || sqli_put_ushort(uint16_t(count), s) != 0)
    return esql_sqlcode;
  for (int i = 0; i < count; ++i)
    if (sqli_put_string(names[i], static_cast<int>(std::strlen(names[i])), s) != 0)
      return esql_sqlcode;
  return sqli_put_ushort(0, s) == 0 ? 0 : esql_sqlcode;
}

int esql_put_procedure_values(SqlDescriptorArea *area, SqlValue *values, int count) {
  SqliStream *s = esql_current_stream();
  if (s == nullptr) return -1;
  if (sqli_put_short(SQLI_PROCEDURE_VALUES, s) != 0) return esql_sqlcode;
  // An area's own count takes precedence, and `count` is then ignored.
  const int n = area != nullptr ? area->count : count;
  // With no values a zero word alone follows the message code, and the value writer is not called.
  if (n <= 0) return sqli_put_ushort(0, s) == 0 ? 0 : esql_sqlcode;
  const EsqlWriter out = esql_stream_writer();
  return esql_put_values(SQLI_PROCEDURE_VALUES, area, values, count, &out) == 0 ? 0 : esql_sqlcode;
}

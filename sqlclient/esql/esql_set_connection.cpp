// SET CONNECTION: making another connection current, or leaving the
// current one dormant.
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_connlist.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_state.h"

namespace {

// Changes which connection is current, or leaves none current. The request clears the status,
// finds its target, checks that the connection being left may be left, and then switches. The
// target is locked before the current connection is checked and unlocked, so a refusal leaves the
// current one in place with its lock. Names, status and the target's stored warnings are set after
// the switch.
enum { ANSI_WARNING = 0x10 };

// A kind that is neither named nor default yields the current connection, which may be null and
// then gives ESQL_NO_CONNECTION. The caller has already refused unknown kinds.
EsqlConnection *target_of(int kind, const char *name, EsqlState *state) {
  if (kind == ESQL_CONN_NAMED && (name == nullptr || name[0] == '\0')) {
    esql_set_error(ESQL_EMPTY_NAME);
    return nullptr;
  }
  EsqlConnection *conn = kind == ESQL_CONN_NAMED     ? conn_find(name)
                         : kind == ESQL_CONN_DEFAULT ? esql_conn_list()->default_conn
                                                     : state->conn;
  if (conn == nullptr) esql_set_error(ESQL_NO_CONNECTION);
  return conn;
}

int make_dormant(EsqlConnection *conn, EsqlState *state) {
  if (conn != state->conn) {
    esql_set_error(ESQL_NOT_CURRENT);
    return esql_sqlcode;
  }
  // A connection marked concurrent may go dormant without the check for open work.
  if (conn->concurrent == 0 && conn_check_leave(conn, ESQL_TXN_OPEN_LEAVE, state) != 0)
    return esql_sqlcode;
  conn_unlock(conn);
  esql_switch_connection(nullptr, state);
  diag_record_status(state);
  return esql_sqlcode;
}

// The place in the array is the bit number: warn1 and warn7 set give 0x10 | 0x01 | 0x40 = 0x51.
// The 0 in the fifth place holds the position of ANSI_WARNING, which is set regardless.
int warning_bits(const EsqlConnection *conn) {
  const int16_t flags[] = {conn->warn1, conn->warn2, conn->warn3, conn->warn4,
                           0,           conn->warn6, conn->warn7};
  int bits = ANSI_WARNING;
  for (int i = 0; i < 7; ++i)
    if (flags[i] != 0) bits |= 1 << i;
  return bits;
}

}  // namespace

int esql_set_connection(int kind, const char *name, int dormant) {
  EsqlState *state = esql_current_connection();
  if (state == nullptr) return -1;
  if (esql_clear_errors(state) != 0) return esql_sqlcode;
  esql_set_connect_context(state);
  conn_reap_retired();
  if (kind != ESQL_CONN_NAMED && kind != ESQL_CONN_DEFAULT && kind != ESQL_CONN_CURRENT) {
    esql_set_error(ESQL_CONN_ADDRESSES);
    return esql_sqlcode;
  }
  EsqlConnection *target = target_of(kind, name, state);
  if (target == nullptr) return esql_sqlcode;
  if (dormant != 0) return make_dormant(target, state);
  EsqlConnection *current = state->conn;
  // Selecting the connection that is already current takes no second lock and runs no check.
  if (target != current && conn_lock(target) != 0) return esql_sqlcode;
  if (current != nullptr && current != target && current->concurrent == 0 &&
      conn_check_leave(current, ESQL_TXN_OPEN_SWITCH, state) != 0) {
    // Undoes the lock taken above; reaching this point implies that target differs from current.
    conn_unlock(target);
    return esql_sqlcode;
  }
  if (current != nullptr && current != target) conn_unlock(current);
  esql_switch_connection(target, state);
  if (kind == ESQL_CONN_NAMED)
    esql_set_names(target->server_name, target->name, state);
  else
    esql_set_names(nullptr, nullptr, state);
  diag_record_status(state);
  esql_apply_warnings(warning_bits(target));
  return esql_sqlcode;
}

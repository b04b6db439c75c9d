// The runtime record and the routines that clear and set the status.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/values/sqlval_locale.h"

// Keeps the process's status: the code, held both here and in sqlca, the SQLSTATE and the runtime
// record that points to them. esql_current_connection makes the record on first use and checks the
// locale on later calls too. A statement starts with esql_clear_errors. The error setters then
// store the code, add a diagnostics record and derive the SQLSTATE, in that order, because the
// SQLSTATE lookup reads the first record.
int32_t esql_sqlcode = 0;
char esql_sqlstate[ESQL_STATE_SIZE] = "00000";

namespace {

constexpr int kErrmMax = 71;  // sqlerrm's characters before its NUL

EsqlState *runtime_state = nullptr;

// For TLX_AUTOFREE, "1" and "0" each set one bit and clear the other, while anything else leaves
// both alone, so neither may be set. Deferred prepare is cleared first and needs an exact "1".
void read_mode_settings(EsqlState *state) {
  const char *autofree = cli_getenv("TLX_AUTOFREE");
  if (autofree != nullptr && std::strcmp(autofree, "1") == 0)
    state->mode = (state->mode | ESQL_MODE_AUTOFREE_ON) & ~ESQL_MODE_AUTOFREE_OFF;
  else if (autofree != nullptr && std::strcmp(autofree, "0") == 0)
    state->mode = (state->mode | ESQL_MODE_AUTOFREE_OFF) & ~ESQL_MODE_AUTOFREE_ON;
  state->mode &= ~ESQL_MODE_DEFERRED_PREPARE;
  const char *deferred = cli_getenv("TLX_DEFERRED_PREPARE");
  if (deferred != nullptr && std::strcmp(deferred, "1") == 0)
    state->mode |= ESQL_MODE_DEFERRED_PREPARE;
}

EsqlState *create_state() {
  auto *state = static_cast<EsqlState *>(mem_alloc_zero_quiet(sizeof(EsqlState)));
  if (state == nullptr) return nullptr;
  state->ca = &sqlca;
  state->sqlcode = &esql_sqlcode;
  state->sqlstate = esql_sqlstate;
  state->ansiwarn_recheck = 1;
  // Published before the calls below, so that code they reach finds this record through
  // esql_current_connection and does not create a second one.
  runtime_state = state;
  esql_clear_errors(state);
  read_mode_settings(state);
  return state;
}

// The secondary error gets a record of its own after the main one.
void record_secondary(EsqlState *state, int32_t secondary) {
  // diag_record_status is given no code, so the secondary one stands in esql_sqlcode during the
  // call. sqlca.sqlcode keeps the main code throughout.
  const int32_t saved = esql_sqlcode;
  esql_sqlcode = secondary;
  diag_record_status(state);
  esql_sqlcode = saved;
}

void set_code(int32_t code) {
  sqlca.sqlcode = code;
  esql_sqlcode = code;
}

// Requests a batching connection still holds are sent first; an error
// their replies bring stands over the new one.
bool batched_error_stands(EsqlState *state) {
  EsqlConnection *conn = esql_current_conn();
  // While a reply is being read, nothing is flushed: new requests would go out in the middle of
  // that exchange.
  if (conn == nullptr || state->busy) return false;
  return esql_flush_batched(conn) != 0 && esql_sqlcode != 0;
}

}  // namespace

EsqlState *esql_current_connection() {
  EsqlState *state = runtime_state != nullptr ? runtime_state : create_state();
  if (state == nullptr || state->in_check) return state;
  const int not_ready = sqlval_locale_not_ready();
  if (not_ready == 0) return state;
  // esql_set_error fetches the record through this same function. With in_check set, the inner
  // call returns it and the error can be stored, while the outer caller still gets null.
  state->in_check = 1;
  esql_set_error(not_ready);
  state->in_check = 0;
  return nullptr;
}

int esql_clear_errors(EsqlState *state) {
  if (state == nullptr) return -1;
  state->stmt_tail[2] = 0;
  set_code(0);
  sqlca.sqlerrd[1] = 0;
  std::memset(sqlca.sqlwarn, ' ', sizeof sqlca.sqlwarn);
  sqlca.sqlerrm[0] = '\0';
  diag_reset(state);
  // Comes last so that the clearing does not wipe it; a busy runtime thus returns -439 from here,
  // and callers stop on the nonzero result.
  if (state->busy) esql_set_error(-439);
  return esql_sqlcode;
}

void esql_set_error(int32_t code) {
  EsqlState *state = esql_current_connection();
  if (state == nullptr || batched_error_stands(state)) return;
  set_code(code);
  diag_record_status(state);
  esql_set_sqlstate(state);
  // A nonzero sqlerrd[1] is a secondary error already stored for this statement; esql_clear_errors
  // resets it to 0.
  if (sqlca.sqlerrd[1] != 0) record_secondary(state, sqlca.sqlerrd[1]);
}

void esql_set_error_text(int32_t code, int32_t secondary, const char *text) {
  EsqlState *state = esql_current_connection();
  if (state == nullptr) return;
  // The text goes in before the record is made, since the record carries a copy of sqlerrm. A null
  // text leaves the earlier sqlerrm in place.
  if (text != nullptr) {
    std::strncpy(sqlca.sqlerrm, text, kErrmMax);
    sqlca.sqlerrm[kErrmMax] = '\0';
  }
  set_code(code);
  diag_record_status(state);
  esql_set_sqlstate(state);
  sqlca.sqlerrd[1] = static_cast<int16_t>(secondary);
  if (secondary != 0) record_secondary(state, secondary);
}

void esql_set_error_plain(int32_t code, EsqlState *) {
  set_code(code);
  std::strcpy(esql_sqlstate, "QD000");
}

void esql_set_db_context(EsqlState *state) {
  if (state != nullptr) state->mode |= ESQL_MODE_DB_CONTEXT;
}

void esql_set_connect_context(EsqlState *state) {
  if (state != nullptr) state->connect_context = 1;
}

// Null names are stored as empty ones. Longer names are cut to 255 characters, and the NUL is
// written explicitly because strncpy adds none when the text fills its limit.
void esql_set_names(const char *server, const char *connection, EsqlState *state) {
  if (state == nullptr) return;
  std::strncpy(state->server_name, server != nullptr ? server : "", ESQL_NAME_MAX - 1);
  state->server_name[ESQL_NAME_MAX - 1] = '\0';
  std::strncpy(state->connection_name, connection != nullptr ? connection : "", ESQL_NAME_MAX - 1);
  state->connection_name[ESQL_NAME_MAX - 1] = '\0';
}

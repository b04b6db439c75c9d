// The diagnostics records of the current statement: the status and the
// warnings it collects, in the order GET DIAGNOSTICS reads them back.
#include <algorithm>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/esql/esql_state.h"

namespace {

constexpr int32_t kGrowth = 8;

// Warning kinds of esql_add_warning, by kind number.
struct WarningKind {
  int kind;
  const char *state;
};
const WarningKind kWarningKinds[] = {{1, "01004"}, {3, "01I09"}, {4, "01I07"}, {5, "01I08"}};

// The reply's warning bits: the SQLSTATE in a database context, outside it.
struct WarningBit {
  int bit;
  const char *in_db;
  const char *plain;
};
const WarningBit kWarningBits[] = {
    {0x01, "01I01", "01006"}, {0x02, "01I03", "01003"}, {0x04, "01I04", "01007"},
    {0x08, "01I05", "01I05"}, {0x10, "01I06", "01I06"}, {0x20, "01I10", "01I11"},
};

void copy_field(char *out, const char *text) {
  cli_field_copy(text, out, ESQL_NAME_MAX - 1);
  out[ESQL_NAME_MAX - 1] = '\0';
}

void set_names(DiagRecord *record, const EsqlState *state) {
  copy_field(record->server, state->server_name);
  copy_field(record->connection, state->connection_name);
}

void set_state(DiagRecord *record, const char *sqlstate) {
  std::strncpy(record->state, sqlstate, sizeof record->state - 1);
  record->state[sizeof record->state - 1] = '\0';
}

DiagArea *new_area(const DiagArea *old, int32_t old_capacity, int32_t capacity) {
  const size_t size = sizeof(DiagArea) + sizeof(DiagRecord) * static_cast<size_t>(capacity);
  auto *area = static_cast<DiagArea *>(mem_alloc_zero_quiet(size));
  if (area == nullptr) return nullptr;
  area->items = reinterpret_cast<DiagRecord *>(area + 1);
  if (old != nullptr) {
    area->count = old->count;
    std::memcpy(area->items, old->items, sizeof(DiagRecord) * static_cast<size_t>(old_capacity));
  }
  return area;
}

// Room for one more record; false (with -406 set) when memory fails.
bool make_room(EsqlState *state) {
  if (state->diag == nullptr) return false;
  if (state->diag->count < state->diag_capacity) return true;
  // Doubling: a statement that gathers many records copies each a few
  // times only.
  const int32_t capacity = state->diag_capacity + std::max(kGrowth, state->diag_capacity);
  DiagArea *grown = new_area(state->diag, state->diag_capacity, capacity);
  if (grown == nullptr) {
    esql_set_error_plain(-406, state);
    return false;
  }
  mem_free_and_null(&state->diag);
  state->diag = grown;
  state->diag_capacity = capacity;
  return true;
}

// Records that may hold a state: those in use, and record 1 when a
// warning waits there for the statement's status.
int32_t records_with_state(const DiagArea *area) { return area->count > 0 ? area->count : 1; }

DiagRecord *append(EsqlState *state) {
  DiagRecord *record = &state->diag->items[state->diag->count++];
  set_names(record, state);
  return record;
}

}  // namespace

void diag_reset(EsqlState *state) {
  std::strcpy(esql_sqlstate, "00000");
  state->mode &= static_cast<uint8_t>(~ESQL_MODE_DB_CONTEXT);
  state->connect_context = 0;
  if (state->diag == nullptr) {
    state->diag = new_area(nullptr, 0, kGrowth);
    if (state->diag == nullptr) {
      esql_set_error_plain(-406, state);
      return;
    }
    state->diag_capacity = kGrowth;
  }
  // Record 1 is emptied even when not in use: a warning may wait there.
  for (int32_t i = 0; i < records_with_state(state->diag); ++i) {
    state->diag->items[i].state[0] = '\0';
    state->diag->items[i].text[0] = '\0';
  }
  state->diag->count = 0;
}

int diag_record_status(EsqlState *state) {
  if (state == nullptr || !make_room(state)) return -1;
  DiagArea *area = state->diag;
  if (esql_sqlcode == 0 && area->count > 0) {
    for (int32_t i = 0; i < area->count; ++i) set_names(&area->items[i], state);
    return 0;
  }
  DiagRecord *record;
  if (esql_sqlcode != 0 && std::strncmp(area->items[0].state, "01", 2) == 0) {
    // An error replaces the warnings gathered so far.
    area->count = 0;
    record = append(state);
    set_state(record, "00000");
  } else if (esql_sqlcode != 0 && area->count > 0 && area->items[area->count - 1].code == 0) {
    record = &area->items[area->count - 1];
    set_names(record, state);
  } else {
    record = append(state);
  }
  record->code = esql_sqlcode;
  copy_field(record->text, sqlca.sqlerrm);
  return 0;
}

int diag_add_warning(const char *sqlstate, EsqlState *state) {
  if (state == nullptr || !make_room(state)) return -1;
  DiagArea *area = state->diag;
  for (int32_t i = 0; i < records_with_state(area); ++i)
    if (std::strcmp(area->items[i].state, sqlstate) == 0) return 0;
  DiagRecord *record;
  if (esql_sqlcode == 0 && std::strcmp(esql_sqlstate, "00000") == 0) {
    // The first warning waits in record 1 for the statement's status.
    std::strcpy(esql_sqlstate, sqlstate);
    record = &area->items[0];
    set_names(record, state);
  } else {
    // A warning waiting in record 1 is counted before another follows it.
    if (area->count == 0 && area->items[0].state[0] != '\0') area->count = 1;
    record = append(state);
    record->text[0] = '\0';
  }
  record->code = 0;
  set_state(record, sqlstate);
  return 0;
}

int esql_add_warning(int kind) {
  EsqlState *state = esql_current_connection();
  if (state == nullptr) return -1;
  for (const WarningKind &w : kWarningKinds)
    if (w.kind == kind) return diag_add_warning(w.state, state);
  return 0;
}

void esql_warnings_from_flags(int flags, EsqlState *state) {
  if (state == nullptr) return;
  const bool in_db = (state->mode & ESQL_MODE_DB_CONTEXT) != 0 || state->connect_context != 0;
  for (const WarningBit &w : kWarningBits)
    if ((flags & w.bit) != 0) diag_add_warning(in_db ? w.in_db : w.plain, state);
}

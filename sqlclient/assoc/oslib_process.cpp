/*
 * Holds the client's one process record, made on first use, with a settable word and a reusable
 * work buffer in it. cli_session_globals is the way to it and gives null while the locale is not
 * ready or memory is lacking, so callers must expect null.
 */
#include "sqlclient/assoc/oslib_process.h"

#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/esql/sqli_trace.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

CliProcess *process_record = nullptr;

enum { WORK_STEP = 128 };

CliProcess *process_create() {
  auto *record = static_cast<CliProcess *>(mem_alloc_zero_quiet(sizeof(CliProcess)));
  if (record == nullptr) return nullptr;
  record->trace[1] = -1;
  record->trace[2] = -1;
  record->app_word = -1;
  record->second_word = -1;
  // The tables are copied as they stand now; build_tables renews these copies after a locale
  // change.
  std::memcpy(record->ctype, cli_ctype, sizeof record->ctype);
  std::memcpy(record->lower, cli_lower_table, sizeof record->lower);
  std::memcpy(record->upper, cli_upper_table, sizeof record->upper);
  return record;
}

}  // namespace

CliProcess *cli_session_globals() {
  if (sqlval_locale_not_ready() != 0) return nullptr;
  if (process_record == nullptr) {
    process_record = process_create();
    // The trace takes the new record as the current one.
    if (process_record != nullptr) sqli_trace_init();
  }
  return process_record;
}

// This does not create the record, so 0 may also mean there is none yet.
int cli_session_flag() { return process_record != nullptr ? process_record->status : 0; }

void cli_process_set_word(int value) {
  CliProcess *record = cli_session_globals();
  if (record != nullptr) record->app_word = value;
}

int cli_process_get_word() {
  CliProcess *record = cli_session_globals();
  return record != nullptr ? record->app_word : -1;
}

char *cli_work_buffer(int n) {
  CliProcess *record = cli_session_globals();
  if (record == nullptr) return nullptr;
  // A reused buffer keeps its old contents, while a larger request frees it and ends earlier
  // pointers.
  if (record->work_buf != nullptr && record->work_size >= n) return record->work_buf;
  mem_free_and_null(&record->work_buf);
  record->work_size = 0;
  // Rounds up to whole steps: 1 gives 128, 129 gives 256.
  int size = n <= 0 ? WORK_STEP : (n + WORK_STEP - 1) / WORK_STEP * WORK_STEP;
  record->work_buf = static_cast<char *>(mem_alloc_zero_quiet(static_cast<size_t>(size)));
  if (record->work_buf != nullptr) record->work_size = size;
  return record->work_buf;
}

// The rows of bench/db_fetch_rows.h fetched by the script's database
// statement into cells, through the ODBC back end on SQLite and on
// PostgreSQL, each side by side with the database's own command-line
// tool writing the same rows as CSV. The time is the fetch's (cursor,
// open, fetch into cells) without connecting; the counters give the best
// of five trials in wall and CPU time, ours and the tool's, and their
// ratios. The memory counters are the first trial's, on a fresh sheet:
// the resident memory before it, its peak growth, what the fetched cells
// cost the sheet itself (its cell storage and long texts) and how many
// times that cost the growth is.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_db_session.h"
#include "bench/db_fetch_rows.h"
#include "bench/script_document.h"
#include "bench/workload_entry.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "shell/foundation_hooks.h"

namespace {

// What the document's cells cost the sheet: its cell storage and the
// blocks of its long texts, in MB of 2^20 bytes.
double sheet_mb(const WorksheetDocument *document) {
  size_t bytes = cell_storage_bytes(document);
  for (int p = 0; p < document->sheet_count; p++) {
    const SheetRecord &sheet = document->sheets[p];
    for (int r = 0; r <= sheet.last_row; r++) {
      RowVector *row = sheet.rows[r];
      if (row == nullptr) continue;
      for (int c = row->first; c <= row->last; c++) {
        const CellSlot *slot = row_slot(row, c);
        if (cell_kind(slot->state) == CELL_LONG_TEXT) bytes += slot->value.long_text[0] + 1u;
      }
    }
  }
  return static_cast<double>(bytes) / 1048576.0;
}

// The rows run past the sheet's 32,768: they go into blocks of that many
// side by side, each FETCH starting where the one before stopped.
const char *const kIntoBlocks =
    "SQL FETCH ALL FROM \"k\" INTO A1..J32768; SQL FETCH ALL FROM \"k\" INTO K1..T32768; "
    "SQL FETCH ALL FROM \"k\" INTO U1..AD32768; SQL FETCH ALL FROM \"k\" INTO AE1..AN32768";

// Connects by the source's connection (the benchmarks' shared session
// let go), then each iteration fetches the rows into cells and runs the
// tool's command line.
void fetch_against(benchmark::State &state, const DbFetchSource &source) {
  if (!workload_commands_loaded()) return state.SkipWithError("no commands file");
  shell_install_foundation_hooks();
  bench_db_release();
  ScriptDocument script;
  if (!script_document_run("SQL BACKEND 2; SQL DRIVER \"" + source.connection + "\""))
    return state.SkipWithError("no connection");
  const std::string fetch = std::string("SQL CURSOR \"k\" AS \"") + db_fetch_select +
                            "\"; SQL OPEN \"k\"; " + kIntoBlocks;
  DbFetchCost ours, peer, peer_start;
  DbFetchMemory memory;
  for (auto _ : state) {
    db_fetch_memory_begin(&memory);
    const DbFetchWatch watch = db_fetch_watch(false, source.server);
    const bool fetched = script_document_run(fetch);
    db_fetch_keep_best(watch, &ours);
    state.PauseTiming();
    db_fetch_memory_end(&memory);
    script_document_run("SQL FREE \"k\"");
    if (!fetched || !db_fetch_run_peer(source.peer, source.server, &peer) ||
        !db_fetch_run_peer(source.peer_empty, source.server, &peer_start))
      state.SkipWithError("a fetch failed");
    state.ResumeTiming();
  }
  const double cells_mb = sheet_mb(script.doc);
  script_document_run("SQL DISCONNECT");
  db_fetch_report(state, ours, peer, peer_start);
  const double growth_mb = memory.peak_mb - memory.before_mb;
  state.counters["before_MB"] = memory.before_mb;
  state.counters["growth_MB"] = growth_mb;
  state.counters["sheet_MB"] = cells_mb;
  state.counters["growth/sheet"] = cells_mb > 0 ? growth_mb / cells_mb : 0;
}

void BM_SqliteRowsIntoCellsAgainstSqlite3Csv(benchmark::State &state) {
  DbFetchSource source;
  if (db_fetch_sqlite(state, &source)) fetch_against(state, source);
}

void BM_PostgresRowsIntoCellsAgainstPsqlCopy(benchmark::State &state) {
  DbFetchSource source;
  if (db_fetch_postgres(state, &source)) fetch_against(state, source);
}

BENCHMARK(BM_SqliteRowsIntoCellsAgainstSqlite3Csv)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_PostgresRowsIntoCellsAgainstPsqlCopy)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

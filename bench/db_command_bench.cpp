// The database statement from scripts, and large objects and the catalog
// through the entry layer, on the SQLite benchmark database: 32,768 rows
// into an array at once, 1,000,000 in counted fetches of 32,768, 32,768
// into cells against `sqlite3 -csv` with ssconvert importing its CSV;
// 50 MB BLOB and TEXT values into memory and a file against sqlite3's
// writefile(); the tables and columns of a 500-table catalog.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/script_document.h"
#include "bench/sqlite_bench_db.h"
#include "bench/workload_entry.h"
#include "db/db_backend.h"
#include "db/db_stmt.h"
#include "shell/foundation_hooks.h"

namespace {

// Each benchmark body asks this first and returns on false, with the reason already set in the
// state. SkipWithError returns nothing, so the comma supplies the false. The hooks go in only
// after both checks pass.
bool ready(benchmark::State &state) {
  if (!workload_commands_loaded()) return state.SkipWithError("no commands file"), false;
  if (!sqlite_bench_prepare()) return state.SkipWithError("no SQLite ODBC driver"), false;
  shell_install_foundation_hooks();
  return true;
}

// Takes the rows of one iteration; the framework divides the total by the elapsed time, which is
// wall time under UseRealTime.
void rows_per_second(benchmark::State &state, double rows) {
  state.counters["rows/s"] = benchmark::Counter(rows * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

// Opens cursor k on `select`, runs `fetch`, frees the cursor.
void fetch_once(benchmark::State &state, const char *select, const std::string &fetch) {
  if (!ready(state)) return;
  ScriptDocument script;
  for (auto _ : state) {
    // The cursor is freed inside the loop, so its cost is timed, and the next iteration can
    // declare "k" again.
    if (!script_document_run(std::string("SQL CURSOR \"k\" AS \"") + select +
                             "\"; SQL OPEN \"k\"; " + fetch) ||
        !script_document_run("SQL FREE \"k\"")) {
      state.SkipWithError("the statement failed");
    }
  }
  rows_per_second(state, kBenchRows);
}

void BM_SqlFetchAllIntoArray(benchmark::State &state) {
  fetch_once(state, "SELECT * FROM t", "DECLARE a; SQL FETCH ALL FROM \"k\" INTO a");
}

void BM_SqlFetchIntoCells(benchmark::State &state) {
  // Ten columns, A to J, by 32,768 rows: 327,680 cells.
  fetch_once(state, "SELECT * FROM t", "SQL FETCH ALL FROM \"k\" INTO A1..J32768");
}

void BM_SqlMillionRowsInCountedFetches(benchmark::State &state) {
  if (!ready(state)) return;
  ScriptDocument script;
  for (auto _ : state) {
    script_document_run("SQL CURSOR \"k\" AS \"SELECT * FROM m\"; SQL OPEN \"k\"");
    // Status 0 means more rows may follow, and the loop ends on anything else. Only 100, the ODBC
    // code for no more data, is a proper end. A million rows need 31 fetches, 30 full ones and a
    // last one of 16,960.
    do {
      script_document_run("DECLARE a; SQL FETCH ROWS 32768 FROM \"k\" INTO a");
    } while (db_entry.last_status == 0);
    if (db_entry.last_status != 100) state.SkipWithError("the fetch failed");
    script_document_run("SQL FREE \"k\"");
  }
  rows_per_second(state, kBenchMillionRows);
}

// The peers: the shell writes the CSV, ssconvert imports it into a workbook.
void BM_Sqlite3CsvThenSsconvert(benchmark::State &state) {
  if (!ready(state)) return;
  const std::string csv = sqlite_bench_dir() + "/t.csv";
  const std::string book = sqlite_bench_dir() + "/t.gnumeric";
  for (auto _ : state) {
    // The && starts ssconvert only after the CSV is written. The time includes starting both
    // programs, and each iteration writes the same two files.
    if (!sqlite_bench_shell("sqlite3 -csv '" + sqlite_bench_database() + "' 'SELECT * FROM t' > '" +
                            csv + "' && ssconvert '" + csv + "' '" + book + "' 2>/dev/null")) {
      state.SkipWithError("a peer failed");
    }
  }
  rows_per_second(state, kBenchRows);
}

// One large object fetched: into memory (the buffer the cursor grows) or
// into `file`.
void fetch_lob(benchmark::State &state, const char *select, const char *column, int16_t type,
               const std::string &file) {
  if (!ready(state)) return;
  // The bind call gets a writable pointer into this copy, so the copy is made outside the loop and
  // outlives every statement bound to it.
  std::string path = file;
  for (auto _ : state) {
    DbStmtHandle *h = nullptr;
    db_stmt_new(&h);
    db_stmt_prepare(h, select);
    // All columns are bound first, and the bind by name then redirects the one column to the file.
    // With an empty path that second bind is skipped, so column and type have no effect on a fetch
    // into memory.
    db_stmt_bind_all(h, 1);
    if (!path.empty()) db_stmt_bind_by_name(h, column, type, path.data(), -1, 0);
    db_stmt_open(h, 0, nullptr);
    if (db_stmt_fetch(h, 1, 0) != 0) state.SkipWithError("no large object");
    db_stmt_free(h);
  }
  // MB here is 10^6 bytes, unlike the 2^20 of the memory counters in the cell fetch benchmark.
  state.counters["MB/s"] = benchmark::Counter(
      kBenchLobBytes / 1e6 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_OdbcBlobIntoMemory(benchmark::State &state) {
  // The empty file name is what selects the fetch into memory.
  fetch_lob(state, "SELECT data FROM big", "data", DB_VALUE_LONG_BINARY, "");
}

void BM_OdbcTextIntoMemory(benchmark::State &state) {
  fetch_lob(state, "SELECT body FROM bigtext", "body", DB_VALUE_LONG_TEXT, "");
}

void BM_OdbcTextIntoFile(benchmark::State &state) {
  fetch_lob(state, "SELECT body FROM bigtext", "body", DB_VALUE_TEXT_FILE,
            sqlite_bench_dir() + "/text.out");
}

void BM_Sqlite3WritefileText(benchmark::State &state) {
  if (!ready(state)) return;
  const std::string file = sqlite_bench_dir() + "/text.peer";
  for (auto _ : state) {
    // writefile() is a function of the sqlite3 shell, not of the library. It returns the number of
    // bytes written, which the shell would print, hence /dev/null. The SQL stands in double quotes
    // so that the file name can keep its single quotes.
    sqlite_bench_shell("sqlite3 '" + sqlite_bench_database() + "' \"SELECT writefile('" + file +
                       "', body) FROM bigtext\" >/dev/null");
  }
  state.counters["MB/s"] = benchmark::Counter(
      kBenchLobBytes / 1e6 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A catalog query's rows all fetched; the rows counted.
void fetch_catalog(benchmark::State &state, bool columns) {
  if (!ready(state)) return;
  // Lives outside the loop because the last iteration's count serves both the check and the rate;
  // each iteration restarts it at 0.
  int rows = 0;
  for (auto _ : state) {
    DbStmtHandle *h = nullptr;
    db_stmt_new(&h);
    // Only a negative result counts as failure here.
    if ((columns ? db_columns(h, nullptr, nullptr) : db_tables(h, nullptr, nullptr)) < 0) {
      state.SkipWithError("the catalog query failed");
    }
    db_stmt_declare(h, "cat", 0, 0);
    db_stmt_bind_all(h, 1);
    db_stmt_open(h, 0, nullptr);
    // Fetches one row at a time and stops at any nonzero status, an error as well as the end.
    for (rows = 0; db_stmt_fetch(h, 1, 0) == 0;) rows++;
    db_stmt_free(h);
  }
  // Catches a fetch that stopped early. The same bound serves both queries, since a table has at
  // least one column and so the column list is no shorter than the table list.
  if (rows < kBenchCatalogTables) state.SkipWithError("short catalog");
  rows_per_second(state, rows);
}

void BM_CatalogTables(benchmark::State &state) { fetch_catalog(state, false); }
void BM_CatalogColumns(benchmark::State &state) { fetch_catalog(state, true); }

// Wall time is used throughout because the peers work in child processes, whose CPU time is not in
// this process's own; only the clock compares both sides.
BENCHMARK(BM_SqlFetchAllIntoArray)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqlFetchIntoCells)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3CsvThenSsconvert)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqlMillionRowsInCountedFetches)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OdbcBlobIntoMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OdbcTextIntoMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OdbcTextIntoFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3WritefileText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CatalogTables)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CatalogColumns)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

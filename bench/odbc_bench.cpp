// Rows and large objects from SQLite through the ODBC back end (iODBC and
// the SQLite driver), side by side with the sqlite3 shell doing the same:
// 32,768 rows of 10 columns fetched into bound columns against
// `sqlite3 -csv`, and a 50 MB BLOB into a file against sqlite3's
// writefile(). The peers run as programs of their own, so every rate is
// of real time.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/sqlite_bench_db.h"
#include "db/db_stmt.h"

namespace {

void BM_OdbcRowsIntoColumns(benchmark::State &state) {
  if (!sqlite_bench_prepare()) return state.SkipWithError("no SQLite ODBC driver");
  for (auto _ : state) {
    DbStmtHandle *h = nullptr;
    db_stmt_new(&h);
    db_stmt_prepare(h, "SELECT * FROM t");
    db_stmt_bind_all(h, 1);
    db_stmt_open(h, 0, nullptr);
    int rows = 0;
    while (db_stmt_fetch(h, 1, 0) == 0) rows++;
    if (rows != kBenchRows) state.SkipWithError("short read");
    db_stmt_free(h);
  }
  state.counters["rows/s"] = benchmark::Counter(
      static_cast<double>(kBenchRows) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_Sqlite3CsvRows(benchmark::State &state) {
  if (!sqlite_bench_prepare()) return state.SkipWithError("no SQLite ODBC driver");
  for (auto _ : state)
    sqlite_bench_shell("sqlite3 -csv '" + sqlite_bench_database() +
                       "' 'SELECT * FROM t' > /dev/null");
  state.counters["rows/s"] = benchmark::Counter(
      static_cast<double>(kBenchRows) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_OdbcBlobIntoFile(benchmark::State &state) {
  if (!sqlite_bench_prepare()) return state.SkipWithError("no SQLite ODBC driver");
  std::string file = sqlite_bench_dir() + "/blob.out";
  for (auto _ : state) {
    DbStmtHandle *h = nullptr;
    db_stmt_new(&h);
    db_stmt_prepare(h, "SELECT data FROM big");
    db_stmt_bind_by_name(h, "data", DB_VALUE_BINARY_FILE, file.data(), -1, 0);
    db_stmt_open(h, 0, nullptr);
    if (db_stmt_fetch(h, 1, 0) != 0) state.SkipWithError("no blob");
    db_stmt_free(h);
  }
  state.counters["MB/s"] =
      benchmark::Counter(kBenchLobBytes / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_Sqlite3WritefileBlob(benchmark::State &state) {
  if (!sqlite_bench_prepare()) return state.SkipWithError("no SQLite ODBC driver");
  std::string file = sqlite_bench_dir() + "/blob.peer";
  for (auto _ : state) {
    sqlite_bench_shell("sqlite3 '" + sqlite_bench_database() + "' \"SELECT writefile('" + file +
                       "', data) FROM big\" >/dev/null");
  }
  state.counters["MB/s"] =
      benchmark::Counter(kBenchLobBytes / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_OdbcRowsIntoColumns)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3CsvRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OdbcBlobIntoFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3WritefileBlob)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

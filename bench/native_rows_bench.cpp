// Rows of the SQLite file of native_bench_db.h into cells by the script's
// database statements: 32,768 rows of 10 columns (the sheet's limit;
// 2,048 in a short run) through the native back end to the stand-in over
// TCP and over two pipes, with the client's fetch buffer of 4,096 and of
// 32,767 bytes (FET_BUF_SIZE); through the ODBC back end with SQLite's
// driver on the same file; and `sqlite3 -csv` writing the rows for
// ssconvert to import. Each reports rows/s and its time against the
// native back end's over TCP with the 4,096-byte buffer (x_first).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/native_bench_db.h"
#include "bench/native_road.h"
#include "bench/script_document.h"
#include "bench/sqlite_bench_db.h"
#include "bench/workload_entry.h"
#include "shell/foundation_hooks.h"
#include "sqlclient/assoc/oslib_env.h"

namespace {

constexpr const char *kRatioName = "rows into cells";

// The client's fetch buffer for the cursors opened from now on; 0 leaves
// the client's own size.
struct FetchBufferSize {
  explicit FetchBufferSize(long bytes) {
    if (bytes > 0) setenv("FET_BUF_SIZE", std::to_string(bytes).c_str(), 1);
    cli_env_release();
  }
  ~FetchBufferSize() {
    unsetenv("FET_BUF_SIZE");
    cli_env_release();
  }
};

void report(benchmark::State &state, int rows, std::chrono::steady_clock::time_point start) {
  native_road_ratio(state, kRatioName, start);
  state.counters["rows/s"] = benchmark::Counter(rows * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

void rows_into_cells(benchmark::State &state, NativeRoadKind kind) {
  if (!workload_commands_loaded()) return state.SkipWithError("no commands file");
  shell_install_foundation_hooks();
  FetchBufferSize buffer(state.range(0));
  NativeRoad road(kind, state);
  if (!road.open()) return;
  ScriptDocument script;
  const int rows = native_bench_sizes().rows;
  const std::string n = std::to_string(rows);
  const std::string fetch = "SQL CURSOR \"k\" AS \"SELECT * FROM t WHERE a <= " + n +
                            "\"; SQL OPEN \"k\"; SQL FETCH ALL FROM \"k\" INTO A1..J" + n;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (!script_document_run(fetch) || !script_document_run("SQL FREE \"k\"")) {
      state.SkipWithError("the statement failed");
      return;
    }
  }
  report(state, rows, start);
}

void BM_NativeRowsIntoCellsTcp(benchmark::State &state) { rows_into_cells(state, NATIVE_ROAD_TCP); }
void BM_NativeRowsIntoCellsPipes(benchmark::State &state) {
  rows_into_cells(state, NATIVE_ROAD_PIPES);
}
void BM_NativeRowsIntoCellsOdbc(benchmark::State &state) {
  rows_into_cells(state, NATIVE_ROAD_ODBC);
}

// The peers: the shell writes the CSV, ssconvert imports it into a workbook.
void BM_NativeRowsSqlite3CsvThenSsconvert(benchmark::State &state) {
  for (const char *program : {"sqlite3", "ssconvert"}) {
    if (!sqlite_bench_shell(std::string("command -v ") + program + " >/dev/null")) {
      const std::string why = std::string(program) + " is not installed";
      return state.SkipWithError(why.c_str());
    }
  }
  if (!native_bench_prepare()) return state.SkipWithError("no benchmark database");
  const int rows = native_bench_sizes().rows;
  const std::string csv = native_bench_dir() + "/t.csv";
  const std::string book = native_bench_dir() + "/t.gnumeric";
  const std::string line = "sqlite3 -csv '" + native_bench_database() +
                           "' 'SELECT * FROM t WHERE a <= " + std::to_string(rows) + "' > '" + csv +
                           "' && ssconvert '" + csv + "' '" + book + "' 2>/dev/null";
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (!sqlite_bench_shell(line)) {
      state.SkipWithError("a peer failed");
      return;
    }
  }
  report(state, rows, start);
}

// The argument is FET_BUF_SIZE; 0 for the back end that has none. One
// pass each: a pass is a whole fetch.
BENCHMARK(BM_NativeRowsIntoCellsTcp)
    ->Arg(4096)
    ->Arg(32767)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_NativeRowsIntoCellsPipes)
    ->Arg(4096)
    ->Arg(32767)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_NativeRowsIntoCellsOdbc)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_NativeRowsSqlite3CsvThenSsconvert)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

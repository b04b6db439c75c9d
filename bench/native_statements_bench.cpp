// One-row statements on the SQLite file of native_bench_db.h, each a text
// of its own as a script's statement is: SELECT of one row by key
// (prepared, opened, fetched and freed) and INSERT of one row (run
// directly), 10,000 of each (100 in a short run), through the native back
// end to the stand-in over TCP and over two pipes and through the ODBC
// back end with SQLite's driver. The time per item is the time of one
// statement; the anchor on a real server is esql_trip_bench.cpp's
// `pgbench -S -c1`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/native_bench_db.h"
#include "bench/native_road.h"
#include "db/db_backend.h"
#include "db/db_stmt.h"

namespace {

// Selects row `key` of t through a cursor of its own: true when exactly
// that row came.
bool select_row(benchmark::State &state, int key) {
  DbStmtHandle *h = nullptr;
  if (db_stmt_new(&h) != 0) return false;
  const std::string sql = "SELECT a, b, c FROM t WHERE a = " + std::to_string(key);
  bool ok = db_stmt_prepare(h, sql.c_str()) >= 0 && db_stmt_declare(h, "one", 0, 0) >= 0 &&
            db_stmt_bind_all(h, 1) >= 0 && db_stmt_open(h, 0, nullptr) >= 0 &&
            db_stmt_fetch(h, 1, 0) == 0 && db_stmt_fetch(h, 1, 0) == 100;
  if (!ok) native_road_fail(state, "the select failed", h);
  db_stmt_free(h);
  return ok;
}

bool insert_row(benchmark::State &state, int key) {
  const std::string n = std::to_string(key);
  const std::string sql = "INSERT INTO ins VALUES (" + n + ", " + n + ".5, 'row " + n + "', " +
                          std::to_string(key % 1000) + ", " + n + ".25, 'text', 1, 2.5, 'abc', 7)";
  if (db_execute_text(sql.c_str(), 0, nullptr) >= 0) return true;
  native_road_fail(state, "the insert failed", nullptr);
  return false;
}

void statements(benchmark::State &state, NativeRoadKind kind, bool (*one)(benchmark::State &, int),
                const char *ratio) {
  NativeRoad road(kind, state);
  if (!road.open()) return;
  if (one == insert_row && db_execute_text("DELETE FROM ins", 0, nullptr) < 0)
    return state.SkipWithError("the table could not be emptied");
  const int rows = native_bench_sizes().rows;
  int key = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (!one(state, key % rows + 1)) return;
    ++key;
  }
  native_road_ratio(state, ratio, start);
  state.SetItemsProcessed(state.iterations());
}

void BM_NativeSelectTcp(benchmark::State &state) {
  statements(state, NATIVE_ROAD_TCP, select_row, "select");
}
void BM_NativeSelectPipes(benchmark::State &state) {
  statements(state, NATIVE_ROAD_PIPES, select_row, "select");
}
void BM_NativeSelectOdbc(benchmark::State &state) {
  statements(state, NATIVE_ROAD_ODBC, select_row, "select");
}
void BM_NativeInsertTcp(benchmark::State &state) {
  statements(state, NATIVE_ROAD_TCP, insert_row, "insert");
}
void BM_NativeInsertPipes(benchmark::State &state) {
  statements(state, NATIVE_ROAD_PIPES, insert_row, "insert");
}
void BM_NativeInsertOdbc(benchmark::State &state) {
  statements(state, NATIVE_ROAD_ODBC, insert_row, "insert");
}

const int kStatements = native_bench_sizes().statements;
BENCHMARK(BM_NativeSelectTcp)
    ->Iterations(kStatements)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_NativeSelectPipes)
    ->Iterations(kStatements)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_NativeSelectOdbc)
    ->Iterations(kStatements)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_NativeInsertTcp)
    ->Iterations(kStatements)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_NativeInsertPipes)
    ->Iterations(kStatements)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_NativeInsertOdbc)
    ->Iterations(kStatements)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

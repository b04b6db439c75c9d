// The catalog of the 500 tables of native_bench_db.h (one in a short run):
// the tables and the columns results, all rows fetched, built by the
// native back end from queries to the stand-in's system catalog (a query
// per table for the columns) over TCP and over two pipes, against the
// ODBC back end's SQLTables and SQLColumns with SQLite's driver on the
// same file. Reports rows/s and the time against the native back end's
// over TCP (x_first).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/native_bench_db.h"
#include "bench/native_road.h"
#include "db/db_stmt.h"

namespace {

// The rows of the catalog result, -1 when the query failed.
int catalog_rows(benchmark::State &state, bool columns, const char *pattern) {
  DbStmtHandle *h = nullptr;
  if (db_stmt_new(&h) != 0) return -1;
  int rows = -1;
  if ((columns ? db_columns(h, nullptr, pattern) : db_tables(h, nullptr, pattern)) >= 0 &&
      db_stmt_declare(h, "cat", 0, 0) >= 0 && db_stmt_bind_all(h, 1) >= 0 &&
      db_stmt_open(h, 0, nullptr) >= 0) {
    for (rows = 0; db_stmt_fetch(h, 1, 0) == 0;) rows++;
  }
  if (rows < 0) native_road_fail(state, "the catalog query failed", h);
  db_stmt_free(h);
  return rows;
}

void catalog(benchmark::State &state, NativeRoadKind kind, bool columns) {
  NativeRoad road(kind, state);
  if (!road.open()) return;
  const NativeBenchSizes sizes = native_bench_sizes();
  // Five columns a table; the tables' result may hold system tables too.
  const int least = columns ? 5 * sizes.tables : sizes.tables;
  int rows = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    rows = catalog_rows(state, columns, sizes.pattern);
    if (rows < least) {
      if (rows >= 0) state.SkipWithError("short catalog");
      return;
    }
  }
  native_road_ratio(state, columns ? "columns" : "tables", start);
  state.counters["rows"] = rows;
  state.counters["rows/s"] = benchmark::Counter(rows * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

void BM_NativeCatalogTablesTcp(benchmark::State &state) { catalog(state, NATIVE_ROAD_TCP, false); }
void BM_NativeCatalogTablesPipes(benchmark::State &state) {
  catalog(state, NATIVE_ROAD_PIPES, false);
}
void BM_NativeCatalogTablesOdbc(benchmark::State &state) {
  catalog(state, NATIVE_ROAD_ODBC, false);
}
void BM_NativeCatalogColumnsTcp(benchmark::State &state) { catalog(state, NATIVE_ROAD_TCP, true); }
void BM_NativeCatalogColumnsPipes(benchmark::State &state) {
  catalog(state, NATIVE_ROAD_PIPES, true);
}
void BM_NativeCatalogColumnsOdbc(benchmark::State &state) {
  catalog(state, NATIVE_ROAD_ODBC, true);
}

BENCHMARK(BM_NativeCatalogTablesTcp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NativeCatalogTablesPipes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NativeCatalogTablesOdbc)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NativeCatalogColumnsTcp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NativeCatalogColumnsPipes)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_NativeCatalogColumnsOdbc)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

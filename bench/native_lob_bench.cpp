// One BYTE value of 50 MB (4 MB in a short run) from the SQLite file of
// native_bench_db.h, fetched into memory (the buffer the cursor grows)
// and into a file, through the native back end to the stand-in over TCP
// and over two pipes and through the ODBC back end with SQLite's driver.
// Reports MB/s and the time against the native back end's over TCP
// (x_first).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <chrono>
#include <string>

#include "bench/native_bench_db.h"
#include "bench/native_road.h"
#include "db/db_stmt.h"

namespace {

// The value's length as fetched: into memory when `file` is empty.
long fetch_lob(benchmark::State &state, const std::string &sql, std::string file) {
  DbStmtHandle *h = nullptr;
  if (db_stmt_new(&h) != 0) return -1;
  long length = -1;
  bool ready = db_stmt_prepare(h, sql.c_str()) >= 0 && db_stmt_declare(h, "lob", 0, 0) >= 0 &&
               db_stmt_bind_all(h, 1) >= 0 &&
               (file.empty() ||
                db_stmt_bind_by_name(h, "data", DB_VALUE_BINARY_FILE, file.data(), -1, 0) >= 0) &&
               db_stmt_open(h, 0, nullptr) >= 0 && db_stmt_fetch(h, 1, 0) == 0;
  if (ready && file.empty()) {
    length = h->columns[0].data_length;
  } else if (ready) {
    struct stat st {};
    length = stat(file.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
  }
  if (!ready) native_road_fail(state, "no large object", h);
  db_stmt_free(h);
  return length;
}

void lob(benchmark::State &state, NativeRoadKind kind, bool into_file) {
  NativeRoad road(kind, state);
  if (!road.open()) return;
  const NativeBenchSizes sizes = native_bench_sizes();
  const std::string sql = "SELECT data FROM big WHERE id = " + std::to_string(sizes.lob_id);
  const std::string file = into_file ? native_bench_dir() + "/lob.out" : "";
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const long length = fetch_lob(state, sql, file);
    if (length != sizes.lob_bytes) {
      if (length >= 0) state.SkipWithError("the large object came short");
      return;
    }
  }
  native_road_ratio(state, into_file ? "lob file" : "lob memory", start);
  state.counters["MB/s"] = benchmark::Counter(
      static_cast<double>(sizes.lob_bytes) / 1e6 * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

void BM_NativeByteIntoMemoryTcp(benchmark::State &state) { lob(state, NATIVE_ROAD_TCP, false); }
void BM_NativeByteIntoMemoryPipes(benchmark::State &state) { lob(state, NATIVE_ROAD_PIPES, false); }
void BM_NativeByteIntoMemoryOdbc(benchmark::State &state) { lob(state, NATIVE_ROAD_ODBC, false); }
void BM_NativeByteIntoFileTcp(benchmark::State &state) { lob(state, NATIVE_ROAD_TCP, true); }
void BM_NativeByteIntoFilePipes(benchmark::State &state) { lob(state, NATIVE_ROAD_PIPES, true); }
void BM_NativeByteIntoFileOdbc(benchmark::State &state) { lob(state, NATIVE_ROAD_ODBC, true); }

BENCHMARK(BM_NativeByteIntoMemoryTcp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NativeByteIntoMemoryPipes)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_NativeByteIntoMemoryOdbc)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NativeByteIntoFileTcp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NativeByteIntoFilePipes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NativeByteIntoFileOdbc)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

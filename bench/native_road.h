// The roads by which the database benchmarks reach the SQLite file of
// native_bench_db.h: the native back end to the stand-in over TCP, the
// native back end to an engine the client starts on two pipes, and the
// ODBC back end with SQLite's driver. A road is connected for the life
// of the record; the stand-in and the client's settings go with it.
#ifndef VORLA_BENCH_NATIVE_ROAD_H
#define VORLA_BENCH_NATIVE_ROAD_H

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

struct DbStmtHandle;

enum NativeRoadKind { NATIVE_ROAD_TCP, NATIVE_ROAD_PIPES, NATIVE_ROAD_ODBC };

struct NativeRoadParts;

class NativeRoad {
 public:
  // Connects, or tells the benchmark why it skips.
  NativeRoad(NativeRoadKind kind, benchmark::State &state);
  ~NativeRoad();
  NativeRoad(const NativeRoad &) = delete;
  NativeRoad &operator=(const NativeRoad &) = delete;
  bool open() const { return open_; }

 private:
  std::unique_ptr<NativeRoadParts> parts_;
  std::string saved_dir_;
  bool open_ = false;
};

// Skips the benchmark with `what` and the status of the handle (or of
// the connection when null).
void native_road_fail(benchmark::State &state, const char *what, DbStmtHandle *handle);

// The time per iteration since `start` of the first road measured under
// `name` is kept, so that the roads after it report theirs as a ratio
// "x_first".
void native_road_ratio(benchmark::State &state, const char *name,
                       std::chrono::steady_clock::time_point start);

#endif

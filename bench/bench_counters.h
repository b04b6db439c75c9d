// The counters the file benchmarks report: MB/s of file, cells/s and the
// process's peak memory.
#ifndef VORLA_BENCH_BENCH_COUNTERS_H
#define VORLA_BENCH_BENCH_COUNTERS_H

#include <benchmark/benchmark.h>
#include <sys/resource.h>

inline void bench_report_file(benchmark::State &state, long bytes, long cells) {
  const double iterations = static_cast<double>(state.iterations());
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(bytes) * iterations / 1e6,
                                                  benchmark::Counter::kIsRate);
  state.counters["cells_per_s"] =
      benchmark::Counter(static_cast<double>(cells) * iterations, benchmark::Counter::kIsRate);
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

#endif

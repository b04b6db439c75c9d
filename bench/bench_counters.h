// The counters the file benchmarks report: MB/s of file, cells/s and the
// process's peak memory.
#ifndef VORLA_BENCH_BENCH_COUNTERS_H
#define VORLA_BENCH_BENCH_COUNTERS_H

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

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

// A line of /proc/self/status ("VmRSS", "VmHWM") in kB; 0 when unknown.
inline long bench_status_kb(const char *field) {
  FILE *status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  const std::string format = std::string(field) + ": %ld kB";
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, format.c_str(), &kb) == 1) break;
  }
  std::fclose(status);
  return kb;
}

// Hands freed heap back and resets the peak to the resident set now, so
// that the peak read later is this benchmark's; the resident kB now.
inline long bench_reset_peak() {
  malloc_trim(0);
  if (FILE *refs = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", refs);
    std::fclose(refs);
  }
  return bench_status_kb("VmRSS");
}

#endif

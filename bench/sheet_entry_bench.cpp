// Typing into the edit line of a 1280 x 1024 worksheet window over 32,000
// rows x 20 columns of numbers on a private Xvfb: 500 keys through
// entry_key, each timed with the X round trip (the edit line redrawn); the
// median and 95th percentile per key are reported (aim: under 16 ms).
// Every 50 keys the entry is cancelled, untimed, so the line stays short
// as typed lines are.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/sheet_window_bench.h"
#include "sheetwin/entry_edit.h"

namespace {

constexpr int kKeys = 500, kLine = 50;
constexpr int kWidth = 1280, kHeight = 1024;
constexpr const char kTyped[] = "=SUM(A1:T200)*2+B17/3-C9";

using Clock = std::chrono::steady_clock;

void BM_TypeIntoEditLine(benchmark::State &state) {
  SheetBenchWindow bench;
  if (const char *why = sheet_bench_start(&bench, kWidth, kHeight, sheet_bench_fill_numbers)) {
    state.SkipWithError(why);
    return;
  }
  std::vector<double> keys;
  for (auto _ : state) {
    for (int i = 0; i < kKeys; i++) {
      if (i % kLine == 0) {
        state.PauseTiming();
        entry_key(bench.window, ENTRY_KEY_ESCAPE, 0, 1);
        sheet_bench_sync();
        state.ResumeTiming();
      }
      const int key = static_cast<unsigned char>(kTyped[i % (sizeof kTyped - 1)]);
      const Clock::time_point start = Clock::now();
      entry_key(bench.window, key, 0, 1);
      sheet_bench_sync();
      keys.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }
  entry_key(bench.window, ENTRY_KEY_ESCAPE, 0, 1);
  state.counters["median_ms"] = sheet_bench_quantile(keys, 0.5);
  state.counters["p95_ms"] = sheet_bench_quantile(keys, 0.95);
  sheet_bench_close(&bench);
}

BENCHMARK(BM_TypeIntoEditLine)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

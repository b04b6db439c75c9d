// Paging down and right through 32,000 rows x 20 columns of numbers in a
// 1280 x 1024 worksheet window on a private Xvfb: 500 steps of
// sheetwin_scroll_view, each timed with the X round trip; the median and
// 95th percentile per step are reported (aim: under 16 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/sheet_window_bench.h"
#include "sheetwin/selection.h"

namespace {

constexpr int kSteps = 500;
constexpr int kWidth = 1280, kHeight = 1024;
// Scroll codes that set the first row and column shown.
constexpr int kFirstRow = 12, kFirstColumn = 13;

using Clock = std::chrono::steady_clock;

void BM_PageDownAndRight(benchmark::State &state) {
  SheetBenchWindow bench;
  if (const char *why = sheet_bench_start(&bench, kWidth, kHeight, sheet_bench_fill_numbers)) {
    state.SkipWithError(why);
    return;
  }
  std::vector<double> steps;
  for (auto _ : state) {
    for (int i = 0; i < kSteps; i++) {
      // Mostly down, every fifth step right.
      const int code = i % 5 == 4 ? MOVE_PAGE_RIGHT : MOVE_PAGE_DOWN;
      const Clock::time_point start = Clock::now();
      sheetwin_scroll_view(bench.window, code, 0);
      sheet_bench_sync();
      steps.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.PauseTiming();
    sheetwin_scroll_view(bench.window, kFirstRow, 0);
    sheetwin_scroll_view(bench.window, kFirstColumn, 0);
    sheet_bench_sync();
    state.ResumeTiming();
  }
  state.counters["median_ms"] = sheet_bench_quantile(steps, 0.5);
  state.counters["p95_ms"] = sheet_bench_quantile(steps, 0.95);
  sheet_bench_close(&bench);
}

BENCHMARK(BM_PageDownAndRight)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Positioning every printed page of 32,000 rows by 20 columns of numbers,
// down first and then across, with drawing off: the page painter's walk
// over a long sheet (pages per second).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/sheet_window_bench.h"
#include "print/page_painter.h"
#include "print/page_window.h"
#include "sheet/document.h"

namespace {

void BM_PositionEveryPage(benchmark::State &state) {
  SheetBenchWindow bench;
  if (const char *why = sheet_bench_start(&bench, 800, 600, sheet_bench_fill_numbers)) {
    state.SkipWithError(why);
    return;
  }
  WorksheetDocument *document = bench.document;
  WindowRecord *page = page_window_new(document, 100);
  const PrintState saved = print_state;
  int16_t range[4];
  page_window_print_range(document, range);
  int32_t pages = 0;
  for (auto _ : state) {
    std::copy(range, range + 4, print_state.range);
    print_state.page_counter = PRINT_NOT_POSITIONED;
    print_state.drawing = 0;
    pages = 0;
    for (int32_t p = 1; print_page_painter(page, &p); p++) pages = p;
    benchmark::DoNotOptimize(pages);
  }
  print_state = saved;
  state.counters["pages"] = pages;
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate);
  page_window_free(page);
  sheet_bench_close(&bench);
}

BENCHMARK(BM_PositionEveryPage)->Unit(benchmark::kMillisecond);

}  // namespace

// A full repaint of a 1280 x 1024 worksheet window on a private Xvfb, at
// 100 % and 200 % zoom, over mixed cells: texts running over empty
// neighbours and clipped, right-aligned texts, numbers too wide for their
// column, dash fills and formulas. Timed to the server's answer.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/sheet_window_bench.h"
#include "bench/workload_entry.h"
#include "sheetwin/handlers.h"
#include "sheetwin/relayout.h"
#include "sheetwin/worksheet_window.h"

namespace {

constexpr int kWidth = 1280, kHeight = 1024;
constexpr int kRows = 80, kColumns = 26;

// Row r, column c: a pattern of the cell kinds the painter treats apart,
// with every third column left empty for texts to run into.
std::string mixed_cell(int r, int c) {
  switch ((r + c) % 6) {
    case 0:
      return "A text long enough to run on";
    case 1:
      return "\"right";
    case 2:
      return std::to_string(r * 1000003.14159 + c);
    case 3:
      return "\\-";
    case 4:
      return "=" + std::string(1, static_cast<char>('A' + (c + 1) % kColumns)) +
             std::to_string(r + 1) + "*2";
    default:
      return std::to_string(r * kColumns + c);
  }
}

void fill_mixed(WorksheetDocument *document) {
  for (int r = 0; r < kRows; r++)
    for (int c = 0; c < kColumns; c++)
      if (c % 3 != 2) workload_enter_cell(document, r, c, mixed_cell(r, c).c_str());
  workload_recalc(document);
}

void BM_FullRepaint(benchmark::State &state) {
  SheetBenchWindow bench;
  if (const char *why = sheet_bench_start(&bench, kWidth, kHeight, fill_mixed)) {
    state.SkipWithError(why);
    return;
  }
  sheetwin_tail(bench.window)->view.zoom = static_cast<int16_t>(state.range(0));
  sheetwin_relayout_full(bench.window);
  sheet_bench_sync();
  for (auto _ : state) {
    sheetwin_paint_rect(bench.window, 0, 0, kHeight - 1, kWidth - 1);
    sheet_bench_sync();
  }
  sheet_bench_close(&bench);
}

BENCHMARK(BM_FullRepaint)->ArgName("zoom")->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

// SELECT CELLS NUMBERS in a worksheet window on a private Xvfb, over 4,000
// to 32,000 rows x 20 columns where numbers and texts alternate like a
// chessboard: every number is a rectangle of its own, the most a sheet of
// that size can give. The time should grow about linearly with the rows.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/sheet_window_bench.h"
#include "bench/workload_entry.h"
#include "script/run_script.h"
#include "sheetwin/selection.h"

namespace {

constexpr int kColumns = 20;
int fill_rows = 0;

void fill_chessboard(WorksheetDocument *document) {
  for (int r = 0; r < fill_rows; r++)
    for (int c = 0; c < kColumns; c++)
      workload_enter_cell(document, r, c, (r + c) % 2 == 0 ? std::to_string(r + c).c_str() : "x");
}

void BM_SelectNumberCells(benchmark::State &state) {
  fill_rows = static_cast<int>(state.range(0));
  SheetBenchWindow bench;
  if (const char *why = sheet_bench_start(&bench, 800, 600, fill_chessboard)) {
    state.SkipWithError(why);
    return;
  }
  for (auto _ : state) {
    if (run_script_text_ex("SELECT CELLS NUMBERS", 1) != 1) {
      state.SkipWithError("the statement failed");
      break;
    }
  }
  int items = 0;
  for (const SelectionItem *i = sheetwin_selection(bench.window); i != nullptr; i = i->next)
    items++;
  state.counters["ranges"] = items;
  state.SetComplexityN(state.range(0));
  sheet_bench_close(&bench);
}

}  // namespace

BENCHMARK(BM_SelectNumberCells)
    ->RangeMultiplier(2)
    ->Range(4000, 32000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);

// Computing the page breaks of 32,000 rows of varying heights with two
// title rows and 300 manual breaks, given in order and in reverse order:
// the time of sheet_compute_page_breaks in the worksheet window.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/sheet_window_bench.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/page_breaks.h"
#include "sheetwin/worksheet_window.h"

namespace {

// Builds a worksheet window whose document gets its row heights from a callback, then swaps in a
// prepared list of manual breaks and times the page-break computation over it. The argument only
// picks the order of the list, so both runs work on the same breaks. The list is restored inside
// the timed loop, so its copy is part of the measured time.
constexpr int kRows = 32000, kBreaks = 300;

std::vector<ManualBreak> given_breaks(bool reversed) {
  std::vector<ManualBreak> breaks;
  for (int k = 0; k < kBreaks; k++) {
    // Every third break also carries a column: k = 3 gives row 337 with column 3, k = 201 gives
    // row 20137 with column 1.
    const int16_t column = k % 3 == 0 ? static_cast<int16_t>(k % 200) : BOUNDS_UNSET;
    breaks.push_back(ManualBreak{static_cast<int16_t>(k * 100 + 37), column});
  }
  if (reversed) std::reverse(breaks.begin(), breaks.end());
  return breaks;
}

// Every row a height of its own; rows 0 and 1 are titles.
void fill_rows(WorksheetDocument *document) {
  // One run per row plus one at each end, so row r sits at index r + 1.
  auto *runs =
      static_cast<SizeRun *>(mem_alloc_zero(sizeof(SizeRun) * static_cast<size_t>(kRows + 2)));
  if (runs == nullptr) return;
  runs[0] = SizeRun{-1, 240};
  // Heights run from 200 to 599 and neighbours differ: rows 10 and 11 get 570 and 207.
  for (int r = 0; r < kRows; r++)
    runs[r + 1] = SizeRun{static_cast<int16_t>(r), 200 + r * 37 % 400};
  runs[kRows + 1] = SizeRun{0x7fff, 240};
  mem_free_and_null(&document->row_heights);
  document->row_heights = runs;
  document->row_height_count = kRows + 2;
  document->view.title_rows[0] = 0;
  document->view.title_rows[1] = 1;
  document->view.view_flags &= static_cast<uint16_t>(~VIEW_NO_TITLE_ROWS);
}

void BM_ComputePageBreaks(benchmark::State &state) {
  SheetBenchWindow bench;
  if (const char *why = sheet_bench_start(&bench, 800, 600, fill_rows)) {
    state.SkipWithError(why);
    return;
  }
  WorksheetDocument *document = bench.document;
  const std::vector<ManualBreak> given = given_breaks(state.range(0) != 0);
  const size_t bytes = sizeof(ManualBreak) * given.size();
  mem_free_and_null(&document->manual_breaks);
  document->manual_breaks = static_cast<ManualBreak *>(mem_alloc_zero(bytes));
  document->manual_break_count = kBreaks;
  sheetwin_make_current(bench.window);
  for (auto _ : state) {
    // Each pass starts from the given order, even if the computation rearranges the document's
    // list.
    std::copy(given.begin(), given.end(), document->manual_breaks);
    sheet_compute_page_breaks(document);
    benchmark::DoNotOptimize(document->row_break_count);
  }
  state.counters["row_runs"] = document->row_break_count;
  sheet_bench_close(&bench);
}

BENCHMARK(BM_ComputePageBreaks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

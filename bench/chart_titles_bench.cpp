// 1,000 chart titles, each linked to its own cell: every cell is changed,
// then every title laid out again. A title reads its cell once when the
// cell changes and not again while it lays out, so the counter
// cell_reads_per_title_per_layout stays at 1.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/sheet_window_bench.h"
#include "bench/workload_entry.h"
#include "charts/chart_host_hooks.h"
#include "sheetwin/worksheet_window.h"
#include "vt/base/vt_memory.h"
#include "vt/graphics/text_block.h"
#include "vt/lib/data_grid.h"
#include "vt/lib/grid_range.h"
#include "vt/library_startup.h"
#include "vt/tests/text_block_driver.h"

namespace {

constexpr int kTitles = 1000;

void title_cells(WorksheetDocument *document) {
  for (int r = 0; r < kTitles; r++) {
    workload_enter_cell(document, r, 0, ("Title " + std::to_string(r)).c_str());
  }
}

// Counts the cell changes a title hears: each one is one read of its cell.
struct CellReads : VtObserverLink {
  long reads = 0;
  void Update(VtObserverLink *, const VtClassInfo *, int what, intptr_t) override {
    if (what == 0) reads++;
  }
};

void BM_LinkedTitlesFollowTheirCells(benchmark::State &state) {
  VtChartLibraryStartup();
  chart_install_host_hooks();  // the ranges hear cells through the windows
  SheetBenchWindow bench{};
  if (!sheet_bench_document(&bench)) {
    state.SkipWithError("no display");
    return;
  }
  title_cells(bench.document);
  // Registered is enough: the ranges do not wait for the window to show.
  const WindowRect rect{0, 0, 6000, 4500};
  WindowRecord *window = open_worksheet_window(bench.document, &rect, 0, SHEETWIN_DEFAULT_TYPE);
  if (window == nullptr) {
    sheet_bench_close(&bench);
    state.SkipWithError("no window");
    return;
  }
  long reads = 0;
  {
    VtDataGrid grid;
    grid.SetSourceRange({0, kTitles - 1, 0, 0, 0}, bench.document);
    std::vector<VtRef<VtGridRange>> ranges(kTitles);
    std::vector<VtRef<VtTextBlock>> titles(kTitles);
    CellReads counter;
    vt_test::FixedTextDriver driver;
    for (int r = 0; r < kTitles; r++) {
      ranges[r].Adopt(vt_new<VtGridRange>(bench.document, r, 0, r, 0));
      titles[r].Adopt(vt_new<VtTextBlock>());
      titles[r]->SetTextLink(&grid, ranges[r].Get(), 0);
      counter.Attach(titles[r].Get());
    }
    int round = 0;
    for (auto _ : state) {
      state.PauseTiming();
      round++;
      for (int r = 0; r < kTitles; r++) {
        workload_enter_cell(bench.document, r, 0, ("Heading " + std::to_string(round + r)).c_str());
      }
      state.ResumeTiming();
      for (auto &title : titles) benchmark::DoNotOptimize(title->Layout(driver));
    }
    for (auto &title : titles) counter.Detach(title.Get());
    reads = counter.reads;
  }
  worksheet_window_forget(window);
  bench.window = nullptr;
  sheet_bench_close(&bench);
  state.counters["cell_reads_per_title_per_layout"] =
      static_cast<double>(reads) / static_cast<double>(state.iterations() * kTitles);
  state.SetItemsProcessed(state.iterations() * kTitles);
}
BENCHMARK(BM_LinkedTitlesFollowTheirCells)->Unit(benchmark::kMillisecond);

}  // namespace

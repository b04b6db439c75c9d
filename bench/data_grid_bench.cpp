// Chart data read live from cells. Reading: every value and label of a
// data grid against a plain loop of cell lookups over the same cells (the
// grid should stay within 3 times the loop), for one long series (the
// sheet's rows cap it at 32,000 points) and for 20 series of 5,000 points.
// Live updates: a 100 x 100 paste into the source of 5 grids with two
// worksheet windows open (one notification per range event per window),
// and a row inserted above N linked ranges (linear in N).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/chart_data_block.h"
#include "bench/sheet_window_bench.h"
#include "bench/workload_entry.h"
#include "charts/chart_host_hooks.h"
#include "sheet/block_copy.h"
#include "sheet/cell_copy.h"
#include "sheet/cell_store.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/insert_delete.h"
#include "sheet/oprec.h"
#include "sheetwin/worksheet_window.h"
#include "vt/base/vt_memory.h"
#include "vt/lib/data_grid.h"
#include "vt/library_startup.h"

namespace {

constexpr int kPasteSide = 100;
constexpr int kGrids = 5;

struct ReadBench {
  WorksheetDocument *document = nullptr;
  int series = 0;
  int points = 0;

  bool make(int s, int p) {
    series = s;
    points = p;
    VtChartLibraryStartup();
    if (!workload_commands_loaded()) return false;
    document = workload_new_document("Grid");
    if (document == nullptr) return false;
    chart_data_block_fill(document, s, p);
    return true;
  }
  ~ReadBench() {
    if (document != nullptr) doc_free(document, 1);
    current_document = nullptr;
  }
};

// Every value, every series label and every category label, as a chart
// reads them to draw.
void BM_DataGridReadsValuesAndLabels(benchmark::State &state) {
  ReadBench bench;
  if (!bench.make(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) {
    state.SkipWithError("no document");
    return;
  }
  VtDataGrid grid;
  grid.SetSourceRange(
      {0, static_cast<int16_t>(bench.points), 0, static_cast<int16_t>(bench.series), 0},
      bench.document);
  grid.SetOrientation(VT_GRID_COLUMNS);
  if (grid.GetSeriesCount() != bench.series || grid.GetPointCount() != bench.points) {
    state.SkipWithError("the grid did not find the block's layout");
    return;
  }
  double sum = 0;
  for (auto _ : state) {
    for (int s = 0; s < bench.series; s++) {
      benchmark::DoNotOptimize(grid.GetSeriesLabel(s, 0));
      for (int p = 0; p < bench.points; p++) {
        double d = 0;
        const VtValue *value = grid.GetValue(p, s);  // null for an empty cell
        if (value != nullptr) value->GetDouble(&d);
        sum += d;
      }
    }
    for (int p = 0; p < bench.points; p++) benchmark::DoNotOptimize(grid.GetCategoryLabel(p, 0));
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * (bench.series + 1) * (bench.points + 1));
}
BENCHMARK(BM_DataGridReadsValuesAndLabels)
    ->Args({1, 32000})
    ->Args({20, 5000})
    ->Unit(benchmark::kMillisecond);

// The same cells through cell_lookup alone: the floor the grid is held to.
void BM_CellLookupLoopOverTheSameCells(benchmark::State &state) {
  ReadBench bench;
  if (!bench.make(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) {
    state.SkipWithError("no document");
    return;
  }
  const int sheet = bench.document->current_sheet;
  double sum = 0;
  for (auto _ : state) {
    for (int s = 1; s <= bench.series; s++) {
      cell_lookup(bench.document, sheet, 0, s);
      benchmark::DoNotOptimize(cell_lookup_state.image.value.bytes[0]);
      for (int p = 1; p <= bench.points; p++) {
        cell_lookup(bench.document, sheet, p, s);
        sum += cell_lookup_state.image.value.number;
      }
    }
    for (int p = 1; p <= bench.points; p++) {
      cell_lookup(bench.document, sheet, p, 0);
      benchmark::DoNotOptimize(cell_lookup_state.image.value.bytes[0]);
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * (bench.series + 1) * (bench.points + 1));
}
BENCHMARK(BM_CellLookupLoopOverTheSameCells)
    ->Args({1, 32000})
    ->Args({20, 5000})
    ->Unit(benchmark::kMillisecond);

// Counts what the grids tell their chart.
struct ChartCount : VtObserverLink {
  long heard = 0;
  void Update(VtObserverLink *, const VtClassInfo *, int, intptr_t) override { heard++; }
};

// The pasted block's source, below the charted block.
void fill_paste_source(WorksheetDocument *document) {
  CellImage number{};
  for (int r = 0; r < kPasteSide; r++) {
    for (int c = 0; c < kPasteSide; c++) {
      number.value.number = r + c;
      store_cell(document, document->current_sheet, kPasteSide + 10 + r, c, nullptr, &number,
                 STORE_NUMBER, 0);
    }
  }
}

// A document with `windows` worksheet windows open on it (registered; the
// ranges do not wait for them to be drawn).
struct LiveBench {
  SheetBenchWindow bench{};
  WindowRecord *windows[2] = {};

  const char *open(int count, void (*fill)(WorksheetDocument *document)) {
    VtChartLibraryStartup();
    // The charts' host services as start-up installs them.
    chart_install_host_hooks();
    if (!sheet_bench_document(&bench)) return "no display";
    fill(bench.document);
    const WindowRect rect{0, 0, 6000, 4500};
    for (int i = 0; i < count; i++) {
      windows[i] = open_worksheet_window(bench.document, &rect, 0, SHEETWIN_DEFAULT_TYPE);
      if (windows[i] == nullptr) return "no window";
    }
    return nullptr;
  }
  ~LiveBench() {
    for (WindowRecord *w : windows) {
      if (w != nullptr) worksheet_window_forget(w);
    }
    bench.window = nullptr;
    sheet_bench_close(&bench);
  }
};

void BM_PasteIntoTheSourceOfFiveGridsWithTwoWindows(benchmark::State &state) {
  LiveBench live;
  if (const char *why = live.open(2, fill_paste_source)) {
    state.SkipWithError(why);
    return;
  }
  SheetBenchWindow &bench = live.bench;
  long heard = 0;
  long ranges = 0;
  {
    VtDataGrid grids[kGrids];
    ChartCount chart;
    for (VtDataGrid &grid : grids) {
      grid.SetSourceRange({0, kPasteSide - 1, 0, kPasteSide - 1, 0}, bench.document);
      grid.SetOrientation(VT_GRID_COLUMNS);
      chart.Attach(&grid);
      // Source, data and one range per column listen on the pasted block.
      ranges += 2 + grid.GetSeriesCount();
    }
    const int16_t from_rows[2] = {kPasteSide + 10, 2 * kPasteSide + 9};
    const int16_t columns[2] = {0, kPasteSide - 1};
    const int16_t to[2] = {0, 0};
    const int16_t sheets[2] = {SHEET_CURRENT, SHEET_CURRENT};
    for (auto _ : state) {
      if (!sheet_copy_block(from_rows, columns, bench.document, sheets, to, to, bench.document,
                            sheets, COPY_WHOLE)) {
        state.SkipWithError("the paste failed");
        break;
      }
    }
    heard = chart.heard;
  }
  state.counters["told_per_range_and_window"] =
      static_cast<double>(heard) / static_cast<double>(state.iterations() * ranges * 2);
  state.SetItemsProcessed(state.iterations() * kPasteSide * kPasteSide);
}
BENCHMARK(BM_PasteIntoTheSourceOfFiveGridsWithTwoWindows)->Unit(benchmark::kMillisecond);

void no_cells(WorksheetDocument *) {}

// A row inserted above N linked one-column ranges, and deleted again.
void BM_RowInsertedAboveLinkedRanges(benchmark::State &state) {
  LiveBench live;
  if (const char *why = live.open(1, no_cells)) {
    state.SkipWithError(why);
    return;
  }
  SheetBenchWindow &bench = live.bench;
  const int n = static_cast<int>(state.range(0));
  {
    VtArray ranges;
    for (int i = 0; i < n; i++) {
      auto *range = vt_new<VtGridRange>();
      if (range == nullptr) break;
      range->SetRangeFromCorners(bench.document, 10, i, 20, i);
      VtPosition at = nullptr;
      ranges.Add(range, &at);
      range->Release();
    }
    const int16_t row[2] = {0, 0};
    const int16_t all[2] = {0, 0x7fff};
    const int16_t sheets[2] = {bench.document->current_sheet, bench.document->current_sheet};
    for (auto _ : state) {
      sheet_insert_delete(row, all, bench.document, sheets, 1, 0);
      oprec_end(0);
      sheet_insert_delete(row, all, bench.document, sheets, 0, 0);
      oprec_end(0);
    }
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_RowInsertedAboveLinkedRanges)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

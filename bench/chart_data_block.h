// The chart benchmarks' data: a block of numbers with a label row and a
// label column, entered into a document as the chart's source.
#ifndef VORLA_BENCH_CHART_DATA_BLOCK_H
#define VORLA_BENCH_CHART_DATA_BLOCK_H

#include <benchmark/benchmark.h>

#include <string>

#include "bench/workload_entry.h"
#include "sheet/cell_store.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/render_driver.h"
#include "vt/library_startup.h"
#include "vt/tests/render_log.h"

// A label row, then `points` rows of `series` numbers, with a label
// column: the block A1 to (points + 1, series + 1).
inline void chart_data_block_fill(WorksheetDocument *document, int series, int points) {
  CellImage number{};
  for (int c = 1; c <= series; c++) {
    const std::string name = "S" + std::to_string(c);
    workload_enter_cell(document, 0, c, name.c_str());
  }
  for (int r = 1; r <= points; r++) {
    const std::string label = "P" + std::to_string(r);
    workload_enter_cell(document, r, 0, label.c_str());
    for (int c = 1; c <= series; c++) {
      number.value.number = r * 100.0 + c;
      store_cell(document, document->current_sheet, r, c, nullptr, &number, STORE_NUMBER, 0);
    }
  }
}

// A chart over such a block in a new document, freed with the document.
struct ChartOverBlock {
  WorksheetDocument *document = nullptr;
  VtRef<VtDataGrid> grid;
  VtRef<VtChart> chart;

  ChartOverBlock() = default;
  ChartOverBlock(const ChartOverBlock &) = delete;
  ChartOverBlock &operator=(const ChartOverBlock &) = delete;
  ~ChartOverBlock() {
    chart.Reset();
    grid.Reset();
    if (document != nullptr) doc_free(document, 1);
    current_document = nullptr;
  }

  // Null, or why the chart could not be made.
  const char *make(const char *name, int series, int points) {
    VtChartLibraryStartup();
    if (!workload_commands_loaded()) return "no commands file";
    document = workload_new_document(name);
    if (document == nullptr) return "no document";
    chart_data_block_fill(document, series, points);
    grid.Adopt(vt_new<VtDataGrid>());
    chart.Adopt(vt_new<VtChart>());
    if (grid.Get() == nullptr || chart.Get() == nullptr) return "no memory";
    grid->SetSourceRange({0, static_cast<int16_t>(points), 0, static_cast<int16_t>(series), 0},
                         document);
    if (chart->AttachDataGrid(grid.Get()) != VT_OK) return "the chart did not take the grid";
    if (chart->GetSeriesCount() != series) return "the chart did not find the series";
    return nullptr;
  }

  // The benchmark's rounds through a recording render driver: each gives
  // the chart the other of two sizes, so that it is laid out again, and
  // runs `step` (render driver, display driver).
  template <typename Step>
  void Rounds(benchmark::State &state, Step step) {
    vt_test::RenderLog log;
    VtRenderDriver render(&VtNullTextDriver::Instance, &log);
    VtDisplayDriver display;
    const VtRect2f sizes[2] = {VtRect2f(VtPoint2f(0, 0), VtPoint2f(9600, 7200)),
                               VtRect2f(VtPoint2f(0, 0), VtPoint2f(9000, 7000))};
    int round = 0;
    for (auto _ : state) {
      chart->SetBounds(sizes[round++ & 1]);
      step(render, display);
      log.calls.clear();
    }
  }
};

// Redraws a chart of `series` over state.range(0) points in every round,
// laid out again first; `prepare` (chart) answers null, or why the chart
// cannot be drawn as the benchmark asks.
template <typename Prepare>
void chart_redraw_rounds(benchmark::State &state, const char *name, int series, Prepare prepare) {
  const int points = static_cast<int>(state.range(0));
  ChartOverBlock bench;
  const char *why = bench.make(name, series, points);
  if (why == nullptr) why = prepare(bench.chart.Get());
  if (why != nullptr) {
    state.SkipWithError(why);
    return;
  }
  bench.Rounds(state, [&](VtRenderDriver &render, VtDisplayDriver &display) {
    bench.chart->DrawWith(&render, &display, VtRect2iFromFloat(bench.chart->GetBounds()));
  });
  state.SetItemsProcessed(state.iterations() * series * points);
}

#endif

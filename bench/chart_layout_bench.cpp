// The chart's layout over a large source: 20 series of 5,000 points and
// the same at two and four times the points, through a recording render
// driver. Every round lays the chart out from scratch (the series pass,
// the stacks, the data preparation, the plot box and each series through
// its method); the time should grow linearly with the points. The bar
// frame over many categories likewise.
#include <benchmark/benchmark.h>

#include "bench/chart_data_block.h"
#include "bench/workload_entry.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/render_driver.h"
#include "vt/lib/library_startup.h"
#include "vt/plot/plot.h"
#include "vt/tests/render_log.h"

namespace {

constexpr int kSeries = 20;

struct LayoutBench {
  WorksheetDocument *document = nullptr;
  VtRef<VtDataGrid> grid;
  VtRef<VtChart> chart;

  // Null, or why the chart could not be made.
  const char *make(int series, int points) {
    VtChartLibraryStartup();
    if (!workload_commands_loaded()) return "no commands file";
    document = workload_new_document("Layout");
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
  ~LayoutBench() {
    chart.Reset();
    grid.Reset();
    if (document != nullptr) doc_free(document, 1);
    current_document = nullptr;
  }
};

// Every round gives the chart of `series` and state.range(0) points a
// new size, then runs `work` (chart, render and display drivers).
template <typename Work>
void run_resized(benchmark::State &state, int series, Work work) {
  const int points = static_cast<int>(state.range(0));
  LayoutBench bench;
  if (const char *why = bench.make(series, points)) {
    state.SkipWithError(why);
    return;
  }
  vt_test::RenderLog log;
  VtRenderDriver render(&VtNullTextDriver::Instance, &log);
  VtDisplayDriver display;
  const VtRect2f sizes[2] = {VtRect2f(VtPoint2f(0, 0), VtPoint2f(9600, 7200)),
                             VtRect2f(VtPoint2f(0, 0), VtPoint2f(9000, 7000))};
  int round = 0;
  for (auto _ : state) {
    bench.chart->SetBounds(sizes[round++ & 1]);
    work(bench.chart.Get(), &render, &display);
    log.calls.clear();
  }
  state.SetItemsProcessed(state.iterations() * series * points);
}

// A new size: the series and every section are laid out again.
void BM_ChartLayoutOfManyPoints(benchmark::State &state) {
  run_resized(state, kSeries, [](VtChart *chart, VtRenderDriver *render, VtDisplayDriver *display) {
    chart->Layout(render, display);
  });
}
BENCHMARK(BM_ChartLayoutOfManyPoints)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

// The bar chart's frame over 5,000 categories: the category axis counts,
// measures each label once, thins them and draws what it keeps, beside
// the value axis, through a recording render driver.
void BM_BarFrameOfManyCategories(benchmark::State &state) {
  const VtRect2i target(VtPoint2i(0, 0), VtPoint2i(640, 480));
  run_resized(state, 1, [&](VtChart *chart, VtRenderDriver *render, VtDisplayDriver *display) {
    chart->DrawWith(render, display, target);
  });
}
BENCHMARK(BM_BarFrameOfManyCategories)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

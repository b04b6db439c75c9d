// Redrawing stacked bars: 20 series of 1,000 points in one stack, and the
// same at two and four times the points, laid out and drawn through a
// recording render driver. Every bar adopts the bar below it; the time
// should grow linearly with the points.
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
#include "vt/plot/series.h"
#include "vt/tests/render_log.h"

namespace {

constexpr int kSeries = 20;
constexpr int kBar2d = 1;

struct StackedBars {
  WorksheetDocument *document = nullptr;
  VtRef<VtDataGrid> grid;
  VtRef<VtChart> chart;

  // Null, or why the chart could not be made.
  const char *make(int points) {
    VtChartLibraryStartup();
    if (!workload_commands_loaded()) return "no commands file";
    document = workload_new_document("Bars");
    if (document == nullptr) return "no document";
    chart_data_block_fill(document, kSeries, points);
    grid.Adopt(vt_new<VtDataGrid>());
    chart.Adopt(vt_new<VtChart>());
    if (grid.Get() == nullptr || chart.Get() == nullptr) return "no memory";
    grid->SetSourceRange({0, static_cast<int16_t>(points), 0, static_cast<int16_t>(kSeries), 0},
                         document);
    if (chart->AttachDataGrid(grid.Get()) != VT_OK) return "the chart did not take the grid";
    // One position for every series: the series pass stacks them.
    VtArray *all = chart->GetSeriesArray();
    for (int k = 0; k < all->GetSize(); k++) static_cast<VtSeries *>(all->GetAt(k))->SetPosition(0);
    chart->CreatePainter(kBar2d);
    if (chart->GetStackCount() != 1) return "the series did not stack";
    return nullptr;
  }
  ~StackedBars() {
    chart.Reset();
    grid.Reset();
    if (document != nullptr) doc_free(document, 1);
    current_document = nullptr;
  }
};

void BM_StackedBarsRedraw(benchmark::State &state) {
  const int points = static_cast<int>(state.range(0));
  StackedBars bench;
  if (const char *why = bench.make(points)) {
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
    // A new size: laid out again, then every bar drawn.
    bench.chart->SetBounds(sizes[round++ & 1]);
    bench.chart->DrawWith(&render, &display, VtRect2iFromFloat(bench.chart->GetBounds()));
    log.calls.clear();
  }
  state.SetItemsProcessed(state.iterations() * kSeries * points);
}
BENCHMARK(BM_StackedBarsRedraw)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

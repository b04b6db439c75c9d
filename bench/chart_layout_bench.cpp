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
#include "vt/library_startup.h"
#include "vt/plot/plot.h"
#include "vt/tests/render_log.h"

namespace {

constexpr int kSeries = 20;

void BM_ChartLayoutOfManyPoints(benchmark::State &state) {
  const int points = static_cast<int>(state.range(0));
  ChartOverBlock bench;
  if (const char *why = bench.make("Layout", kSeries, points)) {
    state.SkipWithError(why);
    return;
  }
  // The series and every section are laid out again.
  bench.Rounds(state, [&](VtRenderDriver &render, VtDisplayDriver &display) {
    bench.chart->Layout(&render, &display);
  });
  state.SetItemsProcessed(state.iterations() * kSeries * points);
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
  const int points = static_cast<int>(state.range(0));
  ChartOverBlock bench;
  if (const char *why = bench.make("Frame", 1, points)) {
    state.SkipWithError(why);
    return;
  }
  const VtRect2i target(VtPoint2i(0, 0), VtPoint2i(640, 480));
  bench.Rounds(state, [&](VtRenderDriver &render, VtDisplayDriver &display) {
    bench.chart->DrawWith(&render, &display, target);
  });
  state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_BarFrameOfManyCategories)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

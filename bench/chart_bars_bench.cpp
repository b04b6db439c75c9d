// Redrawing stacked bars: 20 series of 1,000 points in one stack, and the
// same at two and four times the points, laid out and drawn through a
// recording render driver. Every bar adopts the bar below it; the time
// should grow linearly with the points.
#include <benchmark/benchmark.h>

#include "bench/chart_data_block.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/render_driver.h"
#include "vt/plot/series.h"
#include "vt/tests/render_log.h"

namespace {

constexpr int kSeries = 20;
constexpr int kBar2d = 1;

// The block's series all in one stack: one position for every series,
// which the series pass stacks. Null, or why not.
const char *stack_all(VtChart *chart) {
  VtArray *all = chart->GetSeriesArray();
  for (int k = 0; k < all->GetSize(); k++) static_cast<VtSeries *>(all->GetAt(k))->SetPosition(0);
  chart->CreatePainter(kBar2d);
  return chart->GetStackCount() == 1 ? nullptr : "the series did not stack";
}

void BM_StackedBarsRedraw(benchmark::State &state) {
  const int points = static_cast<int>(state.range(0));
  ChartOverBlock bench;
  const char *why = bench.make("Bars", kSeries, points);
  if (why == nullptr) why = stack_all(bench.chart.Get());
  if (why != nullptr) {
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

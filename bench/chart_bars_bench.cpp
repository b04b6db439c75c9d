// Redrawing stacked bars: 20 series of 1,000 points in one stack, and the
// same at two and four times the points, laid out and drawn through a
// recording render driver. Every bar adopts the bar below it; the time
// should grow linearly with the points.
#include <benchmark/benchmark.h>

#include "bench/chart_data_block.h"
#include "vt/plot/series.h"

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
  // Laid out again, then every bar drawn.
  chart_redraw_rounds(state, "Bars", kSeries, stack_all);
}
BENCHMARK(BM_StackedBarsRedraw)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

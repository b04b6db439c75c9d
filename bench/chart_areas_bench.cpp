// Redrawing lines and stacked areas through a recording render driver,
// and freeing an area's ring of self-crossings: a line zigzagging across
// its base crosses it in every segment. Times should grow near linearly
// with the points.
#include <benchmark/benchmark.h>

#include "bench/chart_data_block.h"
#include "vt/plot/area_outline.h"
#include "vt/plot/series.h"

namespace {

constexpr int kLine2d = 3;
constexpr int kArea2d = 5;

// Null, or why the chart could not be made as `type`, its series in one
// stack when `stacked`.
const char *chart_as(VtChart *chart, int type, bool stacked) {
  if (stacked) {
    VtArray *all = chart->GetSeriesArray();
    for (int k = 0; k < all->GetSize(); k++) {
      static_cast<VtSeries *>(all->GetAt(k))->SetPosition(0);
    }
  }
  chart->CreatePainter(type);
  return !stacked || chart->GetStackCount() == 1 ? nullptr : "the series did not stack";
}

void redraw(benchmark::State &state, const char *name, int series, int type, bool stacked) {
  chart_redraw_rounds(state, name, series,
                      [&](VtChart *chart) { return chart_as(chart, type, stacked); });
}

void BM_LineRedraw(benchmark::State &state) { redraw(state, "Line", 1, kLine2d, false); }
BENCHMARK(BM_LineRedraw)->Arg(8000)->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond);

void BM_StackedAreasRedraw(benchmark::State &state) { redraw(state, "Areas", 10, kArea2d, true); }
BENCHMARK(BM_StackedAreasRedraw)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AreaRingUntangle(benchmark::State &state) {
  const int points = static_cast<int>(state.range(0));
  for (auto _ : state) {
    VtPath2f ring;
    for (int i = 0; i < points; i++) {
      ring.AppendVertex(VtPathVertex(VtPoint2f(i * 100.0f, i % 2 == 0 ? 50.0f : -50.0f)));
    }
    ring.AppendVertex(VtPathVertex(VtPoint2f((points - 1) * 100.0f, 0)));
    ring.AppendVertex(VtPathVertex(VtPoint2f(0, 0)));
    if (area_outline_untangle(&ring) != VT_OK) state.SkipWithError("no memory");
    benchmark::DoNotOptimize(ring.GetCount());
  }
  state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_AreaRingUntangle)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

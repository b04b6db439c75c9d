// A chart of very many series: each round makes the chart over a block of
// 2 points and n series (every series links its ranges and listeners),
// draws it once through a recording render driver and frees it. Time and
// the memory the round rises to should grow linearly with the series:
// doubling n should cost about twice, never four times.
#include <benchmark/benchmark.h>

#include "bench/bench_counters.h"
#include "bench/chart_data_block.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/lib/data_grid.h"

namespace {

constexpr int kPoints = 2;
// The most series a chart over such a block holds: the grid cuts series
// from columns up to 32766 only, and column 0 holds the labels.
constexpr int kMostSeries = 32766;

void BM_ChartOfManySeriesMadeAndDrawn(benchmark::State &state) {
  const int series = static_cast<int>(state.range(0));
  ChartOverBlock block;
  if (const char *why = block.make("ManySeries", series, kPoints)) {
    state.SkipWithError(why);
    return;
  }
  block.chart.Reset();
  block.grid.Reset();
  const long start_kb = bench_reset_peak();
  vt_test::RenderLog log;
  VtRenderDriver render(&VtNullTextDriver::Instance, &log);
  VtDisplayDriver display;
  const VtRect2i target(VtPoint2i(0, 0), VtPoint2i(640, 480));
  for (auto _ : state) {
    VtRef<VtDataGrid> grid;
    VtRef<VtChart> chart;
    grid.Adopt(vt_new<VtDataGrid>());
    chart.Adopt(vt_new<VtChart>());
    if (grid.Get() == nullptr || chart.Get() == nullptr) {
      state.SkipWithError("no memory");
      break;
    }
    grid->SetSourceRange({0, kPoints, 0, static_cast<int16_t>(series), 0}, block.document);
    chart->AttachDataGrid(grid.Get());
    chart->DrawWith(&render, &display, target);
    log.calls.clear();
  }
  state.counters["rise_MB"] = static_cast<double>(bench_status_kb("VmHWM") - start_kb) / 1024.0;
  state.SetItemsProcessed(state.iterations() * series);
}
BENCHMARK(BM_ChartOfManySeriesMadeAndDrawn)
    ->RangeMultiplier(2)
    ->Range(1024, kMostSeries)
    ->Unit(benchmark::kMillisecond);

}  // namespace

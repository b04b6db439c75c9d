// Opening a version-1 document whose old chart record names 25,199
// series: the chart is made from the record while the document is read.
// Its time should be that of making so many series once, not growing
// with their square.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_open.h"
#include "bench/workload_entry.h"
#include "charts/chart_glue.h"

namespace {

const std::string MANY_SERIES =
    VORLA_SOURCE_DIR "/charts/tests/data/hostile/chartdoc-v1-25199-series.vpd";

void BM_OldChartDocumentOfManySeriesOpened(benchmark::State &state) {
  if (!workload_commands_loaded()) {
    state.SkipWithError("the commands file cannot be read");
    return;
  }
  chart_glue_init();
  bench_time_opens(state, MANY_SERIES);
}
BENCHMARK(BM_OldChartDocumentOfManySeriesOpened)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

// The axis stress scale: a fixed scale of 4000 major divisions of 4000
// minor divisions each, walked tick by tick with minor ticks (16 million
// ticks) as a painter walks it for tick marks and grid lines; and the
// automatic scale's choice when it must reduce a count of 4000 for data
// whose nice steps need fewer. Reports ticks per second.
#include <benchmark/benchmark.h>

#include "vt/chart/scale_interval.h"

namespace {

constexpr int kDivisions = 4000;

void BM_AxisFixedScaleWalk(benchmark::State &state) {
  VtScaleInterval interval;
  interval.SetMinimum(0);
  interval.SetMaximum(kDivisions);
  interval.SetDivisionCount(kDivisions);
  interval.SetMinorDivisions(kDivisions);
  interval.ComputeStep();
  interval.SetUnitLength(1.0f);
  int64_t ticks = 0;
  for (auto _ : state) {
    VtTickRecord record;
    for (VtTickRecord *r = interval.FirstTick(record); r != nullptr;
         r = interval.NextTick(record, 1)) {
      ticks++;
    }
    benchmark::DoNotOptimize(record.position);
  }
  state.counters["ticks/s"] =
      benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AxisFixedScaleWalk)->Unit(benchmark::kMillisecond);

void BM_AxisNiceScaleReduce(benchmark::State &state) {
  for (auto _ : state) {
    double low = 0.0, high = 97.0, step = 0.0;
    int count = kDivisions;
    benchmark::DoNotOptimize(ChooseNiceScale(&low, &high, &count, &step, 1));
    benchmark::DoNotOptimize(step);
  }
}
BENCHMARK(BM_AxisNiceScaleReduce);

}  // namespace

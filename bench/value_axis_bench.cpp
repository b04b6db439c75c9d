// The axis stress through a recording render driver: a value axis on a
// fixed scale of 4000 major divisions, fitted (every label laid out once)
// and drawn with its tick marks and labels. Reports labels per second.
#include <benchmark/benchmark.h>

#include "bench/axis_stress.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/value_axis.h"

namespace {

constexpr int kDivisions = 4000;

struct StressAxis {
  StressAxis() {
    axis.Attach(nullptr, VT_AXIS_X);
    axis.SetFixedScale(-1);
    axis.SetFixedMinimum(0);
    axis.SetFixedMaximum(kDivisions);
    axis.SetMajorDivisions(kDivisions);
    axis.SetMinorDivisions(2);
    axis.SetDepth(0);
    VtRef<VtScaleInterval> interval;
    interval.Adopt(vt_new<VtScaleInterval>());
    VtRef<VtValueAxis> painter;
    painter.Adopt(vt_new<VtValueAxis>());
    painter->SetInterval(interval.Get());
    axis.SetPainter(painter.Get());
    VtRef<VtAxisScaleBlock> block;
    block.Adopt(vt_new<VtAxisScaleBlock>());
    axis.SetScaleLabel(0, block.Get());
  }
  void LayOut() { plot.LayOut(axis); }

  AxisStressPlot plot{4000 * 600};
  VtAxis axis;
};

void BM_ValueAxisFixedFit(benchmark::State &state) {
  StressAxis stress;
  for (auto _ : state) stress.LayOut();
  axis_stress_report(state, "labels/s", kDivisions + 1);
}
BENCHMARK(BM_ValueAxisFixedFit)->Unit(benchmark::kMillisecond);

void BM_ValueAxisFixedDraw(benchmark::State &state) {
  StressAxis stress;
  stress.LayOut();
  for (auto _ : state) {
    stress.plot.log.calls.clear();
    stress.axis.DrawScale(&stress.plot.driver, 0);
  }
  axis_stress_report(state, "labels/s", kDivisions + 1);
}
BENCHMARK(BM_ValueAxisFixedDraw)->Unit(benchmark::kMillisecond);

}  // namespace

// The axis stress through a recording render driver: a value axis on a
// fixed scale of 4000 major divisions, fitted (every label laid out once)
// and drawn with its tick marks and labels. Reports labels per second.
#include <benchmark/benchmark.h>

#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/value_axis.h"
#include "vt/graphics/render_driver.h"
#include "vt/tests/render_log.h"

namespace {

constexpr int kDivisions = 4000;

struct StressAxis {
  StressAxis() {
    driver.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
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
  void LayOut() {
    VtFlatAxisPlacement placement(&spare, &cube, &cube, &margins);
    placement.Classify(0, 0, 0, 0);
    axis.Measure(&driver, nullptr, nullptr, &placement, -1, -1);
    axis.Fit(&driver, nullptr, &placement, -1);
    axis.Layout(&driver, nullptr, &placement);
  }

  VtBox3f spare;
  VtBox3f cube{{0, 0, 0}, {4000 * 600, 1000, 0}};
  VtBox3f margins;
  vt_test::RenderLog log;
  VtRenderDriver driver{&VtNullTextDriver::Instance, &log};
  VtAxis axis;
};

void BM_ValueAxisFixedFit(benchmark::State &state) {
  StressAxis stress;
  int64_t labels = 0;
  for (auto _ : state) {
    stress.LayOut();
    labels += kDivisions + 1;
  }
  state.counters["labels/s"] =
      benchmark::Counter(static_cast<double>(labels), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ValueAxisFixedFit)->Unit(benchmark::kMillisecond);

void BM_ValueAxisFixedDraw(benchmark::State &state) {
  StressAxis stress;
  stress.LayOut();
  int64_t labels = 0;
  for (auto _ : state) {
    stress.log.calls.clear();
    stress.axis.DrawScale(&stress.driver, 0);
    labels += kDivisions + 1;
  }
  state.counters["labels/s"] =
      benchmark::Counter(static_cast<double>(labels), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ValueAxisFixedDraw)->Unit(benchmark::kMillisecond);

}  // namespace

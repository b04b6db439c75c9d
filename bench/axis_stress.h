// The plot an axis stress benchmark lays its axis out in: a flat plot of
// a given size, a recording render driver over it, and the one layout a
// plot does per drawing (measure, fit, lay out).
#ifndef VORLA_BENCH_AXIS_STRESS_H
#define VORLA_BENCH_AXIS_STRESS_H

#include <benchmark/benchmark.h>

#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/graphics/render_driver.h"
#include "vt/tests/render_log.h"

struct AxisStressPlot {
  explicit AxisStressPlot(float width) : cube{{0, 0, 0}, {width, 1000, 0}} {
    driver.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
  }
  void LayOut(VtAxis &axis) {
    VtFlatAxisPlacement placement(&spare, &cube, &cube, &margins);
    placement.Classify(0, 0, 0, 0);
    axis.Measure(&driver, nullptr, nullptr, &placement, -1, -1);
    axis.Fit(&driver, nullptr, &placement, -1);
    axis.Layout(&driver, nullptr, &placement);
  }

  VtBox3f spare;
  VtBox3f cube;
  VtBox3f margins;
  vt_test::RenderLog log;
  VtRenderDriver driver{&VtNullTextDriver::Instance, &log};
};

// `count` things (labels, days) a pass, as a rate.
inline void axis_stress_report(benchmark::State &state, const char *name, int count) {
  state.counters[name] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

#endif

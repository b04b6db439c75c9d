// The axis stress of dates through a recording render driver: a date
// axis of 30,000 days (years every nine, months and years labelled),
// measured and fitted, then drawn with its grid lines, tick marks and
// labels; every day is tested for the start of each unit. Reports days
// per second.
#include <benchmark/benchmark.h>

#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/date_axis.h"
#include "vt/chart/date_interval.h"
#include "vt/graphics/render_driver.h"
#include "vt/tests/render_log.h"

namespace {

constexpr int kDays = 30000;
constexpr double kFirstDay = 2.0;  // 2 January 1900

struct DateStress {
  DateStress() {
    driver.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
    axis.Attach(nullptr, VT_AXIS_X);
    axis.SetDepth(0);
    VtRef<VtDateInterval> interval;
    interval.Adopt(vt_new<VtDateInterval>(0));
    interval->SetMinimum(kFirstDay);
    interval->SetMaximum(kFirstDay + kDays);
    VtRef<VtDateAxis> painter;
    painter.Adopt(vt_new<VtDateAxis>());
    painter->SetInterval(interval.Get());
    axis.SetPainter(painter.Get());
  }
  void LayOut() {
    VtFlatAxisPlacement placement(&spare, &cube, &cube, &margins);
    placement.Classify(0, 0, 0, 0);
    axis.Measure(&driver, nullptr, nullptr, &placement, -1, -1);
    axis.Fit(&driver, nullptr, &placement, -1);
    axis.Layout(&driver, nullptr, &placement);
  }

  VtBox3f spare;
  VtBox3f cube{{0, 0, 0}, {kDays * 40, 1000, 0}};
  VtBox3f margins;
  vt_test::RenderLog log;
  VtRenderDriver driver{&VtNullTextDriver::Instance, &log};
  VtAxis axis;
};

void BM_DateAxisFit(benchmark::State &state) {
  DateStress stress;
  int64_t days = 0;
  for (auto _ : state) {
    stress.LayOut();
    days += kDays;
  }
  state.counters["days/s"] =
      benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DateAxisFit)->Unit(benchmark::kMillisecond);

void BM_DateAxisDraw(benchmark::State &state) {
  DateStress stress;
  stress.LayOut();
  int64_t days = 0;
  for (auto _ : state) {
    stress.log.calls.clear();
    stress.axis.DrawAxisBody(&stress.driver);
    stress.axis.DrawScale(&stress.driver, 0);
    days += kDays;
  }
  state.counters["days/s"] =
      benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DateAxisDraw)->Unit(benchmark::kMillisecond);

}  // namespace

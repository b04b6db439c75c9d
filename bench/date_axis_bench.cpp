// The axis stress of dates through a recording render driver: a date
// axis of 30,000 days (years every nine, months and years labelled),
// measured and fitted, then drawn with its grid lines, tick marks and
// labels; every day is tested for the start of each unit. Reports days
// per second.
#include <benchmark/benchmark.h>

#include "bench/axis_stress.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/date_axis.h"
#include "vt/chart/date_interval.h"

namespace {

constexpr int kDays = 30000;
constexpr double kFirstDay = 2.0;  // 2 January 1900

struct DateStress {
  DateStress() {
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

  AxisStressPlot plot{kDays * 40};
  VtAxis axis;
};

void BM_DateAxisFit(benchmark::State &state) {
  DateStress stress;
  for (auto _ : state) stress.plot.LayOut(stress.axis);
  axis_stress_report(state, "days/s", kDays);
}
BENCHMARK(BM_DateAxisFit)->Unit(benchmark::kMillisecond);

void BM_DateAxisDraw(benchmark::State &state) {
  DateStress stress;
  stress.plot.LayOut(stress.axis);
  for (auto _ : state) {
    stress.plot.log.calls.clear();
    stress.axis.DrawAxisBody(&stress.plot.driver);
    stress.axis.DrawScale(&stress.plot.driver, 0);
  }
  axis_stress_report(state, "days/s", kDays);
}
BENCHMARK(BM_DateAxisDraw)->Unit(benchmark::kMillisecond);

}  // namespace

// A click on a chart of a 100,000-point line: the pick pass (the line
// drawn once more through the pick render driver, which draws nothing and
// tests every segment against the pick rectangle) against a plain redraw
// of the same line through the render driver onto the screen device, on
// a private Xvfb. The ratio of the two is the pick's cost; five repeats
// in one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "bench/chart_bench_scene.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/pick_render_driver.h"
#include "vt/graphics/pick_target.h"
#include "vt/graphics/render_driver.h"
#include "vt/graphics/text_driver_base.h"
#include "vt/lib/path.h"

namespace {

constexpr int kPoints = 100000;

class ClickTarget : public VtPickTarget {
 public:
  void OnPicked(intptr_t) override { picked++; }
  int picked = 0;
};

// Device pixels one for one, y growing up from the pixmap's bottom edge.
void place(VtRenderDriverBase &driver) {
  driver.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
  if (driver.MapPoint(VtPoint3f(0, 100, 0)).y < 0)
    driver.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 1080), VtPoint2f(1440, 1440));
}

void BM_ChartPickPass(benchmark::State &state) {
  ChartBenchScene chart;
  if (!chart.Open(state)) return;
  VtRenderDriver render(&VtNullTextDriver::Instance, &chart.driver);
  VtPickRenderDriver picker(&VtNullTextDriver::Instance, &chart.driver);
  place(render);
  place(picker);
  VtPath2i line;
  line.Reserve(kPoints);
  for (int i = 0; i < kPoints; i++) {
    const float x = static_cast<float>(i % 1800) + 0.25f;
    line.AddPoint(VtPoint2f(x, static_cast<float>(540 + 400 * std::sin(i * 0.003))));
  }
  const VtPen pen = VtPen::Solid(VtColor::Black);
  const VtPoint2f click = picker.MapPoint(VtPoint3f(900, 540, 0));
  ClickTarget target;

  double redrawSeconds = 0;
  double pickSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    render.DrawPolyline(line, pen);
    redrawSeconds += chart.SecondsSince(start);

    start = std::chrono::steady_clock::now();
    picker.BeginPick(1, VtRect2f(click - VtPoint2f(6, 6), click + VtPoint2f(6, 6)));
    picker.SetPickTargetPart(&target, 0);
    picker.DrawPolyline(line, pen);
    picker.ClearPickTarget();
    benchmark::DoNotOptimize(picker.EndPick());
    pickSeconds += chart.SecondsSince(start);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["redraw_ms"] = 1000 * redrawSeconds / n;
  state.counters["pick_ms"] = 1000 * pickSeconds / n;
  state.counters["ratio"] = redrawSeconds > 0 ? pickSeconds / redrawSeconds : 0;
  state.counters["picked"] = target.picked;
}

BENCHMARK(BM_ChartPickPass)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

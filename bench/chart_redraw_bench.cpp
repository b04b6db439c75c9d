// Redrawing one large chart: a flat line chart of 100,000 points (10
// series of 10,000) and the same data as 3D bars, laid out again and
// drawn in every round
// - through a recording render driver (the drawing alone), and
// - onto a 1920 x 1080 pixmap of the screen device on a private Xvfb,
//   timed to the server's answer (draw to idle);
// with the median and 95th percentile of the rounds. And the font
// selection every chart text makes on the device (host_select_font), per
// call, on the recording device: its share of a redraw is the texts
// drawn times this.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/chart_bench_scene.h"
#include "bench/chart_data_block.h"
#include "graphics/device.h"
#include "testsupport/recording_device.h"
#include "vt/graphics/font.h"
#include "vt/graphics/host_font.h"
#include "vt/graphics/render_driver.h"

namespace {

constexpr int kRedrawSeries = 10;
constexpr int kRedrawPoints = 10000;
constexpr int kRedrawLine2d = 3;
constexpr int kRedrawBar3d = 0;

using RedrawClock = std::chrono::steady_clock;

// The median and 95th percentile of the rounds, in milliseconds.
void redraw_report(benchmark::State &state, std::vector<double> &seconds) {
  if (seconds.empty()) return;
  std::sort(seconds.begin(), seconds.end());
  const auto at = [&](double q) {
    return 1000 * seconds[static_cast<size_t>(q * static_cast<double>(seconds.size() - 1))];
  };
  state.counters["median_ms"] = at(0.5);
  state.counters["p95_ms"] = at(0.95);
}

void recorded_redraw(benchmark::State &state, int type) {
  ChartOverBlock bench;
  const char *why = bench.make("Redraw", kRedrawSeries, kRedrawPoints);
  if (why != nullptr) {
    state.SkipWithError(why);
    return;
  }
  bench.chart->CreatePainter(type);
  std::vector<double> seconds;
  bench.Rounds(state, [&](VtRenderDriver &render, VtDisplayDriver &display) {
    const RedrawClock::time_point start = RedrawClock::now();
    bench.chart->DrawWith(&render, &display, VtRect2iFromFloat(bench.chart->GetBounds()));
    seconds.push_back(std::chrono::duration<double>(RedrawClock::now() - start).count());
  });
  redraw_report(state, seconds);
  state.SetItemsProcessed(state.iterations() * kRedrawSeries * kRedrawPoints);
}

void BM_LineChartRedrawRecorded(benchmark::State &state) { recorded_redraw(state, kRedrawLine2d); }
BENCHMARK(BM_LineChartRedrawRecorded)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_Bar3dChartRedrawRecorded(benchmark::State &state) { recorded_redraw(state, kRedrawBar3d); }
BENCHMARK(BM_Bar3dChartRedrawRecorded)->Iterations(20)->Unit(benchmark::kMillisecond);

void screen_redraw(benchmark::State &state, int type) {
  ChartBenchScene scene;
  if (!scene.Open(state)) return;
  ChartOverBlock bench;
  const char *why = bench.make("Redraw", kRedrawSeries, kRedrawPoints);
  if (why != nullptr) {
    state.SkipWithError(why);
    return;
  }
  bench.chart->CreatePainter(type);
  VtRenderDriver render(&VtNullTextDriver::Instance, &scene.driver);
  const VtRect2f sizes[2] = {VtRect2f(VtPoint2f(0, 0), VtPoint2f(9600, 7200)),
                             VtRect2f(VtPoint2f(0, 0), VtPoint2f(9000, 7000))};
  std::vector<double> seconds;
  int round = 0;
  for (auto _ : state) {
    bench.chart->SetBounds(sizes[round++ & 1]);
    const RedrawClock::time_point start = RedrawClock::now();
    bench.chart->DrawWith(&render, &scene.driver, VtRect2iFromFloat(bench.chart->GetBounds()));
    seconds.push_back(scene.SecondsSince(start));
  }
  redraw_report(state, seconds);
  state.SetItemsProcessed(state.iterations() * kRedrawSeries * kRedrawPoints);
}

void BM_LineChartRedrawOnScreen(benchmark::State &state) { screen_redraw(state, kRedrawLine2d); }
BENCHMARK(BM_LineChartRedrawOnScreen)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_Bar3dChartRedrawOnScreen(benchmark::State &state) { screen_redraw(state, kRedrawBar3d); }
BENCHMARK(BM_Bar3dChartRedrawOnScreen)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_HostSelectFont(benchmark::State &state) {
  const DeviceOps saved = device_tables[DEVICE_SCREEN];
  recording_device_install(DEVICE_SCREEN);
  VtFont font("Helvetica", 10, 0, 0, VtColor::Black);
  for (auto _ : state) {
    benchmark::DoNotOptimize(host_select_font(font));
    recorded_calls.clear();
  }
  device_tables[DEVICE_SCREEN] = saved;
  dev_select(DEVICE_SCREEN);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HostSelectFont);

}  // namespace

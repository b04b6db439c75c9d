// Redrawing one large chart: a flat line chart of 100,000 points (10
// series of 10,000) and the same data as 3D bars, drawn again in every
// round as an expose does (the layout kept)
// - onto the recording device through the display driver (the drawing
//   and the device hooks, no server), and
// - onto a 1920 x 1080 pixmap of the screen device on a private Xvfb,
//   timed to the server's answer (draw to idle);
// with the median and 95th percentile of the rounds. And the font
// selection every chart text makes on the device (host_select_font), per
// call, on the recording device, the same font again (kept converted) and
// two fonts in turn (converted each time): its share of a redraw is the
// texts drawn times this.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/chart_bench_scene.h"
#include "bench/chart_data_block.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "testsupport/recording_device.h"
#include "vt/graphics/font.h"
#include "vt/graphics/host_font.h"
#include "vt/graphics/render_driver.h"
#include "vt/window/window.h"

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

// Draws the chart of `type` over the block through a render driver over
// `device` in every round, as an expose does: the layout is made by a
// first drawing outside the rounds and kept. `idle` (start) answers the
// seconds since start once the device has drawn everything.
template <typename Idle>
void redraw_rounds(benchmark::State &state, int type, VtDrawDriver *device, Idle idle) {
  ChartOverBlock bench;
  const char *why = bench.make("Redraw", kRedrawSeries, kRedrawPoints);
  if (why != nullptr) {
    state.SkipWithError(why);
    return;
  }
  bench.chart->CreatePainter(type);
  bench.chart->SetBounds(VtRect2f(VtPoint2f(0, 0), VtPoint2f(9600, 7200)));
  VtRenderDriver render(&VtNullTextDriver::Instance, device);
  VtDisplayDriver display;
  const VtRect2i target = VtRect2iFromFloat(bench.chart->GetBounds());
  bench.chart->DrawWith(&render, &display, target);
  std::vector<double> seconds;
  for (auto _ : state) {
    const RedrawClock::time_point start = RedrawClock::now();
    bench.chart->DrawWith(&render, &display, target);
    seconds.push_back(idle(start));
  }
  redraw_report(state, seconds);
  state.SetItemsProcessed(state.iterations() * kRedrawSeries * kRedrawPoints);
}

// The recording device in the screen's place, with a 96-dpi port, for
// the duration of a benchmark.
class RecordingScreen {
 public:
  RecordingScreen() : savedTable(device_tables[DEVICE_SCREEN]), savedPort(current_port) {
    recording_device_install(DEVICE_SCREEN);
    port.resolution_x = port.zoomed_resolution_x = 96;
    port.resolution_y = port.zoomed_resolution_y = 96;
    port.zoom_percent = 100;
    current_port = &port;
    driver.SetChart(&window);
    recorded_calls.clear();
  }
  RecordingScreen(const RecordingScreen &) = delete;
  RecordingScreen &operator=(const RecordingScreen &) = delete;
  ~RecordingScreen() {
    driver.SetChart(nullptr);
    recorded_calls.clear();
    current_port = savedPort;
    device_tables[DEVICE_SCREEN] = savedTable;
    dev_select(DEVICE_SCREEN);
  }

  VtWindow window;
  VtDisplayDriver driver;

 private:
  const DeviceOps savedTable;
  Port *const savedPort;
  Port port{};
};

void recorded_redraw(benchmark::State &state, int type) {
  RecordingScreen screen;
  redraw_rounds(state, type, &screen.driver, [&](RedrawClock::time_point start) {
    const double seconds = std::chrono::duration<double>(RedrawClock::now() - start).count();
    state.counters["device_calls"] = static_cast<double>(recorded_calls.size());
    recorded_calls.clear();
    return seconds;
  });
}

void BM_LineChartRedrawRecorded(benchmark::State &state) { recorded_redraw(state, kRedrawLine2d); }
BENCHMARK(BM_LineChartRedrawRecorded)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_Bar3dChartRedrawRecorded(benchmark::State &state) { recorded_redraw(state, kRedrawBar3d); }
BENCHMARK(BM_Bar3dChartRedrawRecorded)->Iterations(20)->Unit(benchmark::kMillisecond);

void screen_redraw(benchmark::State &state, int type) {
  ChartBenchScene scene;
  if (!scene.Open(state)) return;
  redraw_rounds(state, type, &scene.driver,
                [&](RedrawClock::time_point start) { return scene.SecondsSince(start); });
}

void BM_LineChartRedrawOnScreen(benchmark::State &state) { screen_redraw(state, kRedrawLine2d); }
BENCHMARK(BM_LineChartRedrawOnScreen)->Iterations(20)->Unit(benchmark::kMillisecond);

// Each round takes the server many seconds: few rounds.
void BM_Bar3dChartRedrawOnScreen(benchmark::State &state) { screen_redraw(state, kRedrawBar3d); }
BENCHMARK(BM_Bar3dChartRedrawOnScreen)->Iterations(3)->Unit(benchmark::kMillisecond);

// The argument is the number of fonts selected in turn: one finds its
// conversion kept by the driver, two convert on every call.
void BM_HostSelectFont(benchmark::State &state) {
  RecordingScreen screen;
  VtFont fonts[2] = {VtFont("Helvetica", 10, 0, 0, VtColor::Black),
                     VtFont("Times", 12, 0, 0, VtColor::Black)};
  const int64_t turns = state.range(0);
  HostFontCache cache;
  int64_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(host_select_font(fonts[n++ % turns], &cache));
    recorded_calls.clear();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HostSelectFont)->Arg(1)->Arg(2);

}  // namespace

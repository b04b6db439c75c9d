// The chart display driver on the screen device: a 100,000-point polyline
// and twenty 5,000-point lines drawn through the driver (two passes per
// path, floored in place), against host_draw_polyline of the same host
// points, into a pixmap on a private Xvfb, timed to the server's answer.
// The ratio of the two is the driver's cost; five repeats in one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/chart_bench_scene.h"
#include "foundation/rect_point.h"
#include "vt/graphics/device_hooks.h"
#include "vt/lib/path.h"

namespace {

constexpr int kLongPoints = 100000;
constexpr int kLines = 20;
constexpr int kLinePoints = 5000;

// A wave across the pixmap, `rows` bands high, as a long series draws.
void make_wave(int points, int band, VtPath2i *path, std::vector<Point> *host) {
  path->Reserve(static_cast<uint32_t>(points));
  for (int i = 0; i < points; i++) {
    const float x = static_cast<float>(i % 1800) + 0.25f;
    const float y = static_cast<float>(band * 50 + 25 + 20 * std::sin(i * 0.05)) + 0.5f;
    path->AddPoint(VtPoint2f(x, y));
    host->push_back(Point{static_cast<int32_t>(std::floor(y)), static_cast<int32_t>(x)});
  }
}

void BM_ChartDisplayPolylines(benchmark::State &state) {
  ChartBenchScene chart;
  if (!chart.Open(state)) return;
  VtDisplayDriver &driver = chart.driver;
  const VtPen pen = VtPen::Solid(VtColor::Black);

  VtPath2i longPath;
  std::vector<Point> longHost;
  make_wave(kLongPoints, 0, &longPath, &longHost);
  std::vector<VtPath2i> lines(kLines);
  std::vector<std::vector<Point>> lineHost(kLines);
  for (int i = 0; i < kLines; i++) make_wave(kLinePoints, 1 + i % 19, &lines[i], &lineHost[i]);

  double driverSeconds = 0;
  double hostSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    driver.DrawPolyline(longPath, pen);
    for (VtPath2i &line : lines) driver.DrawPolyline(line, pen);
    driverSeconds += chart.SecondsSince(start);

    start = std::chrono::steady_clock::now();
    host_draw_polyline(longHost.data(), static_cast<int32_t>(longHost.size()));
    for (const std::vector<Point> &line : lineHost)
      host_draw_polyline(line.data(), static_cast<int32_t>(line.size()));
    hostSeconds += chart.SecondsSince(start);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["driver_ms"] = 1000 * driverSeconds / n;
  state.counters["host_ms"] = 1000 * hostSeconds / n;
  state.counters["ratio"] = hostSeconds > 0 ? driverSeconds / hostSeconds : 0;
}

BENCHMARK(BM_ChartDisplayPolylines)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

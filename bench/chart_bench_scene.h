// The chart benchmarks' scene: a 1920 x 1080 pixmap of the screen device
// on a private Xvfb, and a chart display driver attached to a window.
#ifndef VORLA_BENCH_CHART_BENCH_SCENE_H
#define VORLA_BENCH_CHART_BENCH_SCENE_H

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <chrono>

#include "graphics/tests/xdev_draw_fixture.h"
#include "vt/graphics/display_driver.h"
#include "vt/library_startup.h"
#include "vt/window/window.h"

struct ChartBenchScene {
  using Clock = std::chrono::steady_clock;

  ChartBenchScene() = default;
  ChartBenchScene(const ChartBenchScene &) = delete;
  ChartBenchScene &operator=(const ChartBenchScene &) = delete;
  ~ChartBenchScene() { draw_scene_close(&scene); }

  // False, the benchmark told, without a server.
  bool Open(benchmark::State &state) {
    if (!draw_scene_open(24, 1920, 1080, &scene)) {
      state.SkipWithError("no Xvfb");
      return false;
    }
    VtChartLibraryStartup();
    driver.SetChart(&window);
    return true;
  }
  // The seconds since `start`, once the server has drawn everything.
  double SecondsSince(Clock::time_point start) const {
    XSync(scene.display, False);
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

  DrawScene scene;
  VtWindow window;
  VtDisplayDriver driver;
};

#endif

// Wide and dashed polylines on the screen device: a 10,000-point line with
// a 4-pixel pen, solid and dashed, recorded through the device's own move
// and line slots and stroked into a pixmap on a private Xvfb, timed to the
// server's answer, with the X requests each segment costs.
#include <benchmark/benchmark.h>

#include <cmath>

#include "graphics/device.h"
#include "graphics/gfx_polyline.h"
#include "graphics/tests/xdev_draw_fixture.h"
#include "graphics/xlayer.h"

namespace {

constexpr int kPoints = 10000;
constexpr int kPerRow = 1000;

// Ten rows of a wave across the pixmap, as a chart's long series draws.
void record_wave() {
  gfx_begin_polyline();
  for (int i = 0; i < kPoints; i++) {
    const int32_t v = (i / kPerRow) * 100 + 50 + static_cast<int32_t>(40 * std::sin(i * 0.05));
    const int32_t h = (i % kPerRow) * 19 / 10;
    if (i == 0)
      dev_ops->move_pen(v, h);
    else
      dev_ops->line_to(v, h);
  }
}

void BM_WidePolyline(benchmark::State &state) {
  DrawScene scene;
  if (!draw_scene_open(24, 1920, 1080, &scene)) {
    state.SkipWithError("no Xvfb");
    return;
  }
  // 80 twips at the scene's 72 dpi: a 4-pixel pen.
  const GfxPen pen{COLOR_BLACK, color_spec(0xffffff, static_cast<uint8_t>(state.range(0))), 80};
  uint64_t requests = 0;
  for (auto _ : state) {
    const uint64_t start = xl_call_count;
    record_wave();
    gfx_draw_polyline(nullptr, &pen, 0, nullptr, nullptr);
    requests += xl_call_count - start;
    XSync(scene.display, False);
  }
  state.counters["requests_per_segment"] =
      static_cast<double>(requests) / (static_cast<double>(state.iterations()) * (kPoints - 1));
  draw_scene_close(&scene);
}

BENCHMARK(BM_WidePolyline)
    ->ArgName("style")
    ->Arg(LINE_DASH_WIDE)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

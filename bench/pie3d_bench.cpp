// Lit 3D pie slices on the screen device: a pie of twelve slices redrawn
// 100 times into a pixmap on a private Xvfb, timed to the server's answer,
// with the X requests each slice costs.
#include <benchmark/benchmark.h>

#include "graphics/tests/pie_scene.h"
#include "graphics/tests/xdev_draw_fixture.h"
#include "graphics/xlayer.h"

namespace {

constexpr int kRedraws = 100;
constexpr int kSize = 400;

void BM_LitPieSlices(benchmark::State &state) {
  DrawScene scene;
  if (!draw_scene_open(24, kSize + 1, kSize + 1, &scene)) {
    state.SkipWithError("no Xvfb");
    return;
  }
  pie_scene_begin(kSize);
  uint64_t requests = 0;
  for (auto _ : state) {
    const uint64_t start = xl_call_count;
    for (int i = 0; i < kRedraws; i++) pie_scene_draw();
    requests += xl_call_count - start;
    XSync(scene.display, False);
  }
  state.counters["requests_per_slice"] =
      static_cast<double>(requests) /
      (static_cast<double>(state.iterations()) * kRedraws * PIE_SCENE_SLICES);
  pie_scene_end();
  draw_scene_close(&scene);
}

BENCHMARK(BM_LitPieSlices)->Unit(benchmark::kMillisecond);

}  // namespace

// Turned text on the screen device: 1,000 vertical labels, each rendered
// into a bitmap, turned and drawn back as a stipple, into a pixmap on a
// private Xvfb, timed to the server's answer, with the X requests each
// label costs.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "graphics/tests/xdev_draw_fixture.h"
#include "graphics/turned_text.h"
#include "graphics/xdev_ops.h"
#include "graphics/xlayer.h"

namespace {

constexpr int kLabels = 1000;
constexpr int kColumns = 100;

void BM_TurnedLabels(benchmark::State &state) {
  DrawScene scene;
  if (!draw_scene_open(24, 1920, 1080, &scene)) {
    state.SkipWithError("no Xvfb");
    return;
  }
  LenString face[PSTR_MAX_LEN + 2];
  FontRequest request{COLOR_BLACK, static_cast<int16_t>(state.range(0)), 0, 0,
                      c_to_pstr("Helvetica", face)};
  dev_ops->set_font(&request);
  LenString labels[kColumns][PSTR_MAX_LEN + 2];
  for (int i = 0; i < kColumns; i++) {
    char text[32];
    std::snprintf(text, sizeof text, "Quarter %d", i * 37);
    c_to_pstr(text, labels[i]);
  }
  uint64_t requests = 0;
  for (auto _ : state) {
    const uint64_t start = xl_call_count;
    for (int i = 0; i < kLabels; i++) {
      const int32_t v = 100 + (i / kColumns) * 100, h = 10 + (i % kColumns) * 19;
      dev_ops->text_vertical(v, h, labels[i % kColumns], TURNED_CENTRE);
    }
    requests += xl_call_count - start;
    XSync(scene.display, False);
  }
  state.counters["requests_per_label"] =
      static_cast<double>(requests) / (static_cast<double>(state.iterations()) * kLabels);
  draw_scene_close(&scene);
}

BENCHMARK(BM_TurnedLabels)->ArgName("points")->Arg(10)->Arg(18)->Unit(benchmark::kMillisecond);

}  // namespace

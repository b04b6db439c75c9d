// Styled frames on the screen device: 1,000 framed, filled rectangles with
// flat shadows and extrusions, and 1,000 bevelled buttons, into a pixmap
// on a private Xvfb, timed to the server's answer, with the X requests
// each frame costs.
#include <benchmark/benchmark.h>

#include "graphics/tests/xdev_draw_fixture.h"
#include "graphics/xdev_ops.h"
#include "graphics/xlayer.h"
#include "sheet/border_style.h"

namespace {

constexpr int kFrames = 1000;
constexpr int kColumns = 40;

BorderStyle style_of(uint8_t flags) {
  BorderStyle s{};
  s.fill = color_spec(0x70a0c0, PATTERN_SOLID);
  s.fill_background = color_spec(0x70a0c0, flags);
  s.shadow = color_spec(0x404040, PATTERN_SOLID);
  s.shadow_background = color_spec(0xffffff, 160);
  s.line = COLOR_BLACK;
  s.line_background = COLOR_WHITE;
  s.line_width = 20;
  s.shadow_h = s.shadow_v = 60;
  return s;
}

void BM_StyledFrames(benchmark::State &state) {
  DrawScene scene;
  if (!draw_scene_open(24, 1920, 1080, &scene)) {
    state.SkipWithError("no Xvfb");
    return;
  }
  const BorderStyle style = style_of(static_cast<uint8_t>(state.range(0)));
  uint64_t requests = 0;
  for (auto _ : state) {
    const uint64_t start = xl_call_count;
    for (int i = 0; i < kFrames; i++) {
      const int32_t top = (i / kColumns) * 40, left = (i % kColumns) * 48;
      xdev_draw_styled_frame(&style, top, left, top + 36, left + 44);
    }
    requests += xl_call_count - start;
    XSync(scene.display, False);
  }
  state.counters["requests_per_frame"] =
      static_cast<double>(requests) / (static_cast<double>(state.iterations()) * kFrames);
  draw_scene_close(&scene);
}

BENCHMARK(BM_StyledFrames)
    ->ArgName("flags")
    ->Arg(BORDER_KIND_DOUBLE | BORDER_SHADOW_FLAT)
    ->Arg(BORDER_KIND_SINGLE | BORDER_SHADOW_SOLID | BORDER_ROUNDED)
    ->Arg(BORDER_KIND_BEVEL)
    ->Unit(benchmark::kMillisecond);

}  // namespace

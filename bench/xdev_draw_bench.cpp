// Repainting on the screen device: 10,000 filled, framed rectangles with
// short texts into a 1920 x 1080 pixmap on a private Xvfb, timed to the
// server's answer, with the X requests each shape costs. The texts are
// drawn through the text slot; until fonts are loaded they cost only
// their context.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "foundation/pstring.h"
#include "graphics/tests/xdev_draw_fixture.h"
#include "graphics/xdev_color.h"
#include "graphics/xdev_ops.h"
#include "graphics/xlayer.h"

namespace {

constexpr int kShapes = 10000;
constexpr int kColumns = 100;

// One repaint of the grid: the pen and fill set once per run of shapes,
// as a worksheet sets them per range of equally formatted cells.
void draw_grid(int run) {
  LenString text[8];
  for (int i = 0; i < kShapes; i++) {
    if (i % run == 0) {
      xdev_set_pen(COLOR_BLACK, COLOR_WHITE, 20);
      xdev_set_fill(color_spec(0x40c0ff - static_cast<uint32_t>(i / run % 7) * 0x101010, 1),
                    COLOR_WHITE);
    }
    int32_t top = (i / kColumns) * 10, left = (i % kColumns) * 19;
    xdev_draw_rect(top, left, top + 9, left + 18, 1, 1);
    int n = snprintf(reinterpret_cast<char *>(text + 1), sizeof text - 1, "%d", i % 1000);
    text[0] = static_cast<LenString>(n);
    xdev_draw_pstring_at(top + 8, left + 2, text);
  }
}

void BM_FilledFramedRectangles(benchmark::State &state) {
  DrawScene scene;
  if (!draw_scene_open(static_cast<int>(state.range(1)), 1920, 1080, &scene)) {
    state.SkipWithError("no Xvfb");
    return;
  }
  int run = static_cast<int>(state.range(0));
  uint64_t requests = 0;
  for (auto _ : state) {
    uint64_t start = xl_call_count;
    draw_grid(run);
    requests += xl_call_count - start;
    XSync(scene.display, False);
  }
  state.counters["requests_per_shape"] =
      static_cast<double>(requests) / (static_cast<double>(state.iterations()) * kShapes);
  draw_scene_close(&scene);
}

BENCHMARK(BM_FilledFramedRectangles)
    ->ArgNames({"run", "depth"})
    ->Args({kShapes, 24})
    ->Args({100, 24})
    ->Args({1, 24})
    ->Args({kShapes, 8})
    ->Unit(benchmark::kMillisecond);

}  // namespace

// The drawing statement: one paint handler that runs 10,000 drawing
// statements (moves and lines in user coordinates) into an output context
// over a pixmap on a private Xvfb, timed to the server's answer, with the
// X requests each statement costs.
#include <benchmark/benchmark.h>

#include "formula/cmdfile.h"
#include "foundation/pstring.h"
#include "graphics/output_context.h"
#include "graphics/paint_context.h"
#include "graphics/tests/xdev_draw_fixture.h"
#include "graphics/xlayer.h"
#include "script/run_script.h"

namespace {

constexpr int kStatements = 10000;

// Each pass of the loop runs two drawing statements.
const char kHandler[] =
    "DECLARE i\r"
    "DRAW COORDINATES (0, 0) TO (100, 100)\r"
    "FOR i = 1 TO 5000\r"
    "DRAW MOVE (0, 0)\r"
    "DRAW LINE (i / 50, 100 - i / 50)\r"
    "END FOR";

void BM_DrawingStatements(benchmark::State &state) {
  LenString path[PSTR_MAX_LEN + 2];
  if (!load_commands_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/cmds.dat", path))) {
    state.SkipWithError("no commands file");
    return;
  }
  DrawScene scene;
  if (!draw_scene_open(24, 800, 600, &scene)) {
    state.SkipWithError("no Xvfb");
    return;
  }
  uint64_t requests = 0;
  for (auto _ : state) {
    if (!push_output_context(0, 0, scene.height, scene.width)) {
      state.SkipWithError("no context");
      break;
    }
    const uint64_t start = xl_call_count;
    run_script_text(kHandler);
    requests += xl_call_count - start;
    pop_output_context();
    XSync(scene.display, False);
  }
  state.counters["requests_per_statement"] =
      static_cast<double>(requests) / (static_cast<double>(state.iterations()) * kStatements);
  draw_scene_close(&scene);
}

BENCHMARK(BM_DrawingStatements)->Unit(benchmark::kMillisecond);

}  // namespace

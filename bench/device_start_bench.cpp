// The screen device's start-up on a private Xvfb (the display already
// open, as Xt opens it first): the display facts, the colormap, the font
// catalogues, the contexts and the tables, at 24 bits (TrueColor) and 8
// bits (PseudoColor). The program must show a ready window within 0.1 s;
// this is the device's share. Reports the Xlib calls one start-up makes.
#include <benchmark/benchmark.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include "graphics/tests/device_fixture.h"
#include "graphics/xlayer.h"
#include "shell/display_facts.h"
#include "testsupport/xvfb_fixture.h"

namespace {

void BM_DeviceStartUp(benchmark::State &state) {
  const int depth = static_cast<int>(state.range(0));
  if (xvfb_display(depth) == nullptr) {
    state.SkipWithError("no X server");
    return;
  }
  test_device_stop();
  test_messages_load();
  test_font_files_use();
  uint64_t calls = 0;
  Display *display = test_display(depth);
  if (display == nullptr) {
    state.SkipWithError("the display does not open");
    return;
  }
  for (auto _ : state) {
    uint64_t before = xl_call_count;
    DisplayOptions options{0, 0, false, 9999};
    if (!start_display_device(display, &options)) {
      state.SkipWithError("start-up failed");
      break;
    }
    XSync(display, False);
    calls = xl_call_count - before;
    state.PauseTiming();
    test_device_stop();
    state.ResumeTiming();
  }
  state.counters["x_calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_DeviceStartUp)->Arg(24)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

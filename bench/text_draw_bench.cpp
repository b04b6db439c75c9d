// Drawing a text box of 20,000 lines on the recording device: a full draw
// (the layout kept, the visible lines painted) and a scroll by one line,
// which copies the kept pixels and paints the exposed line.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/text_bench_box.h"
#include "graphics/port.h"
#include "objects/textbox_draw.h"
#include "testsupport/recording_device.h"

namespace {

constexpr int LINES = BENCH_TEXT_LINES;

int notify(ControlDrawFn draw, ControlRecord *box) { return draw(box, box->content_rect); }

// The box of the text benchmarks, drawn once into a port of its own.
struct DrawnBox : BenchTextBox {
  Port port{};
  Port *saved_port = current_port;
  ControlRecord &box = control;

  DrawnBox() {
    port.resolution_x = port.resolution_y = 96;
    port.zoom_percent = 100;
    current_port = &port;
    box.frame_style.fill.flag = 1;  // the frame fills: drawn, not invalidated
    fill(bench_text_lines(LINES));
    textbox_draw(&box);
  }
  ~DrawnBox() {
    current_port = saved_port;
    recorded_calls.clear();
  }
};

void BM_TextFullDraw(benchmark::State &state) {
  DrawnBox drawn;
  for (auto _ : state) {
    recorded_calls.clear();
    textbox_draw(&drawn.box);
    benchmark::DoNotOptimize(recorded_calls.size());
  }
}
BENCHMARK(BM_TextFullDraw)->Unit(benchmark::kMicrosecond);

void BM_TextScrollOneLine(benchmark::State &state) {
  DrawnBox drawn;
  int32_t line = 0;
  for (auto _ : state) {
    recorded_calls.clear();
    line = line + 1 < LINES / 2 ? line + 1 : 0;
    textbox_scroll_to_line(&drawn.text, line, notify);
    benchmark::DoNotOptimize(drawn.text.top_line);
  }
}
BENCHMARK(BM_TextScrollOneLine)->Unit(benchmark::kMicrosecond);

}  // namespace

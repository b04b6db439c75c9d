// Drawing a text box of 20,000 lines on the recording device: a full draw
// (the layout kept, the visible lines painted) and a scroll by one line,
// which copies the kept pixels and paints the exposed line.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/pstring.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_edit.h"
#include "objects/text_layout.h"
#include "objects/textbox_draw.h"
#include "testsupport/fixed_metric_device.h"
#include "testsupport/recording_device.h"

namespace {

constexpr int LINES = 20000;

int notify(ControlDrawFn draw, ControlRecord *box) { return draw(box, box->content_rect); }

struct DrawnBox {
  FixedMetricDevice device;
  Port port{};
  Port *saved_port = current_port;
  LenString font[256];
  ControlRecord box{};
  TextEditState &text = box.text;

  DrawnBox() {
    port.resolution_x = port.resolution_y = 96;
    port.zoom_percent = 100;
    current_port = &port;
    c_to_pstr("Helvetica", font);
    const TextStyle spec{{0, 0, 0, 1}, 10, 0, 0, font};
    create_text_box(&box, &spec);
    box.content_rect[2] = 599;
    box.content_rect[3] = 799;
    box.frame_style.fill.flag = 1;  // the frame fills: drawn, not invalidated
    std::string all;
    for (int i = 0; i < LINES; i++) {
      all += "line " + std::to_string(i) + " of the text with some words to wrap\r";
    }
    text_set_text(&text, all.data(), static_cast<int32_t>(all.size()), nullptr);
    textbox_draw(&box);
  }
  ~DrawnBox() {
    control_free_parts(&box);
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

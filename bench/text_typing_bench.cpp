// Typing and the clipboard commands on a text box of 20,000 lines in a
// window that keeps undo: a key typed in the middle with its undo record
// and redraw (wrap off and on), a paste of 1 MB, and select all then
// Clear (which saves the whole text for Undo).
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/pstring.h"
#include "graphics/screen_font.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_edit.h"
#include "objects/text_layout.h"
#include "objects/text_typing.h"
#include "objects/text_undo.h"
#include "shell/clip.h"
#include "shell/platform_hooks.h"
#include "shell/window_registry.h"
#include "testsupport/fixed_metric_device.h"

namespace {

constexpr int LINES = 20000;

void no_beep() {}
int redraw_nothing(ControlDrawFn, ControlRecord *) { return 0; }

// A text box of the window's control list; the window's port is current.
struct TypingBox {
  FixedMetricDevice device;
  LenString font[256];
  WindowRecord window{};
  Port *saved_port;
  ControlRecord control{};
  TextEditState &text = control.text;

  explicit TypingBox(bool wrap) : saved_port(current_port) {
    window.port.owner = &window;
    window.port.metric_unit = METRIC_UNIT_TWIPS;
    current_port = &window.port;
    app_beep_hook = no_beep;
    c_to_pstr("Helvetica", font);
    const TextStyle spec{{0, 0, 0, 1}, 10, 0, 0, font};
    create_text_box(&control, &spec);
    control.content_rect[2] = 599;
    control.content_rect[3] = 799;
    text.text_rect[2] = 599;
    text.text_rect[3] = 799;
    if (!wrap) text.flags |= TEXTF_NO_WRAP;
    text.layout_width = text_available_width(&text);
  }
  ~TypingBox() {
    control_free_parts(&control);
    clip_release();
    app_beep_hook = nullptr;
    current_port = saved_port;
  }
  void fill(const std::string &all) {
    text_set_text(&text, all.data(), static_cast<int32_t>(all.size()), redraw_nothing);
  }
};

std::string lines_text(int count) {
  std::string all;
  for (int i = 0; i < count; i++) {
    all += "line " + std::to_string(i) + " of the text with some words to wrap\r";
  }
  return all;
}

// One key in the middle: the typing record goes on, the caret line (or,
// wrapping, the lines from it until the starts agree) is laid out again
// and the changed part redrawn.
void BM_TextTypeKey(benchmark::State &state) {
  TypingBox box(state.range(0) != 0);
  box.fill(lines_text(LINES));
  int32_t middle = box.text.length / 2;
  text_set_selection(&box.text, middle, middle, nullptr);
  for (auto _ : state) text_type_key(&box.text, 'x', 0, redraw_nothing);
  state.counters["lines"] = box.text.line_count;
}
BENCHMARK(BM_TextTypeKey)->Arg(0)->Arg(1)->ArgNames({"wrap"})->Unit(benchmark::kMicrosecond);

// A paste of 1 MB into an empty box, with its undo record.
void BM_TextPasteMegabyte(benchmark::State &state) {
  TypingBox box(true);
  std::string megabyte = lines_text(20000);
  megabyte.resize(1 << 20, 'x');
  clip_put(megabyte.data(), static_cast<int32_t>(megabyte.size()), CLIP_TEXT);
  for (auto _ : state) {
    state.PauseTiming();
    box.fill("");
    state.ResumeTiming();
    text_clipboard_command(&box.text, TEXT_CLIP_PASTE, redraw_nothing);
  }
  state.counters["lines"] = box.text.line_count;
}
BENCHMARK(BM_TextPasteMegabyte)->Unit(benchmark::kMillisecond);

// Select all and Clear: the whole text saved for Undo, then deleted.
void BM_TextSelectAllDelete(benchmark::State &state) {
  TypingBox box(true);
  std::string all = lines_text(LINES);
  for (auto _ : state) {
    state.PauseTiming();
    box.fill(all);
    state.ResumeTiming();
    text_set_selection(&box.text, 0, box.text.length, redraw_nothing);
    text_clear_selection(&box.text, redraw_nothing);
  }
}
BENCHMARK(BM_TextSelectAllDelete)->Unit(benchmark::kMillisecond);

}  // namespace

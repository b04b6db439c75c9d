// Typing and the clipboard commands on a text box of 20,000 lines in a
// window that keeps undo: a key typed in the middle with its undo record
// and redraw (wrap off and on), a paste of 1 MB, and select all then
// Clear (which saves the whole text for Undo).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/text_bench_box.h"
#include "graphics/screen_font.h"
#include "objects/text_typing.h"
#include "objects/text_undo.h"
#include "sheet/clip.h"
#include "sheet/user_hooks.h"
#include "shell/window_registry.h"

namespace {

constexpr int LINES = BENCH_TEXT_LINES;
constexpr auto redraw_nothing = BenchTextBox::redraw_nothing;

void no_beep() {}

// The box in a window that keeps undo; the window's port is current.
struct TypingBox : BenchTextBox {
  WindowRecord window{};
  Port *saved_port;
  void (*saved_beep)();

  explicit TypingBox(bool wrap) : saved_port(current_port), saved_beep(user_hooks.beep) {
    window.port.owner = &window;
    window.port.metric_unit = METRIC_UNIT_TWIPS;
    current_port = &window.port;
    user_hooks.beep = no_beep;
    set_wrap(wrap);
  }
  ~TypingBox() {
    clip_release();
    user_hooks.beep = saved_beep;
    current_port = saved_port;
  }
};

// One key in the middle: the typing record goes on, the caret line (or,
// wrapping, the lines from it until the starts agree) is laid out again
// and the changed part redrawn.
void BM_TextTypeKey(benchmark::State &state) {
  TypingBox box(state.range(0) != 0);
  box.fill(bench_text_lines(LINES));
  int32_t middle = box.text.length / 2;
  text_set_selection(&box.text, middle, middle, nullptr);
  for (auto _ : state) text_type_key(&box.text, 'x', 0, redraw_nothing);
  state.counters["lines"] = box.text.line_count;
}
BENCHMARK(BM_TextTypeKey)->Arg(0)->Arg(1)->ArgNames({"wrap"})->Unit(benchmark::kMicrosecond);

// A paste of 1 MB into an empty box, with its undo record.
void BM_TextPasteMegabyte(benchmark::State &state) {
  TypingBox box(true);
  std::string megabyte = bench_text_lines(20000);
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
  std::string all = bench_text_lines(LINES);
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

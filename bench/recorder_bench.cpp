// The macro recorder writing into a script editor whose text already has
// 10,000 lines: one recorded command line, upper-cased and written at the
// end with the text laid out again and the caret shown (target: well
// under 1 ms a line).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/text_bench_box.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "script/recorder.h"
#include "script/script_window.h"
#include "sheetwin/script_editor.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

constexpr int kEditorLines = 10000;

// An editor window (never shown) around the benchmark's text box, made
// the recording window; its text ends with the caret after 10,000 lines.
struct RecordingEditor : BenchTextBox {
  WindowRecord window{};
  ScriptWindow tail{};
  Port *saved_port = current_port;

  RecordingEditor() {
    window.kind = WINDOW_KIND_SCRIPT_EDITOR;
    window.port.owner = &window;
    window.port.metric_unit = METRIC_UNIT_TWIPS;
    window.tail = &tail;
    window.controls.draw_hook = redraw_nothing;
    tail.text_box = &control;
    current_port = &window.port;
    set_wrap(false);
    fill(bench_text_lines(kEditorLines));
    text_set_selection(&text, text.length, text.length, nullptr);
    scriptwin_attach(&tail, &window, &scriptwin_ui);
    recorder_set_window(1, &window);
  }
  ~RecordingEditor() {
    recorder_set_window(0, nullptr);
    scriptwin_detach(&tail);
    current_port = saved_port;
  }
};

void BM_RecordCommandLine(benchmark::State &state) {
  RecordingEditor editor;
  int64_t recorded = 0;
  for (auto _ : state) {
    recorder_append("select a1:b2 {the cells \"as given\"}", 0);
    recorded++;
  }
  state.counters["lines"] = editor.text.line_count;
  state.counters["recorded"] = static_cast<double>(recorded);
}
BENCHMARK(BM_RecordCommandLine)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The text engine on a text of 20,000 lines: building it piece by piece
// as the document reader does, a key typed in the middle with the layout
// kept up to date (wrap off and on), and the random edit sequence of the
// engine's tests run long.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/pstring.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_edit.h"
#include "objects/text_layout.h"
#include "testsupport/fixed_metric_device.h"

namespace {

constexpr int LINES = 20000;

// A text box control of 800 x 600 pixels in Helvetica 10.
struct BenchText {
  FixedMetricDevice device;
  LenString font[256];
  ControlRecord control{};
  TextEditState &text = control.text;

  BenchText() {
    c_to_pstr("Helvetica", font);
    const TextStyle spec{{0, 0, 0, 1}, 10, 0, 0, font};
    create_text_box(&control, &spec);
    control.content_rect[2] = 599;
    control.content_rect[3] = 799;
    text.text_rect[2] = 599;
    text.text_rect[3] = 799;
  }
  ~BenchText() { control_free_parts(&control); }
};

// A line of some 50 characters: words and blanks, wrapping twice at the
// box's width.
std::string line_text(int i) {
  return "line " + std::to_string(i) + " of the text with some words to wrap\r";
}

std::string whole_text() {
  std::string all;
  for (int i = 0; i < LINES; i++) all += line_text(i);
  return all;
}

int redraw_nothing(ControlDrawFn, ControlRecord *) { return 0; }

void BM_TextBuildPiecewise(benchmark::State &state) {
  std::string pieces[64];
  for (int i = 0; i < 64; i++) pieces[i] = line_text(i);
  for (auto _ : state) {
    BenchText box;
    for (int i = 0; i < LINES; i++) {
      const std::string &p = pieces[i % 64];
      text_insert(&box.text, p.data(), static_cast<int32_t>(p.size()), -1, nullptr);
    }
    benchmark::DoNotOptimize(box.text.length);
  }
  state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(BM_TextBuildPiecewise)->Unit(benchmark::kMillisecond);

// One key typed in the middle and laid out again: re-broken from the
// caret's line until the line starts agree again.
void BM_TextTypeInMiddle(benchmark::State &state) {
  BenchText box;
  if (state.range(0) == 0) box.text.flags |= TEXTF_NO_WRAP;
  box.text.layout_width = text_available_width(&box.text);
  std::string all = whole_text();
  text_set_text(&box.text, all.data(), static_cast<int32_t>(all.size()), redraw_nothing);
  int32_t middle = box.text.length / 2;
  text_set_selection(&box.text, middle, middle, nullptr);
  for (auto _ : state) {
    text_insert(&box.text, "x", 1, 0, redraw_nothing);
  }
  state.counters["lines"] = box.text.line_count;
}
BENCHMARK(BM_TextTypeInMiddle)->Arg(0)->Arg(1)->ArgNames({"wrap"})->Unit(benchmark::kMicrosecond);

// The whole text laid out again, as a change of width or port asks.
void BM_TextLayoutAll(benchmark::State &state) {
  BenchText box;
  if (state.range(0) == 0) box.text.flags |= TEXTF_NO_WRAP;
  box.text.layout_width = text_available_width(&box.text);
  std::string all = whole_text();
  text_set_text(&box.text, all.data(), static_cast<int32_t>(all.size()), redraw_nothing);
  for (auto _ : state) text_layout_all(&box.text);
  state.counters["lines"] = box.text.line_count;
}
BENCHMARK(BM_TextLayoutAll)->Arg(0)->Arg(1)->ArgNames({"wrap"})->Unit(benchmark::kMillisecond);

}  // namespace

// The text engine on a text of 20,000 lines: building it piece by piece
// as the document reader does, a key typed in the middle with the layout
// kept up to date (wrap off and on), and the random edit sequence of the
// engine's tests run long; and a line put into an unwrapped text of
// 10,000 lines.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/text_bench_box.h"

namespace {

constexpr int LINES = BENCH_TEXT_LINES;
constexpr auto redraw_nothing = BenchTextBox::redraw_nothing;

std::string whole_text() { return bench_text_lines(LINES); }

void BM_TextBuildPiecewise(benchmark::State &state) {
  std::string pieces[64];
  for (int i = 0; i < 64; i++) pieces[i] = bench_text_line(i);
  for (auto _ : state) {
    BenchTextBox box;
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
  BenchTextBox box;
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

// A line put into the middle of a 10,000-line unwrapped text, as a script
// editor takes it, and taken out again: two edits an iteration in view,
// each laid out with the view kept.
void BM_TextInsertLineUnwrapped(benchmark::State &state) {
  BenchTextBox box;
  box.set_wrap(false);
  box.fill(bench_text_lines(10000));
  text_build_view(&box.text, 4990, true);
  int32_t middle = box.text.lines[5000].start;
  const std::string line = "an inserted line\r";
  const auto count = static_cast<int32_t>(line.size());
  for (auto _ : state) {
    text_replace_range(&box.text, middle, middle, line.data(), count, 1, redraw_nothing);
    text_replace_range(&box.text, middle, middle + count, nullptr, 0, 1, redraw_nothing);
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["lines"] = box.text.line_count;
}
BENCHMARK(BM_TextInsertLineUnwrapped)->Unit(benchmark::kMicrosecond);

// The whole text laid out again, as a change of width or port asks.
void BM_TextLayoutAll(benchmark::State &state) {
  BenchTextBox box;
  if (state.range(0) == 0) box.text.flags |= TEXTF_NO_WRAP;
  box.text.layout_width = text_available_width(&box.text);
  std::string all = whole_text();
  text_set_text(&box.text, all.data(), static_cast<int32_t>(all.size()), redraw_nothing);
  for (auto _ : state) text_layout_all(&box.text);
  state.counters["lines"] = box.text.line_count;
}
BENCHMARK(BM_TextLayoutAll)->Arg(0)->Arg(1)->ArgNames({"wrap"})->Unit(benchmark::kMillisecond);

}  // namespace

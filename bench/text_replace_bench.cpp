// Replace-all in a large text box: 100,000 matches in a text of 1 MB,
// replaced in one pass over the text rather than moving the rest of it
// once per replacement.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/pstring.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_edit.h"
#include "objects/text_find.h"
#include "testsupport/fixed_metric_device.h"

namespace {

constexpr int kMatches = 100000;
constexpr int kLength = 1 << 20;

// Ten-character words, every one of which holds the match "ab" once,
// padded to 1 MB.
std::string large_text() {
  std::string text;
  text.reserve(kLength);
  for (int i = 0; i < kMatches; i++) text += "xyzab-qrs ";
  text.resize(kLength, 'z');
  return text;
}

void BM_ReplaceAll(benchmark::State &state) {
  FixedMetricDevice device;  // the caret is placed in a port after the edit
  const std::string source = large_text();
  LenString search[8], replacement[8], options[4];
  c_to_pstr("ab", search);
  c_to_pstr("ABC", replacement);
  c_to_pstr("", options);
  for (auto _ : state) {
    state.PauseTiming();
    ControlRecord *box = create_text_box(nullptr, nullptr);
    box->text.flags |= TEXTF_NO_WRAP;  // one line: the line limit is not what is measured
    text_set_text(&box->text, source.data(), static_cast<int32_t>(source.size()), nullptr);
    text_set_selection(&box->text, 0, 0, nullptr);
    state.ResumeTiming();
    text_find_replace(&box->text, search, replacement, 1073741823, options);
    state.PauseTiming();
    if (box->text.length != kLength + kMatches) state.SkipWithError("wrong result");
    ctl_destroy(nullptr, &box);
    state.ResumeTiming();
  }
  state.counters["replacements/s"] = benchmark::Counter(
      static_cast<double>(kMatches) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond);

}  // namespace

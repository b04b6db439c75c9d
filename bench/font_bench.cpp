// Text width (DeviceOps slot 14), the layout hot path: a million short
// texts measured in an X font and with outline metrics on a private Xvfb.
// Widths come from in-memory tables: the X request counter must not move.
// Also the font catalogues' share of the device's start-up.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/device.h"
#include "graphics/font_list.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "graphics/tests/device_fixture.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdisplay.h"
#include "graphics/xlayer.h"
#include "testsupport/xvfb_fixture.h"

namespace {

constexpr int kTexts = 1000000;

Port bench_port;
LenString bench_font_name[PSTR_MAX_LEN + 2];

// Starts the device (which builds the font lists) unless it runs, and
// makes the benchmark's port current; false when no X server or no font
// could be had.
bool fonts_ready() {
  if (!test_device_start(XVFB_TRUECOLOR)) return false;
  bench_port.font_name = bench_font_name;
  bench_port.cached_font = -1;
  bench_port.resolution_x = xdisplay.dpi_x;
  bench_port.resolution_y = xdisplay.dpi_y;
  bench_port.zoom_percent = 100;
  current_port = &bench_port;
  return true;
}

// Cell-like texts: numbers, dates and words of 1 to 20 characters.
std::vector<std::vector<LenString>> bench_texts() {
  std::vector<std::vector<LenString>> texts;
  const char *words[] = {"Total", "Revenue", "Q3 2026", "12,345.67", "-0.5%", "Helvetica", "x"};
  for (int i = 0; i < 1000; i++) {
    std::string t = std::string(words[i % 7]) + (i % 3 == 0 ? std::to_string(i * 37) : "");
    std::vector<LenString> p(t.size() + 1);
    p[0] = static_cast<LenString>(t.size());
    for (size_t k = 0; k < t.size(); k++) p[k + 1] = static_cast<LenString>(t[k]);
    texts.push_back(p);
  }
  return texts;
}

void text_width_run(benchmark::State &state, int16_t metric_source) {
  if (!fonts_ready()) {
    state.SkipWithError("no X server or no fonts");
    return;
  }
  bench_port.metric_source = metric_source;
  LenString family[] = "\x09Helvetica";
  FontRequest request{COLOR_BLACK, 10, 0, 0, family};
  if (!xdev_set_font(&request)) {
    state.SkipWithError("font selection failed");
    return;
  }
  std::vector<std::vector<LenString>> texts = bench_texts();
  uint64_t calls = xl_call_count;
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < kTexts; i++) sum += xdev_text_width(texts[i % texts.size()].data());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
  state.counters["x_calls_per_text"] = static_cast<double>(xl_call_count - calls) /
                                       (static_cast<double>(state.iterations()) * kTexts);
}

void BM_TextWidthXFont(benchmark::State &state) { text_width_run(state, 0); }
void BM_TextWidthOutlineMetrics(benchmark::State &state) {
  text_width_run(state, METRIC_SOURCE_OUTLINE);
}

// Both font catalogues, as the device's start-up builds them: the name
// pair files, 35 AFM files and one font listing per X family.
void BM_FontListInit(benchmark::State &state) {
  if (!fonts_ready()) {
    state.SkipWithError("no X server or no fonts");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(font_list_init());
  // The device's fonts went with the old lists.
  test_device_stop();
}

}  // namespace

BENCHMARK(BM_FontListInit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextWidthXFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextWidthOutlineMetrics)->Unit(benchmark::kMillisecond);

// The help viewer on the file compiled from the help benchmarks' source
// (2,000 topics, 20,000 cross-references, 2,000 command names), without a
// display, measured on a device of fixed character widths: opening it and
// showing the last topic, finding a word that only the last topic holds
// (the bodies streamed through the find window), and paging down through
// the last topic's 32,000 bytes (the time is per step).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/help_bench_source.h"
#include "bench/workload_entry.h"
#include "graphics/port.h"
#include "help/help_compiler.h"
#include "help/help_navigation.h"
#include "help/help_window.h"
#include "help/tests/help_test_files.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "testsupport/fixed_metric_device.h"
#include "testsupport/recording_device.h"

namespace {

constexpr int kTopics = kHelpBenchTopics;

// The compiled file, removed when the benchmarks end; empty when it could
// not be made.
struct CompiledFile {
  std::string path;
  CompiledFile() {
    const std::string base = "/tmp/vorla-help-viewer-bench-" + std::to_string(getpid());
    const std::string source = base + ".hsrc";
    if (workload_commands_loaded() && help_bench_write(source, help_bench_source(32000)) &&
        help_compile(source.c_str(), (base + ".hlp").c_str()) == 0)
      path = base + ".hlp";
    std::remove(source.c_str());
  }
  ~CompiledFile() {
    if (!path.empty()) std::remove(path.c_str());
  }
};

const std::string &help_file() {
  static const CompiledFile file;
  return file.path;
}

// A help window, and its removal, on the fixed-metric device.
struct Viewer {
  FixedMetricDevice device;
  Port *saved_port = current_port;
  WindowRecord *window = nullptr;
  Viewer() {
    current_port = nullptr;
    help_open_window(&window, help_test_pstr(help_file()), 0);
  }
  ~Viewer() {
    if (window != nullptr) {
      win_remove(window);
      help_free_window(window);
    }
    current_port = saved_port;
  }
  HelpWindow *help() const { return help_window_of(window); }
};

void BM_HelpOpenAndShowLastTopic(benchmark::State &state) {
  help_file();
  for (auto _ : state) {
    Viewer v;
    if (v.window == nullptr) {
      state.SkipWithError("the help file did not open");
      return;
    }
    v.window->port.view_width = 800;
    help_go_to_topic(v.window, kTopics - 1);
    recorded_calls.clear();
  }
}
BENCHMARK(BM_HelpOpenAndShowLastTopic)->Unit(benchmark::kMillisecond);

void BM_HelpFindInLastTopic(benchmark::State &state) {
  Viewer v;
  if (v.window == nullptr) {
    state.SkipWithError("the help file did not open");
    return;
  }
  for (auto _ : state) {
    if (help_find(v.window, 0, "zeppelin") != 1) state.SkipWithError("not found");
    recorded_calls.clear();
  }
}
BENCHMARK(BM_HelpFindInLastTopic)->Unit(benchmark::kMillisecond);

void BM_HelpPageDownLongTopic(benchmark::State &state) {
  Viewer v;
  if (v.window == nullptr) {
    state.SkipWithError("the help file did not open");
    return;
  }
  v.window->port.view_width = 800;
  v.window->port.view.bottom = 600;
  help_go_to_topic(v.window, kTopics - 1);
  HelpWindow *h = v.help();
  if (h->body.length < 30000) {
    state.SkipWithError("the last topic is not the long one");
    return;
  }
  int64_t steps = 0;
  for (auto _ : state) {
    if (h->first_line >= h->line_count - 1) h->first_line = 0;
    // Painting sets the last visible line; page down starts from it.
    help_draw_text(v.window, 0, 600);
    help_scroll_step(v.window, 7, 0);
    recorded_calls.clear();
    steps++;
  }
  state.SetItemsProcessed(steps);
}
BENCHMARK(BM_HelpPageDownLongTopic)->Unit(benchmark::kMicrosecond);

}  // namespace

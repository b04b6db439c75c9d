// The help viewer on a file of 2,000 topics, without a display, measured
// on a device of fixed character widths: opening it and showing the last
// topic, finding a word that only the last topic holds (its bodies
// streamed through the find window), and paging down through a topic of
// 32,000 bytes (the time is per step).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/port.h"
#include "help/help_navigation.h"
#include "help/help_window.h"
#include "help/tests/help_test_files.h"
#include "help/tests/help_viewer_files.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "testsupport/fixed_metric_device.h"
#include "testsupport/recording_device.h"

namespace {

constexpr int kTopics = 2000;

// 2,000 topics of a few paragraphs; the last one 32,000 bytes long and
// the only one with the word "zeppelin".
const std::string &help_file() {
  static const std::string path = [] {
    std::vector<std::vector<std::string>> bodies(kTopics);
    for (int t = 0; t < kTopics; t++)
      for (int p = 0; p < 4; p++)
        bodies[t].push_back("Paragraph " + std::to_string(p) + " of topic " + std::to_string(t) +
                            " with a few ordinary words in it.");
    std::vector<std::string> &last = bodies.back();
    last.clear();
    for (int p = 0; p < 320; p++)
      last.push_back(std::string(96, 'x').replace(0, 12, "Line " + std::to_string(p) + " of it"));
    last.push_back("The zeppelin lands here.");
    FileContents contents(bodies);
    const std::string file = help_test_temp_path("bench");
    HelpWriteSource source = contents.source();
    help_test_write(file, &source);
    return file;
  }();
  return path;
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

// Keys in a 1280 x 1024 worksheet window over 32,000 rows x 20 columns
// of numbers on a private Xvfb: 500 PageDown and 500 Right-arrow presses
// made by XTest, each timed from the press until the view or the cell
// pointer has moved and the server has drawn; the median and 95th
// percentile per key are reported (aim: under 16 ms).
#include <benchmark/benchmark.h>
// Google Benchmark before the X headers.
#include <X11/keysym.h>

#include <array>
#include <chrono>
#include <vector>

#include "bench/sheet_window_bench.h"
#include "graphics/xdisplay.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"
#include "testsupport/x_input.h"
#include "testsupport/x_session.h"

namespace {

constexpr int kPresses = 500;
constexpr int kWidth = 1280, kHeight = 1024;
constexpr int kKeyTimeoutMs = 5000;

using Clock = std::chrono::steady_clock;

// Where the window stands: the pointer's row and column and the first row
// and column shown (page keys scroll the view, arrows move the pointer).
std::array<int, 4> place_of(WindowRecord *window) {
  int16_t row = 0, column = 0;
  sheetwin_cell_pointer(window, &row, &column);
  const SheetLayout &layout = sheetwin_tail(window)->layout;
  return {row, column, layout.rows.scroll_index, layout.columns.scroll_index};
}

// Times `presses` presses of `keysym`; false when one did not arrive.
bool time_key(WindowRecord *window, KeySym keysym, std::vector<double> *times) {
  Display *display = xdisplay.display;
  for (int i = 0; i < kPresses; i++) {
    const std::array<int, 4> before = place_of(window);
    const Clock::time_point start = Clock::now();
    if (!xtest_key(display, keysym)) return false;
    if (!run_until([&] { return place_of(window) != before; }, kKeyTimeoutMs)) return false;
    sheet_bench_sync();
    times->push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return true;
}

void run_keys(benchmark::State &state, KeySym keysym) {
  SheetBenchWindow bench;
  if (const char *why = sheet_bench_start(&bench, kWidth, kHeight, sheet_bench_fill_numbers)) {
    state.SkipWithError(why);
    return;
  }
  if (!xtest_ready(xdisplay.display)) {
    sheet_bench_close(&bench);
    state.SkipWithError("no XTest");
    return;
  }
  // The window takes the keyboard focus by a click on its first cell.
  const SheetLayout &layout = sheetwin_tail(bench.window)->layout;
  xtest_click(xdisplay.display, bench.window->port.drawable,
              layout.columns.entries[layout.columns.title_count].first_pixel + 4,
              layout.rows.entries[layout.rows.title_count].first_pixel + 4);
  run_until([] { return false; }, 200);
  std::vector<double> times;
  for (auto _ : state) {
    if (!time_key(bench.window, keysym, &times)) {
      state.SkipWithError("a key moved neither the pointer nor the view");
      break;
    }
  }
  if (!times.empty()) {
    state.counters["median_ms"] = sheet_bench_quantile(times, 0.5);
    state.counters["p95_ms"] = sheet_bench_quantile(times, 0.95);
  }
  sheet_bench_close(&bench);
}

void BM_PageDownKeys(benchmark::State &state) { run_keys(state, XK_Next); }
void BM_RightArrowKeys(benchmark::State &state) { run_keys(state, XK_Right); }

BENCHMARK(BM_PageDownKeys)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RightArrowKeys)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

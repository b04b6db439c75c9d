// Editing a cell that feeds a chart, in a shown worksheet window on the
// benchmarks' private X server: column A holds 5,000 numbers and a line
// chart of them stands beside. Each round types a number into the current
// cell of column A through XTest and presses Return; the time from the
// Return to the program's idle (median and p95), and the chart's repaints
// per edit in each window that shows the document: with one window and
// with a second window on the same document, every window should
// repaint its chart once per edit.
#include <benchmark/benchmark.h>
// Google Benchmark before the X headers.
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "bench/sheet_window_bench.h"
#include "bench/workload_entry.h"
#include "charts/chart_glue.h"
#include "charts/chart_object.h"
#include "graphics/output_context.h"
#include "graphics/xdisplay.h"
#include "objects/object_items.h"
#include "objects/object_templates.h"
#include "script/run_script.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/repaint.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"
#include "testsupport/x_input.h"
#include "testsupport/x_session.h"
#include "vt/base/host_hooks.h"
#include "vt/lib/grid_range.h"
#include "vt/window/window.h"

namespace {

constexpr int kEditPoints = 5000;
constexpr int kEdits = 40;
constexpr int kEditWaitMs = 10000;

using EditClock = std::chrono::steady_clock;

void fill_edit_column(WorksheetDocument *document) {
  for (int r = 0; r < kEditPoints; r++)
    workload_enter_cell(document, r, 0, std::to_string((r * 7) % 97 + 1).c_str());
}

// A chart draws under the busy pointer: each drawing shows it once. The
// drawings counted by the window drawn in.
std::map<WindowRecord *, int> edit_repaints;
void (*edit_host_pointer)(int shape) = nullptr;
void counting_pointer(int shape) {
  if (shape == VT_POINTER_BUSY) edit_repaints[sheet_current_view_window()]++;
  edit_host_pointer(shape);
}

// A line chart of A1:A5000 over C2:L30 in the bench's window; the reason
// it cannot be made, or null.
const char *make_edit_chart(SheetBenchWindow *bench) {
  init_object_templates(object_defaults_standard());
  chart_glue_init();
  sheetwin_make_current(bench->window);
  const GridRangeRecord range{0, kEditPoints - 1, 0, 0, 0};
  const int16_t anchor[4] = {1, 29, 2, 11};
  const uint8_t fractions[4] = {0, 0, 0, 0};
  if (chart_glue_create(range, anchor, fractions) != -1) return "no chart";
  if (run_script_text_ex("SELECT OBJECTS ALL", 1) != 1 ||
      run_script_text_ex("CHART TYPE LINES", 1) != 1 ||
      run_script_text_ex("SELECT CURRENT CELL", 1) != 1)
    return "no line chart";
  doc_rebuild_object_items(bench->document);
  force_update_sheet_windows();
  x_drain(kEditWaitMs);
  return nullptr;
}

// A second window on the bench's document, beside the first.
WindowRecord *open_second_window(SheetBenchWindow *bench) {
  const WindowRect rect{0, 0, 1000 * 1440 / screen_dpi_horizontal,
                        700 * 1440 / screen_dpi_vertical};
  WindowRecord *window = open_worksheet_window(bench->document, &rect, 0, SHEETWIN_DEFAULT_TYPE);
  if (window == nullptr) return nullptr;
  force_update_sheet_windows();
  x_drain(kEditWaitMs);
  return window;
}

// The window takes the keyboard focus by a click on cell A1.
void focus_first_cell(WindowRecord *window) {
  const SheetLayout &layout = sheetwin_tail(window)->layout;
  xtest_click(xdisplay.display, window->port.drawable,
              layout.columns.entries[layout.columns.title_count].first_pixel + 4,
              layout.rows.entries[layout.rows.title_count].first_pixel + 4);
  x_drain(kEditWaitMs);
}

void run_edits(benchmark::State &state, bool two_windows) {
  SheetBenchWindow bench{};
  if (const char *why = sheet_bench_start(&bench, 1000, 700, fill_edit_column)) {
    state.SkipWithError(why);
    return;
  }
  WindowRecord *second = nullptr;
  const char *why = xtest_ready(xdisplay.display) ? make_edit_chart(&bench) : "no XTest";
  if (why == nullptr && two_windows && (second = open_second_window(&bench)) == nullptr)
    why = "no second window";
  if (why != nullptr) {
    state.SkipWithError(why);
    if (second != nullptr) worksheet_window_forget(second);
    sheet_bench_close(&bench);
    return;
  }
  focus_first_cell(bench.window);
  edit_host_pointer = vt_host_hooks.chart_glue_set_pointer;
  vt_host_hooks.chart_glue_set_pointer = counting_pointer;
  std::vector<double> times;
  int most = 0, fewest = 1 << 30, edits = 0;
  for (auto _ : state) {
    for (int i = 0; i < kEdits; i++) {
      xtest_type(xdisplay.display, std::to_string(100 + i).c_str());
      x_drain(kEditWaitMs);
      edit_repaints.clear();
      const auto start = EditClock::now();
      xtest_key(xdisplay.display, XK_Return);
      x_drain(kEditWaitMs);
      times.push_back(std::chrono::duration<double, std::milli>(EditClock::now() - start).count());
      for (WindowRecord *window : {bench.window, second}) {
        if (window == nullptr) continue;
        most = std::max(most, edit_repaints[window]);
        fewest = std::min(fewest, edit_repaints[window]);
      }
      edits++;
    }
  }
  vt_host_hooks.chart_glue_set_pointer = edit_host_pointer;
  if (!times.empty()) {
    state.counters["edits"] = edits;
    state.counters["median_ms"] = sheet_bench_quantile(times, 0.5);
    state.counters["p95_ms"] = sheet_bench_quantile(times, 0.95);
    state.counters["repaints_per_window_min"] = fewest;
    state.counters["repaints_per_window_max"] = most;
  }
  if (second != nullptr) worksheet_window_forget(second);
  sheet_bench_close(&bench);
}

void BM_ChartCellEditRepaint(benchmark::State &state) { run_edits(state, false); }
void BM_ChartCellEditRepaintTwoWindows(benchmark::State &state) { run_edits(state, true); }
BENCHMARK(BM_ChartCellEditRepaint)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ChartCellEditRepaintTwoWindows)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Sheet charts in a shown worksheet window on the benchmarks' private X
// server. The chart command on 20 selected charts of 10 series by 200
// points: the time of one command and of the repaint it causes (the
// event loop run to idle), the areas each chart asks the window to
// redraw, how often each chart is laid out and painted, and the same
// command once more, which changes nothing and should ask for no area,
// layout or paint. Hover: the pointer swept
// across a 3D bar chart through XTest, the time from each motion to the
// program's idle, median and p95.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/sheet_window_bench.h"
#include "bench/workload_entry.h"
#include "charts/chart_glue.h"
#include "charts/chart_object.h"
#include "graphics/xdisplay.h"
#include "objects/object_items.h"
#include "objects/object_templates.h"
#include "script/run_script.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/repaint.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"
#include "testsupport/x_input.h"
#include "testsupport/x_session.h"
#include "vt/base/host_hooks.h"
#include "vt/chart/chart.h"
#include "vt/lib/grid_range.h"

namespace {

constexpr int kChartSeries = 10;
constexpr int kChartPoints = 200;
constexpr int kSelectedCharts = 20;
constexpr int kChartWaitMs = 5000;

using ChartClock = std::chrono::steady_clock;

double chart_seconds_since(ChartClock::time_point start) {
  return std::chrono::duration<double>(ChartClock::now() - start).count();
}

// A1:J200: ten columns of numbers, one series each.
void fill_chart_series(WorksheetDocument *document) {
  for (int r = 0; r < kChartPoints; r++)
    for (int c = 0; c < kChartSeries; c++)
      workload_enter_cell(document, r, c, std::to_string((r * 7 + c * 13) % 97 + 1).c_str());
}

// The areas the charts ask to redraw, counted on the way to the window.
int chart_invalidations = 0;
void (*chart_host_invalidate)(WorksheetDocument *, const int32_t[4]) = nullptr;
void counting_chart_invalidate(WorksheetDocument *document, const int32_t rect[4]) {
  chart_invalidations++;
  chart_host_invalidate(document, rect);
}

// Placings and drawings of every chart on the document, summed.
struct ChartWork {
  int64_t layouts = 0;
  int64_t draws = 0;
};
ChartWork chart_work(const WorksheetDocument *document) {
  ChartWork work;
  for (const DrawObject *o = document->objects; o != nullptr; o = o->next) {
    const VtChart *chart = o->type == OBJECT_CHART ? chart_glue_chart(o) : nullptr;
    if (chart == nullptr) continue;
    work.layouts += chart->GetLayoutCount();
    work.draws += chart->GetDrawCount();
  }
  return work;
}

// The window on the filled document, charts of rows 0..`points`-1 of the
// ten columns made over the anchors {first row, last row, first column,
// last column}; false (the benchmark told) when it cannot be made.
bool open_chart_window(benchmark::State &state, SheetBenchWindow *bench, int points,
                       const std::vector<std::vector<int16_t>> &anchors) {
  if (const char *why = sheet_bench_start(bench, 1280, 900, fill_chart_series)) {
    state.SkipWithError(why);
    return false;
  }
  init_object_templates(object_defaults_standard());
  chart_glue_init();
  sheetwin_make_current(bench->window);
  const GridRangeRecord range{0, static_cast<int16_t>(points - 1), 0, kChartSeries - 1, 0};
  const uint8_t fractions[4] = {0, 0, 0, 0};
  for (const std::vector<int16_t> &anchor : anchors) {
    if (chart_glue_create(range, anchor.data(), fractions) != -1) {
      state.SkipWithError("no chart");
      return false;
    }
  }
  doc_rebuild_object_items(bench->document);
  force_update_sheet_windows();
  x_drain(kChartWaitMs);
  return true;
}

void BM_ChartCommandOnSelectedCharts(benchmark::State &state) {
  SheetBenchWindow bench{};
  std::vector<std::vector<int16_t>> anchors;
  for (int i = 0; i < kSelectedCharts; i++) {
    // Five rows of four charts, each 2 columns by 6 rows: all in view.
    const auto row = static_cast<int16_t>(1 + 6 * (i / 4));
    const auto column = static_cast<int16_t>(1 + 2 * (i % 4));
    anchors.push_back(
        {row, static_cast<int16_t>(row + 5), column, static_cast<int16_t>(column + 1)});
  }
  if (!open_chart_window(state, &bench, kChartPoints, anchors)) {
    sheet_bench_close(&bench);
    return;
  }
  if (run_script_text_ex("SELECT OBJECTS ALL", 1) != 1) state.SkipWithError("no selection");
  chart_host_invalidate = vt_host_hooks.host_invalidate_chart;
  vt_host_hooks.host_invalidate_chart = counting_chart_invalidate;
  const char *commands[2] = {"CHART LEGEND LEFT", "CHART LEGEND RIGHT"};
  double command_seconds = 0, repaint_seconds = 0;
  int64_t changed = 0, unchanged = 0, n = 0;
  ChartWork changed_work, unchanged_work;
  for (auto _ : state) {
    const char *command = commands[n++ % 2];
    chart_invalidations = 0;
    ChartWork before = chart_work(bench.document);
    auto start = ChartClock::now();
    run_script_text_ex(command, 1);
    command_seconds += chart_seconds_since(start);
    start = ChartClock::now();
    x_drain(kChartWaitMs);
    repaint_seconds += chart_seconds_since(start);
    ChartWork after = chart_work(bench.document);
    changed += chart_invalidations;
    changed_work.layouts += after.layouts - before.layouts;
    changed_work.draws += after.draws - before.draws;
    chart_invalidations = 0;
    before = after;
    run_script_text_ex(command, 1);
    x_drain(kChartWaitMs);
    after = chart_work(bench.document);
    unchanged += chart_invalidations;
    unchanged_work.layouts += after.layouts - before.layouts;
    unchanged_work.draws += after.draws - before.draws;
  }
  vt_host_hooks.host_invalidate_chart = chart_host_invalidate;
  const double runs = static_cast<double>(n > 0 ? n : 1);
  state.counters["command_ms"] = 1000 * command_seconds / runs;
  state.counters["repaint_ms"] = 1000 * repaint_seconds / runs;
  state.counters["invalidations_per_chart"] = static_cast<double>(changed) / runs / kSelectedCharts;
  state.counters["invalidations_unchanged"] = static_cast<double>(unchanged) / runs;
  const double chart_runs = runs * kSelectedCharts;
  state.counters["layouts_per_chart"] = static_cast<double>(changed_work.layouts) / chart_runs;
  state.counters["paints_per_chart"] = static_cast<double>(changed_work.draws) / chart_runs;
  state.counters["layouts_unchanged"] = static_cast<double>(unchanged_work.layouts) / runs;
  state.counters["paints_unchanged"] = static_cast<double>(unchanged_work.draws) / runs;
  sheet_bench_close(&bench);
}
BENCHMARK(BM_ChartCommandOnSelectedCharts)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ChartHover3dBars(benchmark::State &state) {
  SheetBenchWindow bench{};
  const int16_t top = 2, bottom = 40, left = 1, right = 12;
  if (!open_chart_window(state, &bench, 20, {{top, bottom, left, right}})) {
    sheet_bench_close(&bench);
    return;
  }
  if (run_script_text_ex("SELECT OBJECTS ALL", 1) != 1 ||
      run_script_text_ex("CHART TYPE BAR3D", 1) != 1 ||
      run_script_text_ex("SELECT CURRENT CELL", 1) != 1) {
    state.SkipWithError("no 3D bar chart");
    sheet_bench_close(&bench);
    return;
  }
  force_update_sheet_windows();
  x_drain(kChartWaitMs);
  VtChart *chart = chart_glue_chart(bench.document->objects);
  const VtPoint2i origin = chart->GetOrigin();
  const VtPoint2i extent = chart->GetExtent();
  Display *display = xdisplay.display;
  const Window window = bench.window->port.drawable;
  std::vector<double> times;
  for (auto _ : state) {
    for (int x = 0; x < extent.x; x += 2) {
      const auto start = ChartClock::now();
      xtest_move(display, window, origin.x + x, origin.y + extent.y / 2 + (x % 40) - 20);
      x_drain(kChartWaitMs);
      times.push_back(chart_seconds_since(start));
    }
  }
  if (!times.empty()) {
    state.counters["events"] = static_cast<double>(times.size());
    state.counters["median_ms"] = 1000 * sheet_bench_quantile(times, 0.5);
    state.counters["p95_ms"] = 1000 * sheet_bench_quantile(times, 0.95);
  }
  xtest_move(display, DefaultRootWindow(display), 0, 0);
  sheet_bench_close(&bench);
}
BENCHMARK(BM_ChartHover3dBars)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

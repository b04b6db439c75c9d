// Drawing objects in a 1280 x 1024 worksheet window on a private Xvfb:
// 2,000 objects (lines with arrowheads, smoothed polygons, groups of both)
// over 500 rows. Paging down through them, hovering the pointer over
// them and selecting all of them are timed per step; the median and 95th
// percentile are reported (aim: under 16 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <vector>

#include "bench/sheet_window_bench.h"
#include "foundation/memory.h"
#include "objects/object_hit.h"
#include "objects/object_select.h"
#include "objects/object_style.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/row_table.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/worksheet_window.h"

namespace {

constexpr int kObjects = 2000, kRows = 500;
constexpr int kSteps = 500;
constexpr int kWidth = 1280, kHeight = 1024;
constexpr int kFirstRow = 12;  // the scroll code that sets the first row shown

using Clock = std::chrono::steady_clock;

DrawObject *new_object(uint16_t type, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  auto *object = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  object->type = type;
  object->first_row = top;
  object->last_row = bottom;
  object->first_column = left;
  object->last_column = right;
  object->fractions[0] = object->fractions[2] = 64;
  object->fractions[1] = object->fractions[3] = 192;
  object->pen.raw[3] = 1;  // solid pen and fill
  object->pen_raw[3] = 1;
  object->pen.value = 20;
  return object;
}

DrawObject *arrowed_line(int16_t row, int16_t column) {
  DrawObject *line = new_object(OBJECT_LINE, row, column, static_cast<int16_t>(row + 2),
                                static_cast<int16_t>(column + 1));
  line->words[0] = 540;
  line->words[1] = ARROW_AT_START | ARROW_AT_END;
  return line;
}

DrawObject *smoothed_polygon(int16_t row, int16_t column) {
  static const RecPoint kStar[] = {{0, 8191},     {6000, 10000}, {8191, 16383}, {10000, 10000},
                                   {16383, 8191}, {10000, 6000}, {8191, 0},     {6000, 6000}};
  DrawObject *polygon = new_object(OBJECT_POLYGON, row, column, static_cast<int16_t>(row + 3),
                                   static_cast<int16_t>(column + 1));
  polygon->words[0] = SHAPE_CLOSED | SHAPE_SMOOTHED;
  polygon->words[2] = static_cast<int16_t>(std::size(kStar));
  polygon->points = static_cast<RecPoint *>(mem_alloc_raw(sizeof kStar));
  std::copy(std::begin(kStar), std::end(kStar), polygon->points);
  return polygon;
}

// A group of a line and a polygon, each anchored relative to the group.
DrawObject *group(int16_t row, int16_t column) {
  DrawObject *group = new_object(OBJECT_GROUP, row, column, static_cast<int16_t>(row + 3),
                                 static_cast<int16_t>(column + 2));
  DrawObject *line = arrowed_line(0, 0);
  line->last_row = 8191;
  line->last_column = 16383;
  DrawObject *polygon = smoothed_polygon(8192, 0);
  polygon->last_row = 16383;
  polygon->last_column = 16383;
  line->next = polygon;
  group->data = line;
  return group;
}

void fill_objects(WorksheetDocument *document) {
  DrawObject *list = nullptr;
  for (int i = 0; i < kObjects; i++) {
    const auto row = static_cast<int16_t>(i * kRows / kObjects);
    const auto column = static_cast<int16_t>(i % 12);
    DrawObject *object = i % 3 == 0   ? arrowed_line(row, column)
                         : i % 3 == 1 ? smoothed_polygon(row, column)
                                      : group(row, column);
    object->next = list;
    list = object;
  }
  sheet_record_of(document, document->current_sheet)->objects = list;
  document->objects = list;
}

// The window on the objects, made the current worksheet window; false
// (the benchmark skipped) when it cannot be made.
bool start(benchmark::State &state, SheetBenchWindow *bench) {
  if (const char *why = sheet_bench_start(bench, kWidth, kHeight, fill_objects)) {
    state.SkipWithError(why);
    return false;
  }
  sheetwin_make_current(bench->window);
  return true;
}

// Runs `step` and adds its time to `steps`.
template <typename Step>
void timed(std::vector<double> *steps, Step step) {
  const Clock::time_point begin = Clock::now();
  step();
  steps->push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
}

void report(benchmark::State &state, const std::vector<double> &steps) {
  state.counters["median_ms"] = sheet_bench_quantile(steps, 0.5);
  state.counters["p95_ms"] = sheet_bench_quantile(steps, 0.95);
}

void BM_ObjectsPageDown(benchmark::State &state) {
  SheetBenchWindow bench;
  if (!start(state, &bench)) return;
  std::vector<double> steps;
  for (auto _ : state) {
    for (int i = 0; i < kSteps; i++) {
      // Down through the objects' rows, then back to the top.
      const int code = i % 20 == 19 ? kFirstRow : MOVE_PAGE_DOWN;
      timed(&steps, [&] {
        sheetwin_scroll_view(bench.window, code, 0);
        sheet_bench_sync();
      });
    }
  }
  report(state, steps);
  sheet_bench_close(&bench);
}

void BM_ObjectsHover(benchmark::State &state) {
  SheetBenchWindow bench;
  if (!start(state, &bench)) return;
  std::vector<double> steps;
  for (auto _ : state) {
    for (int i = 0; i < kSteps; i++) {
      const int v = 40 + (i * 37) % (kHeight - 80), h = 60 + (i * 53) % (kWidth - 120);
      timed(&steps, [&] { benchmark::DoNotOptimize(objects_hit_test(v, h, nullptr)); });
    }
  }
  report(state, steps);
  sheet_bench_close(&bench);
}

// Selecting every object shown, then all 2,000 of the sheet: the items
// are linked once per operation.
void BM_ObjectsSelectAll(benchmark::State &state) {
  SheetBenchWindow bench;
  if (!start(state, &bench)) return;
  WorksheetDocument *document = bench.document;
  std::vector<double> steps;
  for (auto _ : state) {
    for (int i = 0; i < 10; i++) {
      sheetwin_clear_selection(bench.window);
      timed(&steps, [&] {
        for (DrawObject *o = document->objects; o != nullptr; o = o->next) objsel_add_object(o);
        objsel_link_items();
        objsel_select_in_rect(-32767, -32767, 32767, 32767);
      });
    }
  }
  report(state, steps);
  sheetwin_clear_selection(bench.window);
  sheet_bench_close(&bench);
}

BENCHMARK(BM_ObjectsPageDown)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ObjectsHover)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ObjectsSelectAll)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Sheet controls following their cells in a worksheet window on the
// benchmarks' private X server: a sorted list box filled from 10,000 cells,
// timed per edited cell (each edit fills and sorts it again), and 200
// check boxes driven by cells that one recalculation changes, each of
// which must be told once.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/sheet_window_bench.h"
#include "bench/workload_entry.h"
#include "objects/control.h"
#include "objects/control_cell_link.h"
#include "objects/control_items.h"
#include "objects/control_list_range.h"
#include "objects/control_ops.h"
#include "sheet/document.h"
#include "sheet/listeners.h"
#include "sheet/reference.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"

namespace {

constexpr int kListCells = 10000;
constexpr int kLinked = 200;

std::string item_text(int n) { return "Item " + std::to_string(n); }

// A1:A10000 in falling order, so that the list box has everything to sort.
void fill_items(WorksheetDocument *document) {
  for (int r = 0; r < kListCells; r++)
    workload_enter_cell(document, r, 0, item_text(kListCells - r).c_str());
}

void BM_SortedListBoxFedByCells(benchmark::State &state) {
  SheetBenchWindow bench;
  if (const char *why = sheet_bench_start(&bench, 800, 600, fill_items)) {
    state.SkipWithError(why);
    return;
  }
  sheetwin_make_current(bench.window);
  ControlRecord *list = create_list_box();
  list->flags |= CONTROL_VARIANT;  // sorted
  const RangeRef cells{0, kListCells - 1, 0, 0, bench.document, 0, 0};
  if (ctl_set_list_range(list, &cells) != 1 || list->tail[0] != kListCells) {
    state.SkipWithError("the list box was not filled");
  } else {
    int edited = 0;
    for (auto _ : state) {
      const int row = edited++ % kListCells;
      workload_enter_cell(bench.document, row, 0, item_text(row + kListCells).c_str());
    }
  }
  control_free(&list);
  sheet_bench_close(&bench);
}
BENCHMARK(BM_SortedListBoxFedByCells)->Unit(benchmark::kMillisecond);

// B1:B200 follow A1.
void fill_formulas(WorksheetDocument *document) {
  workload_enter_cell(document, 0, 0, "0");
  for (int r = 0; r < kLinked; r++) workload_enter_cell(document, r, 1, "=$A$1");
  workload_recalc(document);
}

// How often the controls' cell listeners were told that values changed.
long told;

void count_and_follow(int32_t handle, const ListenerEvent *event, void *control) {
  if (event->kind == CHANGE_VALUES) told++;
  ctl_linked_cell_event(handle, event, control);
}

void BM_LinkedControlsFollowOneRecalculation(benchmark::State &state) {
  SheetBenchWindow bench;
  if (const char *why = sheet_bench_start(&bench, 800, 600, fill_formulas)) {
    state.SkipWithError(why);
    return;
  }
  sheetwin_make_current(bench.window);
  ControlRecord *boxes[kLinked];
  for (int i = 0; i < kLinked; i++) {
    boxes[i] = create_check_group();
    LenString on[] = {2, 'o', 'n', 0};
    ctl_add_item(boxes[i], on, ITEM_GROWTH);
    int16_t changed = 0;
    ctl_link_cell({0, static_cast<int16_t>(i), 1}, boxes[i], &changed, CONTROL_LINK_DRIVEN,
                  nullptr);
    listener_tables.ranges[boxes[i]->link_listener].callback = count_and_follow;
  }
  told = 0;
  int value = 0;
  for (auto _ : state) {
    value = 1 - value;
    workload_enter_cell(bench.document, 0, 0, value ? "1" : "0");
    workload_recalc(bench.document);
  }
  state.counters["told_per_control"] =
      static_cast<double>(told) / kLinked / static_cast<double>(state.iterations());
  if ((boxes[kLinked - 1]->items[0].flags & ITEM_ON) != (value ? ITEM_ON : 0))
    state.SkipWithError("the last box did not follow its cell");
  for (ControlRecord *&box : boxes) control_free(&box);
  sheet_bench_close(&bench);
}
BENCHMARK(BM_LinkedControlsFollowOneRecalculation)->Unit(benchmark::kMillisecond);

}  // namespace

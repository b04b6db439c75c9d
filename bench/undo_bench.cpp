// Deleting 100 whole rows of a worksheet window's selection above 32,000
// rows of neighbour formulas (each adds the cell beside it to the one
// above), then taking the deletion back: the rows return from the undo
// document and every rewritten formula gets its former code again.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/sheet_window_bench.h"
#include "bench/workload_entry.h"
#include "sheet/cell_entry.h"
#include "sheet/document.h"
#include "sheet/insert_delete.h"
#include "sheet/oprec.h"
#include "sheet/row_table.h"
#include "sheet/undo.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"

namespace {

constexpr int kBand = 100;
constexpr int kFormulaRows = 32000;

void fill_neighbours(WorksheetDocument *d) {
  if (!sheet_reserve_rows(d, 0, kBand + kFormulaRows)) return;
  entry_bulk_begin(d);
  for (int row = 0; row < kBand + kFormulaRows; row++) {
    const std::string r = std::to_string(row + 1);
    workload_enter_cell(d, row, 0, std::to_string(row % 97).c_str());
    if (row > kBand)
      workload_enter_cell(d, row, 1, ("=A" + r + "+B" + std::to_string(row)).c_str());
  }
  entry_bulk_end(d);
  workload_recalc(d);
}

// The window's selection becomes rows 2..101, whole.
void select_band(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  list_free_all(&tail->sel.head);
  tail->sel.head = SelectionItem{};
  tail->sel.head.kind = SEL_ITEM_CELLS;
  tail->sel.head.first_row = 1;
  tail->sel.head.last_row = kBand;
  tail->sel.head.last_column = SHEET_LAST_COLUMN;
  tail->sel.current = &tail->sel.head;
}

void BM_DeleteRowsThenUndo(benchmark::State &state) {
  SheetBenchWindow bench;
  if (const char *why = sheet_bench_start(&bench, 800, 600, fill_neighbours)) {
    state.SkipWithError(why);
    return;
  }
  sheetwin_make_current(bench.window);
  for (auto _ : state) {
    select_band(bench.window);
    current_document = bench.document;
    current_sheet = bench.document->current_sheet;
    if (!sheet_insert_delete_selection(0, 0) || undo_command() != 1) {
      state.SkipWithError("deletion or its undo failed");
      break;
    }
    state.PauseTiming();
    oprec_end(0);
    state.ResumeTiming();
  }
  state.counters["formulas"] = kFormulaRows;
  sheet_bench_close(&bench);
}
BENCHMARK(BM_DeleteRowsThenUndo)->Unit(benchmark::kMillisecond);

}  // namespace

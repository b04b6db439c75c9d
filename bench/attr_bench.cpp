// Making 100,000 cells bold (and plain again, turn about) through the
// attribute statement's executor on a worksheet window's selection: every cell moves
// to the one new format its old one translates to.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/sheet_window_bench.h"
#include "bench/workload_entry.h"
#include "formula/arg_encode.h"
#include "script/cell_attribute_command.h"
#include "sheet/cell_attribute.h"
#include "sheet/cell_entry.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/row_table.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"

namespace {

constexpr int kRows = 5000;
constexpr int kColumns = 20;

void fill_numbers(WorksheetDocument *d) {
  if (!sheet_reserve_rows(d, 0, kRows)) return;
  entry_bulk_begin(d);
  for (int row = 0; row < kRows; row++) {
    for (int column = 0; column < kColumns; column++)
      workload_enter_cell(d, row, column, std::to_string(row * kColumns + column).c_str());
  }
  entry_bulk_end(d);
}

// The window's selection becomes the filled block.
void select_block(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  list_free_all(&tail->sel.head);
  tail->sel.head = SelectionItem{};
  tail->sel.head.kind = SEL_ITEM_CELLS;
  tail->sel.head.last_row = kRows - 1;
  tail->sel.head.last_column = kColumns - 1;
  tail->sel.current = &tail->sel.head;
}

void BM_MakeCellsBold(benchmark::State &state) {
  SheetBenchWindow bench;
  if (const char *why = sheet_bench_start(&bench, 800, 600, fill_numbers)) {
    state.SkipWithError(why);
    return;
  }
  sheetwin_make_current(bench.window);
  select_block(bench.window);
  // The statement's bytes: the font's style letters "B", then "b".
  uint8_t statements[2][16] = {{3, 3}, {3, 3}};
  LenString letters[3] = {1, 'B'};
  arg_encode_text(statements[0] + 2, letters);
  letters[1] = 'b';
  arg_encode_text(statements[1] + 2, letters);
  bool bold = false;
  for (auto _ : state) {
    bold = !bold;
    if (!cell_attribute_command(statements[bold ? 0 : 1])) {
      state.SkipWithError("the attribute statement failed");
      break;
    }
  }
  // The last cell took the last change.
  const CellSlot *last = cell_slot_find(bench.document, 0, kRows - 1, kColumns - 1);
  const bool last_bold =
      last != nullptr && (bench.document->formats[last->style].style_bits & 1) != 0;
  if (last_bold != bold) state.SkipWithError("the cells did not change");
  state.counters["cells"] = kRows * kColumns;
  sheet_bench_close(&bench);
}
BENCHMARK(BM_MakeCellsBold)->Unit(benchmark::kMillisecond);

}  // namespace

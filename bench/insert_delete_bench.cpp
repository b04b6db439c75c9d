// Deleting 100 whole rows above 32,000 rows of neighbour formulas (each
// row's formula adds the cell beside it to the one above), and inserting
// them back. Every formula is visited once per edit; those whose
// references move with them are left as they are.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/workload_entry.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_storage.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/insert_delete.h"
#include "sheet/row_table.h"

namespace {

constexpr int kBand = 100;
constexpr int kFormulaRows = 32000;

// The document, made once: numbers in A1..A32100, formulas below the band
// in column B, and the totals of both columns at the top.
WorksheetDocument *document() {
  static WorksheetDocument *made = [] {
    WorksheetDocument *d = workload_new_document("InsertDelete");
    if (d == nullptr || !sheet_reserve_rows(d, 0, kBand + kFormulaRows)) return d;
    entry_bulk_begin(d);
    bool ok = true;
    for (int row = 0; ok && row < kBand + kFormulaRows; row++) {
      const std::string r = std::to_string(row + 1);
      ok = workload_enter_cell(d, row, 0, std::to_string(row % 97).c_str()) == 1;
      if (ok && row > kBand) {
        ok = workload_enter_cell(d, row, 1, ("=A" + r + "+B" + std::to_string(row)).c_str());
      }
    }
    entry_bulk_end(d);
    workload_recalc(d);
    return ok ? d : nullptr;
  }();
  return made;
}

int edit_rows(WorksheetDocument *d, int insert) {
  const int16_t rows[2] = {1, kBand};
  const int16_t columns[2] = {0, SHEET_LAST_COLUMN};
  const int16_t sheets[2] = {0, 0};
  current_document = d;
  current_sheet = 0;
  return sheet_insert_delete(rows, columns, d, sheets, insert, 0);
}

// Deletes the rows above the formulas and inserts them back; only the
// deletion (argument 0) or the insertion (1) is timed.
void BM_EditRowsAboveFormulas(benchmark::State &state) {
  const int timed = static_cast<int>(state.range(0));
  CurrentCellGuard keep_current;
  WorksheetDocument *d = document();
  if (d == nullptr) {
    state.SkipWithError("no commands file or document");
    return;
  }
  for (auto _ : state) {
    for (int insert : {0, 1}) {
      if (insert != timed) state.PauseTiming();
      const int done = edit_rows(d, insert);
      if (insert != timed) state.ResumeTiming();
      if (!done) {
        state.SkipWithError(insert ? "insertion failed" : "deletion failed");
        return;
      }
    }
  }
  state.SetLabel(timed ? "insert" : "delete");
  state.counters["formulas"] = kFormulaRows;
}
BENCHMARK(BM_EditRowsAboveFormulas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Transposition in place: the cells' slots are exchanged across the
// diagonal through the range's top-left cell, never copying contents or
// formula records. Formulas keep their references as written; their
// dependencies are rebuilt before the next recalculation.
#include <algorithm>
#include <utility>

#include "data/messages.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "script/analysis_hooks.h"
#include "script/analysis_impl.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/range_walk.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"

namespace {

constexpr uint16_t MOVED_CHANGE_FLAGS = 0x180;

// Exchanges two cells' slots; a missing one is made in its row first and
// the other's place left empty. 0 when memory runs out.
int cells_swap(WorksheetDocument *d, int sheet, int row1, int column1, int row2, int column2) {
  CellSlot *first = cell_slot_find(d, sheet, row1, column1);
  CellSlot *second = cell_slot_find(d, sheet, row2, column2);
  if (first != nullptr && second != nullptr) {
    std::swap(*first, *second);
    return 1;
  }
  if (first == nullptr && second == nullptr) return 1;
  if (first == nullptr) {
    std::swap(row1, row2);
    std::swap(column1, column2);
  }
  if (!cell_make_room(d, sheet, row2, column2, column2)) return 0;
  // Making room may have moved the row table: look the existing slot up again.
  CellSlot *from = cell_slot_find(d, sheet, row1, column1);
  *cell_slot_find(d, sheet, row2, column2) = *from;
  *from = CellSlot{};
  return 1;
}

void swap_across_diagonal(WorksheetDocument *d, const AnalysisRange &r) {
  const int sheet = d->current_sheet;
  for (int i = r.first_row; i <= r.last_row; i++) {
    for (int j = r.first_col; j <= r.last_col && j - r.first_col < i - r.first_row; j++) {
      if (!cells_swap(d, sheet, i, j, r.first_row + j - r.first_col, r.first_col + i - r.first_row))
        return;
    }
  }
}

}  // namespace

void analysis_transpose() {
  AnalysisRange r;
  if (!arange_from_selection(&r) || !arange_check_bounds(&r)) return;
  const int h = r.last_row - r.first_row;
  const int w = r.last_col - r.first_col;
  if (r.first_row + w > SHEET_LAST_ROW || r.first_col + h > SHEET_LAST_COLUMN) {
    report_error(ERR_TRANSPOSE_BEYOND_SHEET);
    return;
  }
  if (h < w) {
    r.last_row = static_cast<int16_t>(r.first_row + w);
    r.last_col = static_cast<int16_t>(r.first_col + h);
  }
  // The range and the strip beside it hold every cell that moves or fills.
  const int strip = std::abs(h - w);
  AnalysisRange beside = r;
  beside.first_col = static_cast<int16_t>(r.last_col + 1);
  beside.last_col = static_cast<int16_t>(r.last_col + strip);
  beside.last_row = static_cast<int16_t>(r.last_row - strip);
  if (!arange_check_unprotected(&r) || (strip > 0 && !arange_check_unprotected(&beside))) return;

  WorksheetDocument *d = r.doc;
  doc_deps_state(d) = DEPS_REBUILD;
  swap_across_diagonal(d, r);
  sheet_trim_rows(d, d->current_sheet);
  analysis_hooks.select_range(r.first_row, r.first_col, r.first_row + w, r.first_col + h);
  const AnalysisRange painted[] = {
      r, beside,
      AnalysisRange{r.first_row, static_cast<int16_t>(r.first_row + std::min(h, w)), r.first_col,
                    static_cast<int16_t>(r.first_col + std::max(h, w)), 0, d}};
  for (const AnalysisRange &p : painted) {
    if (p.last_col < p.first_col) continue;
    sheet_invalidate_range(d, d->current_sheet, p.first_row, p.last_row, p.first_col, p.last_col,
                           MOVED_CHANGE_FLAGS, INVALIDATE_CELL_CHANGE);
  }
}

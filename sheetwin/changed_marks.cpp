#include "sheetwin/changed_marks.h"

#include <vector>

#include "sheet/cell_storage.h"
#include "sheet/row_table.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/repaint.h"
#include "sheetwin/selection.h"
#include "shell/window_registry.h"

namespace {

constexpr int SELECT_RANGE = MOVE_TO | MOVE_NEW_RANGE | MOVE_RANGE_END | MOVE_POINTER;

// Rectangles of marked cells, grown row by row: a run that continues an
// open rectangle of the row above with the same columns extends it.
struct MarkedAreas {
  std::vector<SheetBounds> open;
  std::vector<SheetBounds> done;
};

void add_run(MarkedAreas *areas, int row, int first, int last) {
  for (SheetBounds &r : areas->open) {
    if (r.last_row == row - 1 && r.first_column == first && r.last_column == last) {
      r.last_row = static_cast<int16_t>(row);
      return;
    }
  }
  areas->open.push_back(SheetBounds{static_cast<int16_t>(row), static_cast<int16_t>(row),
                                    static_cast<int16_t>(first), static_cast<int16_t>(last)});
}

// Moves the open rectangles that did not reach `row` to the finished ones.
void close_before(MarkedAreas *areas, int row) {
  std::vector<SheetBounds> still;
  for (const SheetBounds &r : areas->open)
    (r.last_row >= row - 1 ? still : areas->done).push_back(r);
  areas->open.swap(still);
}

void clear_row(RowVector *vector, int row, const SheetBounds &range, MarkedAreas *areas) {
  const int first = vector->first > range.first_column ? vector->first : range.first_column;
  const int last = vector->last < range.last_column ? vector->last : range.last_column;
  int run_start = -1;
  for (int column = first; column <= last + 1; column++) {
    CellSlot *slot = column <= last ? row_slot(vector, column) : nullptr;
    const bool marked = slot != nullptr && (slot->marks & CELL_MARK_CHANGED);
    if (slot != nullptr)
      slot->marks &= static_cast<uint8_t>(~(CELL_MARK_CHANGED | CELL_MARK_VISIBLE));
    if (marked) {
      if (run_start < 0) run_start = column;
    } else if (run_start >= 0) {
      add_run(areas, row, run_start, column - 1);
      run_start = -1;
    }
  }
}

}  // namespace

void clear_changed_cell_marks(WindowRecord *window, const SheetBounds *range) {
  WorksheetDocument *d = win_document(window);
  if (d == nullptr) return;
  const SheetRecord *record = sheet_record_of(d, d->current_sheet);
  if (record == nullptr || record->rows == nullptr) return;
  const SheetBounds whole{0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN};
  const SheetBounds &r = range != nullptr ? *range : whole;
  MarkedAreas areas;
  const int last_row = r.last_row < record->last_row ? r.last_row : record->last_row;
  for (int row = r.first_row; row <= last_row; row++) {
    close_before(&areas, row);
    if (RowVector *vector = record->rows[row]) clear_row(vector, row, r, &areas);
  }
  areas.done.insert(areas.done.end(), areas.open.begin(), areas.open.end());
  for (const SheetBounds &a : areas.done) {
    sheet_invalidate_range(d, -2, a.first_row, a.last_row, a.first_column, a.last_column,
                           CHANGE_CELLS, INVALIDATE_CELL_CHANGE);
    if (range == nullptr)
      sheetwin_move_cell_pointer(window, SELECT_RANGE, MOVEF_KEEP_ENTRY, a.first_row,
                                 a.first_column, a.last_row, a.last_column);
  }
}

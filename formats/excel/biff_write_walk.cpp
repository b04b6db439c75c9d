// The writer's passes over the cells of the written sheets. The format,
// XF and cell passes visit the same cells in the same order, so the n-th
// written cell of each pass shares index n of the per-cell arrays.
#include "formats/excel/biff_write.h"
#include "sheet/document.h"
#include "sheet/range_walk.h"
#include "sheet/sheets.h"

namespace {

XlwCellFn pass_step;

int written_step() { return xlw_cell_written() ? pass_step() : 1; }

// Makes sheet id `sheet` the document's current sheet, its settings
// loaded, and the current sheet of formulas and walks.
void make_current(WorksheetDocument *d, int sheet) {
  if (d->current_sheet != sheet) {
    doc_save_sheet_settings(d, sheet_position(d, d->current_sheet));
    d->current_sheet = static_cast<int16_t>(sheet);
    doc_load_sheet_settings(d, sheet_position(d, sheet));
  }
  current_document = d;
  current_sheet = static_cast<int16_t>(sheet);
}

int found_step() { return 0; }  // stops the walk at the first written cell

// Whether any written cell lies in the rows and columns given.
bool cells_in(int sheet, int first_row, int last_row, int first_column, int last_column) {
  if (first_row > last_row || first_column > last_column) return false;
  pass_step = found_step;
  RangeRef range{static_cast<int16_t>(first_row),
                 static_cast<int16_t>(last_row),
                 static_cast<int16_t>(first_column),
                 static_cast<int16_t>(last_column),
                 xlw.document,
                 static_cast<int16_t>(sheet),
                 static_cast<int16_t>(sheet)};
  return range_walk_saved(range, WALK_NON_EMPTY, written_step, nullptr) == 0;
}

}  // namespace

// A formula whose result is still empty is written too: it must not be lost.
bool xlw_cell_written() {
  const uint8_t state = range_iter.cell.state;
  return (cell_kind(state) != CELL_EMPTY || (state & CELL_FORMULA)) && !(state & CELL_ERASED);
}

void xlw_restore_sheet() { make_current(xlw.document, xlw.original_sheet); }

void xlw_enter_sheet(int n, int *last_row, int *last_column) {
  const int sheet = xlw.sheet_ids[n];
  make_current(xlw.document, sheet);
  sheet_used_range(1);
  const int used_row = used_last_row, used_column = used_last_col;
  *last_row = used_row < XLW_LAST_ROW ? used_row : XLW_LAST_ROW;
  *last_column = used_column < XLW_LAST_COLUMN ? used_column : XLW_LAST_COLUMN;
  // Only cells actually left out count: a sheet ending on the last written
  // row or column loses nothing.
  if (cells_in(sheet, XLW_LAST_ROW + 1, used_row, 0, used_column)) xlw.clipping |= XLW_CLIPPED_ROWS;
  if (cells_in(sheet, 0, used_row, XLW_LAST_COLUMN + 1, used_column))
    xlw.clipping |= XLW_CLIPPED_COLUMNS;
}

RangeRef xlw_sheet_range(int n) {
  int last_row, last_column;
  xlw_enter_sheet(n, &last_row, &last_column);
  const int16_t sheet = xlw.sheet_ids[n];
  return RangeRef{0,
                  static_cast<int16_t>(last_row),
                  0,
                  static_cast<int16_t>(last_column),
                  xlw.document,
                  sheet,
                  sheet};
}

int xlw_walk_sheet(int n, XlwCellFn fn) {
  const RangeRef range = xlw_sheet_range(n);  // its clipping test walks too
  pass_step = fn;
  return range_walk_saved(range, WALK_NON_EMPTY, written_step, nullptr);
}

int xlw_walk_all(XlwCellFn fn) {
  xlw.cell_counter = 0;
  for (int n = 0; n < xlw.sheet_count; n++)
    if (!xlw_walk_sheet(n, fn)) return 0;
  return 1;
}

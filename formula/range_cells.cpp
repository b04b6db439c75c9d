#include "formula/range_cells.h"

#include <algorithm>

#include "formula/recalc_poll.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "sheet/cell_storage.h"
#include "sheet/reference.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"

namespace {

void visit_cell(WorksheetDocument *document, const RowVector *vector, int sheet, int row,
                int column, RangeCellMode mode, RangeCellFn visit, void *context) {
  ValueRecord value{};
  if (vm_load_row_number(vector, column, &value)) {
    visit(&value, context);
    return;
  }
  int loaded = vm_push_cell_value(&value, document, sheet, row, column);
  if (loaded || mode == RANGE_CELLS_ALL) visit(&value, context);
  vm_release_value(&value);
}

void walk_sheet(WorksheetDocument *document, int sheet, const RangeRef *range, RangeCellMode mode,
                RangeCellFn visit, void *context) {
  int last_row = range->last_row;
  const SheetRecord *record = sheet_record_of(document, sheet);
  if (mode == RANGE_CELLS_NON_EMPTY) {
    last_row = std::min(last_row, record != nullptr ? static_cast<int>(record->last_row) : -1);
  }
  for (int row = range->first_row; row <= last_row; row++) {
    int last_column = range->last_column;
    const int at = row & SHEET_INDEX_MASK;
    const RowVector *vector =
        record != nullptr && at <= record->last_row ? record->rows[at] : nullptr;
    for (int column = range->first_column; column <= last_column; column++) {
      visit_cell(document, vector, sheet, row, column, mode, visit, context);
      // The first read of a row tells how far the row goes.
      if (mode == RANGE_CELLS_NON_EMPTY && column == range->first_column)
        last_column = std::min(last_column, static_cast<int>(vm_cell_row_last_column));
    }
  }
}

}  // namespace

int vm_for_each_range_cell(const RangeRef *range, RangeCellMode mode, RangeCellFn visit,
                           void *context) {
  WorksheetDocument *document = range->document;
  if (document == nullptr) return 0;
  if (range->last_sheet == range->first_sheet) {
    // Most ranges lie on one sheet, which needs no walk of positions.
    if (sheet_record_of(document, range->first_sheet) != nullptr)
      walk_sheet(document, range->first_sheet, range, mode, visit, context);
    return 1;
  }
  int first = sheet_position(document, range->first_sheet);
  int last = sheet_position(document, range->last_sheet);
  if (first < 0 || last < 0) return 1;
  for (int position = first; position <= last; position++) {
    int sheet = sheet_at_position(document, position);
    if (sheet >= 0) walk_sheet(document, sheet, range, mode, visit, context);
  }
  return 1;
}

/*
 * Walks a range in two ways over one shared sheet loop. vm_for_each_range_cell visits each cell,
 * blanks included, while vm_for_each_range_run hands over the stored stretch of a row and leaves
 * reading it to the caller. Both lower recalc_poll_countdown by the reads they stand for; the run
 * walk does so in advance, so vm_range_run_cell gives its own read back.
 */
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
                int column, RangeCellFn visit, void *context) {
  ValueRecord value{};
  // A number comes straight from its slot and owns nothing, so only the slower load below needs a
  // release.
  if (vm_load_row_number(vector, column, &value)) {
    visit(&value, context);
    return;
  }
  vm_push_cell_value(&value, document, sheet, row, column);
  visit(&value, context);
  vm_release_value(&value);
}

const RowVector *row_vector_of(const SheetRecord *record, int row) {
  // The mask drops the absolute mark a row may carry. A row past last_row has no element in rows
  // and gives null.
  const int at = row & SHEET_INDEX_MASK;
  return record != nullptr && at <= record->last_row ? record->rows[at] : nullptr;
}

void walk_sheet(WorksheetDocument *document, int sheet, const RangeRef *range, RangeCellFn visit,
                void *context) {
  const SheetRecord *record = sheet_record_of(document, sheet);
  for (int row = range->first_row; row <= range->last_row; row++) {
    // A null vector is not skipped: its cells are still visited, through vm_push_cell_value.
    const RowVector *vector = row_vector_of(record, row);
    for (int column = range->first_column; column <= range->last_column; column++)
      visit_cell(document, vector, sheet, row, column, visit, context);
  }
}

// The runs of one sheet. A row is read up to the last cell it holds, and
// one read is counted for a row that holds none of the range's columns, as
// reading its first cell would.
void walk_runs(WorksheetDocument *document, int sheet, const RangeRef *range, RangeRunFn run,
               void *context) {
  const SheetRecord *record = sheet_record_of(document, sheet);
  if (record == nullptr) return;
  const int last_row = std::min<int>(range->last_row, record->last_row);
  // Refilled for each row, so the callback must not keep the pointer it is given.
  RangeRun each{document, sheet, 0, 0, nullptr, 0};
  for (int row = range->first_row; row <= last_row; row++) {
    const RowVector *vector = row_vector_of(record, row);
    // For range columns 2 to 9 and a vector holding 4 to 6, last_column is 6, five reads are
    // counted and the run is 4 to 6, starting at slot 0. Without a vector the bounds are 0 and -1:
    // one read, no run.
    const int last_column =
        vector != nullptr ? std::min<int>(range->last_column, vector->last) : -1;
    recalc_poll_countdown -= std::max(1, last_column - range->first_column + 1);
    const int first_column =
        vector != nullptr ? std::max<int>(range->first_column, vector->first) : 0;
    if (first_column > last_column) continue;
    each.row = row;
    each.first_column = first_column;
    each.slots = row_slots(vector) + (first_column - vector->first);
    each.count = last_column - first_column + 1;
    run(&each, context);
  }
}

// Walks each sheet of the range in tab order with `walk`; as
// vm_for_each_range_cell returns.
template <typename Walk>
int for_each_sheet(const RangeRef *range, Walk walk) {
  WorksheetDocument *document = range->document;
  if (document == nullptr) return 0;
  // The record is tested because walk_sheet would visit the cells of a missing sheet as well.
  if (range->last_sheet == range->first_sheet) {
    // Most ranges lie on one sheet, which needs no walk of positions.
    if (sheet_record_of(document, range->first_sheet) != nullptr) walk(range->first_sheet);
    return 1;
  }
  // Tab order is not the order of sheet numbers, so the ends become positions and each position is
  // turned back into a sheet.
  int first = sheet_position(document, range->first_sheet);
  int last = sheet_position(document, range->last_sheet);
  if (first < 0 || last < 0) return 1;
  for (int position = first; position <= last; position++) {
    int sheet = sheet_at_position(document, position);
    if (sheet >= 0) walk(sheet);
  }
  return 1;
}

}  // namespace

int vm_for_each_range_cell(const RangeRef *range, RangeCellFn visit, void *context) {
  return for_each_sheet(
      range, [&](int sheet) { walk_sheet(range->document, sheet, range, visit, context); });
}

int vm_for_each_range_run(const RangeRef *range, RangeRunFn run, void *context) {
  return for_each_sheet(range,
                        [&](int sheet) { walk_runs(range->document, sheet, range, run, context); });
}

void vm_range_run_cell(const RangeRun *run, int k, RangeCellFn visit, void *context) {
  ValueRecord value{};
  // The run's reads were counted already.
  recalc_poll_countdown++;
  // A blank makes the load return false and skips the visit, but the entry is released either way.
  // k must lie in 0 to count - 1.
  if (vm_push_cell_value(&value, run->document, run->sheet, run->row, run->first_column + k))
    visit(&value, context);
  vm_release_value(&value);
}

// Reading every cell of a range for the functions that take ranges as
// lists of values (list statistics, net present value): sheets in the
// document's tab order, rows top to bottom, columns left to right; and the
// interpreter's fast load of a number cell.
#ifndef VORLA_FORMULA_RANGE_CELLS_H
#define VORLA_FORMULA_RANGE_CELLS_H

#include "formula/recalc_poll.h"
#include "formula/value_ref.h"
#include "foundation/value.h"
#include "sheet/cell_storage.h"
#include "sheet/row_table.h"

struct RangeRef;

// Called with each cell's value (as vm_push_cell_value loads it) and the
// caller's context. The value is released after the call.
typedef void (*RangeCellFn)(ValueRecord *value, void *context);

// The cells of one row of a range that the row's vector holds, side by
// side in storage: slots[k] is the cell of column first_column + k. Its
// empty cells have no value; the others are read in place (numbers) or
// through vm_range_run_cell.
struct RangeRun {
  WorksheetDocument *document;
  int sheet;
  int row;
  int first_column;
  const CellSlot *slots;
  int count;
};
// Called with each run of a range, in the order of vm_for_each_range_cell.
typedef void (*RangeRunFn)(const RangeRun *run, void *context);

// Loads a number cell of the row straight from its slot, as
// vm_push_cell_value loads it; false for every other cell, which that
// loads instead. Sums over long columns of numbers spend their time here.
inline bool vm_load_row_number(const RowVector *vector, int column, ValueRecord *value) {
  // The top bit (bytecode's absolute mark) is ignored, as there.
  column &= SHEET_INDEX_MASK;
  if (vector == nullptr || column < vector->first || column > vector->last) return false;
  const CellSlot *slot = row_slots(vector) + (column - vector->first);
  if ((slot->state & (CELL_KIND_MASK | CELL_ERASED)) != CELL_NUMBER) return false;
  recalc_poll_countdown--;
  vm_cell_row_last_column = vector->last;
  value->number = slot->value.number;
  value->tag = VAL_NUMBER;
  return true;
}

// Loads the cell at (sheet, row, column) of the document into `value`, a
// cleared entry, when it holds a number, straight from its slot as
// vm_push_cell_value would load it; false for every other cell and for an
// unknown document or sheet, which that function loads instead. Inline:
// the interpreter loads every cell operand so.
inline bool vm_load_number_cell(const WorksheetDocument *document, int sheet, int row, int column,
                                ValueRecord *value) {
  const SheetRecord *record = sheet_record_of(document, sheet);
  const int at = row & SHEET_INDEX_MASK;
  return record != nullptr && at <= record->last_row &&
         vm_load_row_number(record->rows[at], column, value);
}
// Calls `visit` for every cell of `range`, an empty one as the blank zero
// (the range put in order, as val_to_reference leaves it; its document
// open or null, as val_reference_range gives it). Sheets of the range that
// the document does not have contribute nothing. 0, with nothing visited,
// when the range names no document; else 1. Reading texts uses the string
// heap above its mark and gives it back, so the caller's texts stay where
// they are.
int vm_for_each_range_cell(const RangeRef *range, RangeCellFn visit, void *context);
// Calls `run` for the runs of the range's cells that hold something, as
// vm_for_each_range_cell would visit its cells but for the empty ones; no
// row is read past what it holds. Returns as that does. The work counted
// against the poll countdown is that of reading the cells one by one.
int vm_for_each_range_run(const RangeRef *range, RangeRunFn run, void *context);
// Loads the cell k of the run as vm_push_cell_value does and calls `visit`
// with its value unless it is empty (a blank); the value is released after.
void vm_range_run_cell(const RangeRun *run, int k, RangeCellFn visit, void *context);

#endif

// The row table of a sheet: one RowVector pointer per row, grown in blocks
// of 256 rows; trimming of row vectors and sheets to the cells they still
// need; and finding a cell's slot by document, sheet id, row and column.
#ifndef VORLA_SHEET_ROW_TABLE_H
#define VORLA_SHEET_ROW_TABLE_H

#include <cstddef>

#include "sheet/cell_storage.h"
#include "sheet/document.h"

constexpr int ROW_TABLE_STEP = 256;

// Sheets

// The record of live sheet id `sheet` (not -2), or null for an id outside
// the index, a free entry or a deleted sheet. Inline: every cell load of a
// recalculation asks it.
inline SheetRecord *sheet_record_of(const WorksheetDocument *document, int sheet) {
  if (!document || sheet < 0 || sheet >= document->sheet_index_count) return nullptr;
  const int position = document->sheet_index[sheet].position;
  if (position < 0 || position >= document->sheet_count) return nullptr;
  return &document->sheets[position];
}

// Row table

// The number of entries of a row table whose last row is `last_row`: the
// table always holds whole blocks of 256 and at least last row + 2
// entries; 0 for last row -1. Code that makes or resizes a row table sizes
// it so.
size_t row_table_entries(int last_row);

// Grows the row table of sheet id `sheet` (-2: the document's current
// sheet) to cover `row`, in blocks of 256 rows, zero-filled. 0 when the id
// is unknown or deleted, or memory runs out (error 21; table unchanged).
int sheet_reserve_rows(WorksheetDocument *document, int sheet, int row);
// Drops trailing rows without a vector from the row table (frees the table
// when no row is left, last row -1).
void sheet_shrink_row_table(WorksheetDocument *document, int sheet);

// Trimming

// Shrinks the vector of `row` to its first and last retained slots, or
// frees it when none is retained. A slot is retained while it has content
// or, outside the recalculation phases 0x01 and 0x04, dependency
// information.
void row_trim(WorksheetDocument *document, int sheet, int row);
// Gives back the spare room of the row's vector, for a row that is not
// to grow (as a line an import stored): its block shrinks to its slots.
void row_fit(WorksheetDocument *document, int sheet, int row);
// row_fit for every row of every sheet of the document.
void doc_fit_rows(WorksheetDocument *document);
// row_trim for every row, then sheet_shrink_row_table.
void sheet_trim_rows(WorksheetDocument *document, int sheet);

// Slots

// The sheet id the current worksheet window shows; -1 without one.
int cell_view_sheet();
// The cell's slot, or null when the sheet, row or column has none; sheet -2
// is the sheet the current worksheet window shows. Changes nothing.
// Inline: recalculation finds a slot for every formula and reference.
inline CellSlot *cell_slot_find(WorksheetDocument *document, int sheet, int row, int column) {
  if (sheet == SHEET_CURRENT) sheet = cell_view_sheet();
  SheetRecord *record = sheet_record_of(document, sheet);
  if (!record || row < 0 || row > record->last_row || column < 0) return nullptr;
  RowVector *vector = record->rows[row];
  if (!vector || column < vector->first || column > vector->last) return nullptr;
  return row_slot(vector, column);
}
// cell_slot_obtain for a cell cell_slot_find did not find.
CellSlot *cell_slot_make(WorksheetDocument *document, int sheet, int row, int column);
// As cell_slot_find, making the cell when it is absent (the store state is
// kept) and clearing the sheet's untouched flag. When the cell cannot be
// made, null, and the document's recalculation phase becomes 4. Inline:
// registration and the dependency walk obtain the slot of every cell a
// formula names.
inline CellSlot *cell_slot_obtain(WorksheetDocument *document, int sheet, int row, int column) {
  CellSlot *slot = cell_slot_find(document, sheet, row, column);
  return slot != nullptr ? slot : cell_slot_make(document, sheet, row, column);
}
// Range-walker step: clears the control-link bits of the walker's current
// cell. Always 1 (go on).
int cell_clear_control_flags_step();

#endif

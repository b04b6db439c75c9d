// Copying one cell into a destination slot: whole, as its value only,
// combined arithmetically with the destination, or its format only.
#ifndef VORLA_SHEET_CELL_COPY_H
#define VORLA_SHEET_CELL_COPY_H

struct WorksheetDocument;

// Copy modes.
enum {
  COPY_WHOLE = 0,
  COPY_VALUES = 1,            // a formula cell arrives as its current value
  COPY_ADD = 2,               // destination number + source number
  COPY_SUBTRACT = 3,          // destination - source; into an empty cell: -source
  COPY_MULTIPLY = 4,          // destination × source
  COPY_DIVIDE = 5,            // destination / source; by zero: error 9
  COPY_FORMATS = 6,           // number format, style and locked bit only
  COPY_EMPTY_ONLY_FIRST = 7,  // 7 to 9: only a number into an empty cell
  COPY_EMPTY_ONLY_LAST = 9,
  COPY_VALUES_TRANSLATED = 10,  // as 1
};

// Copies the source cell (sheet id, row, column of `source`; null: the
// cell is already looked up, cell_store.h) into the destination slot,
// which must be the store state's current slot (cell_make_room). The
// destination sheet is a sheet id, or any value with bit 0x8000 for the
// current sheet. Between two documents the style and formula are the
// translations a running block copy made (copy_translate.h); outside one
// the cell is translated on its own. 1, or 0 (error posted when memory is
// short) with the destination unchanged.
int cell_copy(WorksheetDocument *source, int source_sheet, int source_row, int source_column,
              WorksheetDocument *dest, int dest_sheet, int dest_row, int dest_column, int mode);

#endif

// Picking cells of the shown sheet for the selection statement: marking
// the cells of a kind, and finding the next cell that matches.
#ifndef VORLA_SHEETWIN_SELECT_CELLS_H
#define VORLA_SHEETWIN_SELECT_CELLS_H

#include <cstdint>

#include "sheet/document.h"

// Kinds of cells to mark.
enum : uint8_t {
  CELLS_FORMULAS,
  CELLS_TEXTS,
  CELLS_NUMBERS,
  CELLS_ERRORS,
  CELLS_BLANKS,
  CELLS_WHERE,  // the expression at `expression` is not 0 for the cell
  CELLS_PROTECTED,
  CELLS_ENTRY_EVENT,  // their style runs the entry event
  CELLS_OTHER_DATA,   // data cells holding neither text nor number
  CELLS_BOUND,        // second flag word 0x4000 or more
  CELLS_LINKED,       // second flag word bit 0x2000
};

// Sets the changed mark of every stored cell of sheet id `sheet` that is
// of `kind` and clears it on the others. For CELLS_WHERE the expression
// argument at `expression` is read once per non-empty cell, that cell
// being the current one.
void select_cells_mark_kind(WorksheetDocument *document, int sheet, uint8_t kind,
                            const uint8_t *expression);
// Finds the first non-empty cell after the current cell (a later row, or
// the current row and a later column) that matches the find kind and
// argument at *cursor: 0 a number equal to it, 1 a text holding it, 2 an
// expression not 0 for the cell, 3 a formula whose text holds it (case
// ignored). 1 with the cell in `found` (one cell); 0 with error 1273 when
// none matches, or with the argument's error.
int select_cells_find(WorksheetDocument *document, int sheet, const uint8_t **cursor,
                      SheetBounds *found);

#endif

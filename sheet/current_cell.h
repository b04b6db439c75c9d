// Work done in the context of another cell (compiling, listing or
// evaluating its formula, running a name's code, firing a document's
// event) moves the current document, sheet, row and column; a guard puts
// them back.
#ifndef VORLA_SHEET_CURRENT_CELL_H
#define VORLA_SHEET_CURRENT_CELL_H

#include <cstdint>

#include "sheet/document.h"

// Saves the current document, sheet, row and column and puts them back
// when it goes out of scope, or earlier through restore. Either way it
// restores once: moves of the current cell after restore or keep stand.
struct CurrentCellGuard {
  CurrentCellGuard() = default;
  ~CurrentCellGuard() { restore(); }
  CurrentCellGuard(const CurrentCellGuard &) = delete;
  CurrentCellGuard &operator=(const CurrentCellGuard &) = delete;

  void restore() {
    if (done) return;
    done = true;
    current_document = document;
    current_sheet = sheet;
    current_row = row;
    current_column = column;
  }
  // Leaves the current cell as it is when the guard ends.
  void keep() { done = true; }

  WorksheetDocument *const document = current_document;
  const int16_t sheet = current_sheet;
  const int16_t row = current_row;
  const int16_t column = current_column;
  bool done = false;
};

#endif

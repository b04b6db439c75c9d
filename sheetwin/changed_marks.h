// The changed mark of cells (marks bit 0x80): cells a command picked out,
// shown marked until the mark is cleared and, when the whole sheet is
// cleared, made the window's selection.
#ifndef VORLA_SHEETWIN_CHANGED_MARKS_H
#define VORLA_SHEETWIN_CHANGED_MARKS_H

#include "sheet/document.h"

struct WindowRecord;

// Clears the changed mark of every cell of `range` on the current sheet of
// the window's document, repainting the cells that had it. With a null
// range the whole sheet is cleared and the rectangles of the cells that
// had the mark (runs of a row, joined with the same runs of the rows
// below) become the window's selection, added after what it holds.
void clear_changed_cell_marks(WindowRecord *window, const SheetBounds *range);

#endif

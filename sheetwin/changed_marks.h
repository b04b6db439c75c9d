// The changed mark of cells (marks bit 0x80): cells a command picked out,
// shown marked until the mark is cleared and, when the whole sheet is
// cleared, made the window's selection.
#ifndef VORLA_SHEETWIN_CHANGED_MARKS_H
#define VORLA_SHEETWIN_CHANGED_MARKS_H

#include "sheet/document.h"

struct WindowRecord;

// Clears the changed and visible marks of the cells of `range` on the
// window document's sheet `sheet` (an id; negative: the current sheet),
// rows limited to the sheet's last allocated row, repainting each run of
// a row's cells that had the changed mark. With a null range the whole
// sheet is cleared, and the rectangles the repaint list would join those
// runs into become the window's selection, added after what it holds, in
// the order of their first row, then first column; the pointer goes to
// the first.
void select_marked_cells(WindowRecord *window, int sheet, const SheetBounds *range);

#endif

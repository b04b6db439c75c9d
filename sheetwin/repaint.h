// Repainting the worksheet windows from the sheets' repaint bookkeeping
// (sheet/repaint.h): the update brings every window that shows a changed
// sheet up to date in one pass.
#ifndef VORLA_SHEETWIN_REPAINT_H
#define VORLA_SHEETWIN_REPAINT_H

#include <cstdint>

#include "sheet/repaint.h"
#include "sheetwin/entry_window.h"

struct DrawObject;
struct WindowRecord;
struct WorksheetDocument;

// Brings the window up to date with its sheet's change flags and paints
// its queued areas; the document's current sheet, the current document,
// sheet, worksheet window and port are as before afterwards. With `force`
// extents and the current cell are shown also while screen updating is
// off.
void sheetwin_update(WindowRecord *window, int force);
// Brings every worksheet window whose sheet has work up to date (the
// windows' RepaintHooks::update_windows; update_sheet_windows also clears
// the documents' repaint lists).
void sheetwin_update_all(int force);
// Updates the window when its sheet has work, then clears its document's
// repaint lists.
void sheetwin_update_if_pending(WindowRecord *window);
// Lays the window out whole and, while screen updating is on, invalidates
// it, shows the current cell and updates its scroll bars.
void sheetwin_relayout_and_redraw(WindowRecord *window);
// sheetwin_relayout_and_redraw for every worksheet window of the document.
void doc_relayout_windows(WorksheetDocument *document);
// Queues the heading row, title rows and first shown row across all
// columns, and the heading column, title columns and first shown column
// across all rows, of the current worksheet window.
void sheetwin_invalidate_titles(WorksheetDocument *document);
// Queues the range of the document's current sheet for repainting (rows
// 0..32767 as whole columns, columns 0..32767 as whole rows), only while
// screen updating is on and the current worksheet window keeps no saved
// selection.
void sheetwin_invalidate_selection_range(WorksheetDocument *document, int first_row, int last_row,
                                         int first_column, int last_column);
// Queues the cells of every chart object of the list (groups walked) whose
// references meet `filter` (null: every chart): its anchor cells, or
// `replacement`: {first row, last row, first column, last column} or null.
void invalidate_chart_objects(DrawObject *list, const int16_t *filter, const int16_t *replacement,
                              WorksheetDocument *document);

#endif

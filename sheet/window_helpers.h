// Worksheet-window chores of the worksheet model: repainting a selected
// range, closing and freeing a window.
#ifndef VORLA_SHEET_WINDOW_HELPERS_H
#define VORLA_SHEET_WINDOW_HELPERS_H

#include <cstdint>

struct WindowRecord;
struct WorksheetDocument;

// Queues the range of the document's current sheet for repainting (rows
// 0..32767 as whole columns, columns 0..32767 as whole rows), only while
// screen updating is on and the current worksheet window keeps no saved
// selection.
void sheet_invalidate_selection_range(WorksheetDocument *document, int first_row, int last_row,
                                      int first_column, int last_column);
// Frees the window and all it owns (its saved selection restored first);
// `sheet_views` is the number of its per-sheet views.
void sheetwin_free(WindowRecord *window, int sheet_views);
// The front worksheet window (into *window) and its document; null with
// error 13 posted when there is none.
WorksheetDocument *front_sheet_document(WindowRecord **window);
// front_sheet_document, made the current document on its current sheet;
// the caller's CurrentCellGuard puts the old ones back.
WorksheetDocument *front_sheet_make_current(WindowRecord **window);
// Closes a worksheet window (sheetwin/window_close.cpp): takes it out of
// the registry and frees it; when no other window shows its document,
// the documents that link to it copy the values they use and the document
// is freed; when one other window shows it, that one loses its number. 1.
int doc_window_close(WindowRecord *window);

#endif

// Worksheet-window chores of the worksheet model: the front worksheet
// document and closing a window.
#ifndef VORLA_SHEET_WINDOW_HELPERS_H
#define VORLA_SHEET_WINDOW_HELPERS_H

#include <cstdint>

struct SheetView;
struct WindowRecord;
struct WorksheetDocument;

// The front view (into *view) and its document; null with error 13
// posted when there is none.
WorksheetDocument *front_sheet_document(SheetView **view);
// front_sheet_document, made the current document on its current sheet;
// the caller's CurrentCellGuard puts the old ones back.
WorksheetDocument *front_sheet_make_current(SheetView **view);
// Makes the front view current as preparing its window does: the view,
// its document and that document's current sheet. The view, or null (and
// nothing changes) when there is none.
SheetView *front_view_make_current();
// Closes a worksheet window (sheetwin/window_close.cpp): takes it out of
// the registry and frees it; when no other window shows its document,
// the documents that link to it copy the values they use and the document
// is freed; when one other window shows it, that one loses its number. 1.
int doc_window_close(WindowRecord *window);

#endif

// The per-sheet views of a worksheet window: for every sheet of its
// document the view, selection and scroll position the window had when
// it last showed that sheet, moved in and out as the window switches.
#ifndef VORLA_SHEETWIN_SHEET_VIEWS_H
#define VORLA_SHEETWIN_SHEET_VIEWS_H

#include <cstdint>

#include "sheet/document.h"
#include "sheet/sheet_view.h"
#include "sheetwin/selection.h"

struct WindowRecord;

// Makes the window's array: one entry per sheet plus a spare, each from
// the window's fields with its sheet's view words and a selection of the
// sheet's cell pointer; the shown sheet's selection becomes the window's
// own (any it held is freed). 0 (error 21) when memory is short.
int sheetwin_alloc_sheet_views(WindowRecord *window, int count);
// Stores the window's view, selection and scroll position into entry
// `position`, or loads them from it.
void sheetwin_store_sheet_view(WindowRecord *window, int position);
void sheetwin_load_sheet_view(WindowRecord *window, int position);

// Shows the sheet at `position` with redraw.
void sheetwin_show_sheet(WindowRecord *window, int position);

// The thumb's offset in a track of `length` pixels for index `position`
// of first..end.
int scroll_thumb_position(int length, int position, int first, int end);

#endif

// One view of a document: what a window shows of it and where it stands
// there (the shown sheet, the scroll position and cell pointer, the
// selection, the view of every other sheet, the zoom brackets). The
// document keeps its views in a list; the model walks that list where it
// once looked for windows, and reaches the window only through the
// repaint and user hooks with the view's opaque window pointer.
#ifndef VORLA_SHEET_SHEET_VIEW_H
#define VORLA_SHEET_SHEET_VIEW_H

#include <cstdint>

#include "sheet/document.h"
#include "sheet/selection.h"
#include "sheet/window_state.h"

struct WindowRecord;

// One sheet's view in a window. The selection's further items belong to
// the entry while the window shows another sheet; the shown sheet's
// entry holds none (the window has them).
struct SheetViewState {
  ViewState view;
  SelectionItem selection;  // the list's head
  int16_t row_scroll;       // the axes' first scrolling index; -1: from the view
  int16_t column_scroll;
};

// The deepest nesting of the 100 percent brackets (sheetwin/zoom_stack.h).
constexpr int ZOOM_STACK_MAX = 9;

// A view's saved zooms (all zero when the view is made).
struct ZoomStack {
  int16_t entries[ZOOM_STACK_MAX];
  uint16_t depth;    // entries in use
  uint16_t refused;  // pushes refused past the deepest nesting, not yet popped
};

struct SheetView {
  WorksheetDocument *document;  // null once the document is freed
  SheetView *next;              // the next view of the same document
  WindowRecord *window;         // the window showing the view: the UI's, opaque here
  int16_t number;               // 0 while alone on its document; else 1, 2, ...
  ViewState view;               // the view, first taken from the document
  int16_t shown_sheet;
  SheetSelection sel;  // selection list, cell-pointer box, scrolled marks
  // The view of every sheet position, and a spare.
  SheetViewState *sheet_views;
  int16_t sheet_view_count;
  ZoomStack zoom_stack;  // zooms saved by brackets at 100 percent
  // What front_window_state last reported of the selection.
  SelectionRecords selection_records;
};

// Puts the view first in the document's list.
void sheet_view_link(SheetView *view, WorksheetDocument *document);
// Takes the view out of its document's list (nothing when it has none).
void sheet_view_unlink(SheetView *view);
// Called as the document is freed: its views keep no pointer to it.
void sheet_views_forget_document(WorksheetDocument *document);
// The view of `document` that `window` shows, or null (no document, or a
// window that shows none of its views).
SheetView *sheet_view_of_window(const WorksheetDocument *document, const WindowRecord *window);

// Per-sheet view entries (one per sheet plus a spare). Selections move
// between the view and the entries rather than being copied, so each list
// has one owner: the view for the shown sheet, the entry for the others.

// The entry for sheet position `position` (-1: the spare), or null.
SheetViewState *sheet_view_entry(SheetView *view, int position);
// Grows the entries to `count`, the new ones from the view with a
// one-cell selection at its pointer; 0 (error 21) on failure, the entries
// unchanged.
int sheet_view_grow(SheetView *view, int count);
// Copies entry `from` over `to`; -1 names the spare entry.
void sheet_view_copy_entry(SheetView *view, int from, int to);
// Makes entry `position` the view of a new sheet: the record's view words,
// the cell pointer and a one-cell selection at A1.
void sheet_view_init_entry(SheetView *view, int position, const SheetRecord *record);
// Frees every entry and its selection.
void sheet_view_free_entries(SheetView *view);
// The entry's own selection: one cell at its view's pointer.
void sheet_view_entry_single_cell(SheetViewState *entry);

// An entry's scroll index that says "from the view".
constexpr int16_t SHEET_VIEW_SCROLL_FROM_VIEW = -1;

#endif

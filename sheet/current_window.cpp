/*
 * Keeps the current window and its view as a pair set together, and beside them a separately set
 * front view that stands in when the current window shows no worksheet.
 */
#include "sheet/current_window.h"

#include "sheet/sheet_view.h"

WindowRecord *current_sheet_window = nullptr;
SheetView *current_view = nullptr;
SheetView *front_view = nullptr;

void sheet_set_current(WindowRecord *window, SheetView *view) {
  current_sheet_window = window;
  current_view = view;
}

WindowRecord *sheet_current_view_window() {
  return current_view != nullptr ? current_view->window : nullptr;
}

// The list head is part of the view itself, so the pointer is good only while that view exists.
SelectionItem *sheet_current_selection() {
  return current_view != nullptr ? &current_view->sel.head : nullptr;
}

WorksheetDocument *sheet_current_view_document() {
  return current_view != nullptr ? current_view->document : nullptr;
}

void sheet_set_front_view(SheetView *view) { front_view = view; }

SheetView *sheet_front_view() { return current_view != nullptr ? current_view : front_view; }

WindowRecord *sheet_front_view_window() {
  const SheetView *view = sheet_front_view();
  return view != nullptr ? view->window : nullptr;
}

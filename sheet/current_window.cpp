#include "sheet/current_window.h"

#include "sheet/sheet_view.h"

WindowRecord *current_sheet_window = nullptr;
SheetView *current_view = nullptr;

void sheet_set_current(WindowRecord *window, SheetView *view) {
  current_sheet_window = window;
  current_view = view;
}

WindowRecord *sheet_current_view_window() {
  return current_view != nullptr ? current_view->window : nullptr;
}

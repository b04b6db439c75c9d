#include "sheet/current_window.h"

WindowRecord *current_sheet_window = nullptr;
SheetView *current_view = nullptr;

void sheet_set_current(WindowRecord *window, SheetView *view) {
  current_sheet_window = window;
  current_view = view;
}

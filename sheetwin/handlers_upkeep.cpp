// What the worksheet window's record answers: its view, the sheet it
// shows and whether it is on the screen; and its kept objects given back
// (window_free.cpp gives back the rest of what it owns when it goes).
#include "objects/object_items.h"
#include "sheet/document.h"
#include "sheet/row_table.h"
#include "sheet/sheet_view.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/window_upkeep.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "shell/window_scrollbars.h"

bool sheetwin_is_shown(WindowRecord *window) {
  return window != nullptr && (window->flags & WIN_REALIZED) != 0 &&
         (window->flags & (WIN_HIDDEN | WIN_ICONIFIED)) == 0;
}

SheetView *sheetwin_sheet_view(const WindowRecord *window) {
  return window != nullptr ? sheet_view_of_window(win_document(window), window) : nullptr;
}

ViewState *sheetwin_view(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  return tail != nullptr ? &tail->view : nullptr;
}

int sheetwin_shown_sheet(WindowRecord *window) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  return tail != nullptr ? tail->shown_sheet : -1;
}

void sheetwin_free_kept_items(WindowRecord *window) { objitem_free_list(window); }

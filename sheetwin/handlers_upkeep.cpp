// What the worksheet window's record answers and gives back: its view,
// whether it is on the screen and the parts it owns when it goes.
#include "foundation/memory.h"
#include "objects/object_items.h"
#include "sheet/document.h"
#include "sheet/row_table.h"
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

ViewState *sheetwin_view(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  return tail != nullptr ? &tail->view : nullptr;
}

int sheetwin_shown_sheet(WindowRecord *window) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  return tail != nullptr ? tail->shown_sheet : -1;
}

void sheetwin_free_kept_items(WindowRecord *window) { objitem_free_list(window); }

void sheetwin_free_record(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  sheetwin_free_sheet_views(window, tail->sheet_view_count);
  axis_free(&tail->layout.rows);
  axis_free(&tail->layout.columns);
  mem_free_and_null(&tail->layout.tab_rects);
  list_free_all(&tail->sel.head);
  list_free_all(&tail->sel.saved_head);
}

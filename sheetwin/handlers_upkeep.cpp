// What the worksheet window's record answers and gives back: its view,
// whether it is on the screen and the parts it owns when it goes.
#include "foundation/memory.h"
#include "graphics/zoom.h"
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

void sheetwin_free_record(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  sheet_view_free_entries(tail);
  axis_free(&tail->layout.rows);
  axis_free(&tail->layout.columns);
  mem_free_and_null(&tail->layout.tab_rects);
  list_free_all(&tail->sel.head);
  list_free_all(&tail->sel.saved_head);
}

void sheetwin_free(WindowRecord *window) {
  if (window == nullptr) return;
  if (sheetwin_has_saved_selection(window)) sheetwin_restore_saved_selection(window);
  sheetwin_free_kept_items(window);
  zoom_free_mappings(win_port(window));  // also levels left inactive
  sheet_view_free_entries(sheetwin_tail(window));
  sheetwin_free_entry_textbox(window);
  if (SelectionItem *selection = sheetwin_selection(window)) list_free_all(selection);
  sheetwin_free_record(window);
}

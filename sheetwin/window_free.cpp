// What the worksheet window's record gives back when it goes: its entry's
// text box, its selections, its zoom mappings and its axes. Apart from
// what the record answers, which many read.
#include "foundation/memory.h"
#include "graphics/zoom.h"
#include "sheet/sheet_view.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/window_upkeep.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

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

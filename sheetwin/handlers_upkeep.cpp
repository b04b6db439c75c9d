// What the worksheet window's record answers and gives back: its view,
// whether it is on the screen, its scroll bars and the parts it owns
// when it goes.
#include "foundation/memory.h"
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

namespace {

// The sheet rule of the scroll bars: the rows (columns) shown over the
// shown sheet's scroll extent; a sheet without an extent leaves the bar.
double sheet_fraction(WindowRecord *window, bool vertical, bool *leave) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  const WorksheetDocument *document = win_document(window);
  const SheetRecord *sheet = tail != nullptr && document != nullptr
                                 ? sheet_record_of(document, tail->shown_sheet)
                                 : nullptr;
  const int extent =
      sheet == nullptr ? 0 : (vertical ? sheet->scroll_last_row : sheet->scroll_last_column);
  if (extent <= 0) {
    *leave = true;
    return 0;
  }
  const SheetAxis &axis = vertical ? tail->layout.rows : tail->layout.columns;
  const double f = static_cast<double>(axis.last_built - axis.scroll_index) / extent;
  return f < 0 ? 0.01 : f > 1 ? 1 : f;
}

}  // namespace

void sheetwin_update_scrollbars(WindowRecord *window) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  win_set_scroll_fraction(WINDOW_KIND_WORKSHEET, sheet_fraction);
  window->wm.scroll_flags |= SCROLL_V_STALE | SCROLL_H_STALE;
  win_update_scrollbars(window, window->wm.vscroll_value, window->wm.hscroll_value);
}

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

// A window keeps no chain of items and no per-sheet views yet.
void sheetwin_free_kept_items(WindowRecord *) {}
void sheetwin_free_sheet_views(WindowRecord *, int) {}

void sheetwin_free_record(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  axis_free(&tail->layout.rows);
  axis_free(&tail->layout.columns);
  mem_free_and_null(&tail->layout.tab_rects);
  list_free_all(&tail->sel.head);
  list_free_all(&tail->sel.saved_head);
}

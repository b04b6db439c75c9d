/*
 * Fills the table of window-opening hooks with functions for worksheet windows. Callers hand over
 * views, and the adapters reach the window record through the view before calling the window code.
 * Opening another window on a document goes through the same open_view as a first one, after the
 * old window's view is saved.
 */
#include "sheetwin/open_hooks.h"

#include "data/messages.h"
#include "docfile/window_open_hooks.h"
#include "foundation/errors.h"
#include "sheetwin/script_editor.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/tabs.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// A new window keeps its creator's flags but these.
constexpr uint16_t NEW_WINDOW_FLAG_MASK = 0xFF9F;

SheetView *open_view(WorksheetDocument *document, const WindowRect *rect, uint32_t flags,
                     int type_code) {
  return sheetwin_tail(open_worksheet_window(document, rect, flags, type_code));
}

// The window showing `view` keeps its view first, so the new one starts
// where it stands; only a named file type carries over.
SheetView *open_another(SheetView *view, const WindowRect *rect) {
  // A null view becomes a null window, which has to give a null tail to reach the error below.
  WindowRecord *window = view != nullptr ? view->window : nullptr;
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) {
    report_error(ERR_NO_DOCUMENT);
    return nullptr;
  }
  sheetwin_save_view(sheetwin_sheet_view(window));
  // Negative codes are kept and others become 0: -3 stays -3, 4 becomes 0.
  const int type_code = tail->type_code < 0 ? tail->type_code : 0;
  // The mask clears bits 0x20 and 0x40, and everything above the low 16 bits.
  return open_view(win_document(window), rect, tail->flags & NEW_WINDOW_FLAG_MASK, type_code);
}

int show_sheet(SheetView *view, int position) {
  return view != nullptr && sheetwin_select_sheet(view->window, position);
}

// Needs a view that is not null; `none` answers only for a window without a tail.
int type_code(const SheetView *view, int none) {
  const WorksheetWindowTail *tail = sheetwin_tail(view->window);
  return tail != nullptr ? tail->type_code : none;
}

void drop_view(SheetView *view) { worksheet_window_forget(view->window); }

}  // namespace

void sheetwin_install_open_hooks() {
  // Assigns the whole table, so a hook not named here is reset to its default.
  window_open_hooks = {
      .open_view = open_view,
      .open_another = open_another,
      .show_sheet = show_sheet,
      .type_code = type_code,
      .drop_view = drop_view,
      .open_script = script_open_window,
  };
}

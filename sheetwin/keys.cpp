// The worksheet window's keys and scroll bars. Scrolling by the bars'
// arrows, pages and thumb moves the view; characters and movement keys
// are not taken yet.
#include "sheetwin/keys.h"

#include "objects/object_mouse.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"

int16_t key_select_mode;

namespace {

// Scroll codes of sheetwin_scroll_view that set the first row or column.
enum { SCROLL_FIRST_ROW = 12, SCROLL_FIRST_COLUMN = 13 };

}  // namespace

void sheetwin_scroll_input(WindowRecord *window, int code, int value) {
  current_sheet_window = window;
  objmouse_forget_clicked();
  sheetwin_scroll_view(window, code, value);
}

// The bar's value is taken as the row or column to show first; the view
// moves when the thumb is let go.
void sheetwin_thumb_track(WindowRecord *window, int horizontal, int final, int value) {
  if (final == 0) return;
  current_sheet_window = window;
  sheetwin_scroll_view(window, horizontal != 0 ? SCROLL_FIRST_COLUMN : SCROLL_FIRST_ROW, value);
}

void sheetwin_key(WindowRecord *, int, int) { key_select_mode = 0; }

void sheetwin_scroll_command(WindowRecord *, int, int) {}

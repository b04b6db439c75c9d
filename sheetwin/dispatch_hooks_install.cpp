// The windows' side of a command: the selection the user moved before it,
// the drawing port of a text operation in a worksheet window, and quitting.
#include "sheetwin/dispatch_hooks_install.h"

#include <cstring>

#include "graphics/port.h"
#include "script/dispatch_hooks.h"
#include "sheet/sheet_view.h"
#include "sheet/user_hooks.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/keys.h"
#include "shell/app_words.h"
#include "shell/cursor.h"
#include "shell/window_registry.h"

namespace {

// A selection moved by the user since the last command: keep the cell
// pointer where it is while keys point at cells or the entry line holds a
// formula, else record the selection for the macro recorder.
void settle_selection() {
  if (sheetwin_selection_changed == 0) return;
  WindowRecord *front = find_window(WIN_SELECT_FRONT_DOCUMENT);
  if (key_select_mode != 0 || (front != nullptr && sheetwin_editing_formula(front))) {
    const SheetView *view =
        front != nullptr ? sheet_view_of_window(win_document(front), front) : nullptr;
    const int16_t row = view != nullptr ? view->view.pointer_row : int16_t{0};
    const int16_t column = view != nullptr ? view->view.pointer_column : int16_t{0};
    sheetwin_move_cell_pointer(front, 0, SHEETWIN_MOVE_KEEP_ENTRY, row, column, row, column);
  } else {
    sheetwin_record_selection();
  }
  sheetwin_selection_changed = 0;
}

// A shown window is the drawing port, with its four text-drawing bytes
// set for the target text: cleared for its entry line, which shows the
// busy cursor meanwhile, else from its display flags.
void begin_text_drawing(WindowRecord *window, void *text, TextDrawingSaved *saved) {
  if (!sheetwin_is_shown(window)) return;
  device_set_port(window);
  Port *port = current_port;
  if (port == nullptr) return;
  saved->port = port;
  std::memcpy(saved->bytes, port->text_attributes, sizeof saved->bytes);
  if (text == sheetwin_entry_text(window)) {
    std::memset(port->text_attributes, 0, sizeof port->text_attributes);
    saved->cursor = current_cursor_kind;
    user_hooks.set_cursor(CURSOR_BUSY_NOW);
    saved->busy = true;
  } else {
    sheetwin_text_drawing_bytes(window, port->text_attributes);
  }
}

void end_text_drawing(const TextDrawingSaved *saved) {
  if (saved->port != nullptr)
    std::memcpy(saved->port->text_attributes, saved->bytes, sizeof saved->bytes);
  if (saved->busy) user_hooks.set_cursor(saved->cursor);
}

void quit(int mode) {
  quit_mode = static_cast<int16_t>(mode);
  request_quit();
}

}  // namespace

void sheetwin_install_dispatch_hooks() {
  dispatch_hooks = {
      .settle_selection = settle_selection,
      .sync_scrollbars = win_sync_scrollbars,
      .begin_text_drawing = begin_text_drawing,
      .end_text_drawing = end_text_drawing,
      .redraw_tab_bars = sheetwin_redraw_tab_bars,
      .quit = quit,
  };
}

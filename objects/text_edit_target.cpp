// The edit statements on the text being edited: the text box that holds
// the keys of the active window (a dialog's, or a worksheet window's open
// entry), drawn through that window's control list.
#include "objects/text_edit_target.h"

#include "objects/control.h"
#include "objects/text_typing.h"
#include "sheetwin/entry_window.h"
#include "shell/window_registry.h"

namespace {

// The window's redraw while the screen is updated; null changes the text
// without drawing.
TextRedraw redraw_of(const WindowRecord *window) {
  return window != nullptr && screen_updating[0] != 0 ? window->controls.draw_hook : nullptr;
}

}  // namespace

void *text_edit_target(WindowRecord *window, int) {
  if (window == nullptr) return nullptr;
  ControlRecord *focused = window->controls.focus_text;
  return focused != nullptr ? &focused->text : nullptr;
}

int text_edit_target_clipboard(void *text, int sub_command, WindowRecord *window) {
  return text_clipboard_command(static_cast<TextEditState *>(text), sub_command, redraw_of(window));
}

int text_edit_target_clear(void *text, WindowRecord *window) {
  return text_clear_selection(static_cast<TextEditState *>(text), redraw_of(window));
}

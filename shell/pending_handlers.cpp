// Throwaway link stubs for functions another change is building; deleted when it lands.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "shell/dialog_handlers.h"
#include "shell/dialog_keys.h"
// Leaves the window and its focus as they are.
void dlg_key(WindowRecord *window, int character, int modifiers) {}
void docdlg_key(WindowRecord *window, int character, int modifiers) {}
void dlg_nav_key(WindowRecord *window, int code, int modifiers) {}
void dialog_tab(WindowRecord *window, int modifiers) {}
void dialog_key_to_focus(WindowRecord *window, int key, int modifiers) {}
// Returns 0 whether or not control is held.
int dialog_mnemonic_key(WindowRecord *window, int character, int control_held) { return {}; }
// The result is 0 for every control, and `items_allowed` makes no difference to it.
int ctl_try_mnemonic(WindowRecord *window, ControlRecord *control, int character,
                     int items_allowed) {
  return {};
}
// Returns 0 without touching the control.
int ctl_mnemonic_click(WindowRecord *window, ControlRecord *control, int character) { return {}; }
// Returns 0 and leaves the list's selection alone.
int listbox_type_select(WindowRecord *window, ControlRecord *list, int character) { return {}; }
void listbox_click_row(WindowRecord *window, ControlRecord *list, int row, int modifiers) {}
void dialog_cycle_button(WindowRecord *window, int code) {}
void radio_arrow(WindowRecord *window, ControlRecord *control, int code) {}
void checkgroup_arrow(WindowRecord *window, ControlRecord *control, int code) {}
void scrollbar_arrow(WindowRecord *window, ControlRecord *control, int code) {}
void slider_arrow(WindowRecord *window, ControlRecord *control, int code) {}
void numfield_arrow(WindowRecord *window, ControlRecord *control, int code) {}
// Neither `code` nor `modifiers` has an effect, so the selected row stays where it is.
void listbox_arrow(WindowRecord *window, ControlRecord *control, int code, int modifiers) {}
// Does no arithmetic on `columns` and `rows`, so zero is harmless for either.
void grid_picker_arrow(WindowRecord *window, ControlRecord *control, int code, int columns,
                       int rows) {}
void sizepicker_arrow(WindowRecord *window, ControlRecord *control, int code) {}

// Throwaway link stubs for functions another change is building; deleted when it lands.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "shell/dialog_handlers.h"
#include "shell/dialog_keys.h"
int dialog_fire_event(int kind, WindowRecord *window, ControlRecord *control,
                      const int32_t point[2], uint16_t *flags, uint16_t *key) {
  return {};
}
int dialog_click_point(WindowRecord *window, const int32_t point[2], int primary, int flags) {
  return {};
}
int dialog_press_button(WindowRecord *window, ControlRecord *control) { return {}; }
void dialog_clamp_number_fields(WindowRecord *window) {}
void dlg_select(WindowRecord *window, int on, int raise) {}
void dlg_paint(WindowRecord *window, int top, int left, int bottom, int right) {}
void dlg_resize(WindowRecord *window, int height, int width) {}
void dlg_move(WindowRecord *window, int top, int left) {}
void dlg_state_change(WindowRecord *window, int mode) {}
int dlg_close_request(WindowRecord *window) { return {}; }
int docdlg_close_request(WindowRecord *window) { return {}; }
void dlg_mouse_drag(WindowRecord *window, int v, int h, int flags) {}
void dlg_mouse_press(WindowRecord *window, int v, int h, int flags) {}
void dlg_mouse_release(WindowRecord *window, int v, int h, int flags) {}
void dlg_idle(WindowRecord *window) {}
void debugger_idle(WindowRecord *window) {}
void dlg_registered(WindowRecord *window) {}
void dlg_current_change(WindowRecord *window, int on) {}
void dlg_redraw_focus(WindowRecord *window, int on) {}
void dlg_key(WindowRecord *window, int character, int modifiers) {}
void docdlg_key(WindowRecord *window, int character, int modifiers) {}
void dlg_nav_key(WindowRecord *window, int code, int modifiers) {}
void dialog_tab(WindowRecord *window, int modifiers) {}
void dialog_key_to_focus(WindowRecord *window, int key, int modifiers) {}
int dialog_mnemonic_key(WindowRecord *window, int character, int control_held) { return {}; }
int ctl_try_mnemonic(WindowRecord *window, ControlRecord *control, int character,
                     int items_allowed) {
  return {};
}
int ctl_mnemonic_click(WindowRecord *window, ControlRecord *control, int character) { return {}; }
int listbox_type_select(WindowRecord *window, ControlRecord *list, int character) { return {}; }
void listbox_click_row(WindowRecord *window, ControlRecord *list, int row, int modifiers) {}
void dialog_cycle_button(WindowRecord *window, int code) {}
void radio_arrow(WindowRecord *window, ControlRecord *control, int code) {}
void checkgroup_arrow(WindowRecord *window, ControlRecord *control, int code) {}
void scrollbar_arrow(WindowRecord *window, ControlRecord *control, int code) {}
void slider_arrow(WindowRecord *window, ControlRecord *control, int code) {}
void numfield_arrow(WindowRecord *window, ControlRecord *control, int code) {}
void listbox_arrow(WindowRecord *window, ControlRecord *control, int code, int modifiers) {}
void grid_picker_arrow(WindowRecord *window, ControlRecord *control, int code, int columns,
                       int rows) {}
void sizepicker_arrow(WindowRecord *window, ControlRecord *control, int code) {}
const WindowHandlers modal_dialog_handlers = {};
const WindowHandlers doc_dialog_handlers = {};
const WindowHandlers debugger_window_handlers = {};
ControlRecord *simulated_click_target;
uint16_t click_flags;

// The draw hooks of the dialog windows: a control is drawn in every shown
// window of the dialog's kind or group that holds it.
#include "objects/control_ops.h"
#include "sheetwin/entry_window.h"
#include "shell/dialog_controls.h"
#include "shell/window_registry.h"

int draw_hook_dialogs(ControlDrawFn draw, ControlRecord *control) {
  return ctl_run_in_window(draw, control, WIN_SELECT_DIALOG);
}

int draw_hook_modeless(ControlDrawFn draw, ControlRecord *control) {
  return ctl_run_in_window(draw, control, WINDOW_KIND_MODELESS_DIALOG);
}

int draw_hook_docdialogs(ControlDrawFn draw, ControlRecord *control) {
  return ctl_run_in_window(draw, control, WIN_SELECT_DOC_DIALOG);
}

// The debugger draws even while screen updating is off, with its focus
// marks always shown.
int draw_hook_debugger(ControlDrawFn draw, ControlRecord *control) {
  int16_t saved_updating[2] = {screen_updating[0], screen_updating[1]};
  int16_t saved_marks = show_focus_marks;
  screen_updating[0] = screen_updating[1] = 1;
  show_focus_marks = 1;
  int result = ctl_run_in_window(draw, control, WINDOW_KIND_PALETTE);
  screen_updating[0] = saved_updating[0];
  screen_updating[1] = saved_updating[1];
  show_focus_marks = saved_marks;
  return result;
}

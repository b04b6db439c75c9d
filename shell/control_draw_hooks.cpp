// Drawing a control wherever it is shown: every realised, visible window
// of a kind or group whose list holds the control (or the control it is a
// part of).
#include "objects/control_ops.h"
#include "sheetwin/entry_window.h"
#include "shell/control_list_impl.h"
#include "shell/window_registry.h"

int ctl_run_in_window(ControlDrawFn draw, ControlRecord *control, int kind) {
  for (WindowRecord *w = first_window_of_kind(kind); w != nullptr; w = next_window_of_kind(w)) {
    if (!ctl_window_shown(w)) continue;
    for (ControlNode *n = w->controls.first; n != nullptr; n = n->next) {
      const int32_t rects[2][4] = {{n->rect[0], n->rect[1], n->rect[2], n->rect[3]},
                                   {n->rect[0], n->rect[1], n->rect[2], n->rect[3]}};
      int result = ctl_place_attached_part(draw, control, n->control, w, rects);
      if (result != 0) return result;
    }
  }
  return 0;
}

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

int helpwin_run_on_control(ControlDrawFn draw, ControlRecord *control) {
  return ctl_run_in_window(draw, control, WINDOW_KIND_HELP);
}

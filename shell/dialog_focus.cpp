// The keyboard focus of a dialog's controls: which one gets the focus when
// none has it, moving it, and the focus marks.
#include "objects/control.h"
#include "objects/control_ops.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_window.h"
#include "shell/window_registry.h"

int16_t show_focus_marks = 1;

namespace {

// Text boxes and number fields qualify in each pass, list boxes only from pass 1 on, so a text box
// later in the list wins over a list box before it.
bool offers_focus(const ControlRecord *control, int pass) {
  if ((control->flags & (CONTROL_HIDDEN | CONTROL_DISABLED)) != 0) return false;
  if (control->type == CONTROL_TEXT_BOX || control->type == CONTROL_EMBEDDED_TEXT) return true;
  return control->type == CONTROL_LIST_BOX && pass > 0;
}

}  // namespace

// Leaves an existing focus alone. A control that refuses leaves list->focus null, and the search
// goes on with the next one.
void dialog_pick_focus(WindowRecord *window) {
  ControlList *list = &window->controls;
  for (int pass = 0; pass < 3 && list->focus == nullptr; pass++) {
    for (ControlNode *n = list->first; n != nullptr && list->focus == nullptr; n = n->next)
      if (offers_focus(n->control, pass)) ctl_try_set_focus(list, n->control, 1);
  }
}

// Document dialogs get no marks, and the debugger window gets them even when show_focus_marks is
// 0.
void dialog_show_focus(WindowRecord *window, ControlRecord *control, int on) {
  if (window->window_type == WINDOW_TYPE_DOC_DIALOG || control == nullptr) return;
  if (window->kind == WINDOW_KIND_PALETTE || show_focus_marks != 0)
    ctl_show_active(window, control, on);
}

void dialog_focus_control(WindowRecord *window, ControlRecord *control) {
  ControlList *list = &window->controls;
  if (!ctl_can_take_focus(control) || control == list->focus) return;
  ControlRecord *old = list->focus;
  dialog_set_active(window, list->active, control);
  // The focus may stay where it was; then the marks are not touched. Otherwise the new one is read
  // from the list again, and a null old focus is ignored by dialog_show_focus.
  if (list->focus == old) return;
  dialog_show_focus(window, old, 0);
  dialog_show_focus(window, list->focus, 1);
}

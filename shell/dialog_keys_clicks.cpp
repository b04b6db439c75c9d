// The clicks the keyboard makes on controls: at a point or a rectangle's
// centre, always hitting the control, after its items are laid out.
#include "objects/control.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "shell/dialog_handlers.h"
#include "shell/dialog_handlers_impl.h"
#include "shell/dialog_keys_impl.h"

// Turns a keyboard action into a click by storing the control in the shared simulated_click_target
// and then calling dialog_click_point. The target must be set first, and dialog_click_rect reaches
// the same path through the centre of its rectangle. Callers that click an item first run
// dialog_layout_items, so that the item rectangles match the control's present bounds.
int dialog_click_control(WindowRecord *window, ControlRecord *control, const int32_t point[2],
                         int primary, int modifiers) {
  simulated_click_target = control;
  return dialog_click_point(window, point, primary, modifiers);
}

int dialog_click_rect(WindowRecord *window, ControlRecord *control, const int32_t rect[4],
                      int primary, int modifiers) {
  int32_t point[2];
  dlg_rect_centre(rect, point);
  return dialog_click_control(window, control, point, primary, modifiers);
}

bool dialog_layout_items(WindowRecord *window, ControlRecord *control) {
  int32_t rect[4];
  if (!ctl_node_rect(window, control, rect)) return false;
  ctl_set_bounds(control, rect[0], rect[1], rect[2], rect[3]);
  switch (control->type) {
    case CONTROL_POPUP_BUTTON:
      ctl9_layout(control);
      break;
    case CONTROL_LIST_BOX:
      listbox_layout(control);
      break;
    default:
      // picker_layout returning false means it did not lay the control out, so the button item
      // layout serves as the fallback.
      if (!picker_layout(control)) ctl_layout_button_items(control);
      break;
  }
  return true;
}

void dialog_redraw_control(WindowRecord *window, ControlRecord *control) {
  if ((control->flags & CONTROL_HIDDEN) == 0) ctl_redraw(&window->controls, control);
}

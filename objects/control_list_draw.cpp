// Drawing a control wherever it is shown: every realised, visible window
// of a kind or group whose list holds the control (or the control it is a
// part of).
#include "objects/control_list.h"
#include "objects/control_ops.h"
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

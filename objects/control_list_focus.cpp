// Tab stops and the keyboard focus of a window's controls: which control
// Tab reaches, which ones take the focus, and the active look.
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_window.h"
#include "shell/window_registry.h"

namespace {

// Disabled, hidden and dimmed controls, variant pickers (menu-like
// popups), text fields and plain items are no tab stops.
bool is_tab_stop(const ControlRecord *control) {
  return (control->flags & CONTROL_NO_INPUT) == 0 && ctl_variant(control) >= 0 &&
         control->type != CONTROL_TEXT_FIELD && control->type != CONTROL_PLAIN_ITEM;
}

int node_count(const ControlList *list) {
  int count = 0;
  for (ControlNode *n = list->first; n != nullptr; n = n->next) count++;
  return count;
}

ControlNode *step(WindowRecord *window, ControlNode *node, int direction) {
  if (direction < 0) return node->next;
  if (direction == 0) return win_find_control(window, node, node->next_tab, 1);
  return win_find_control(window, node, node->previous_tab, -1);
}

// One walk from `start`. It ends when it comes back to the start, and
// after as many steps as there are nodes, so that tab links forming a
// loop that leaves the start out cannot keep it going.
ControlNode *walk(WindowRecord *window, ControlNode *start, int direction) {
  ControlNode *node = start != nullptr ? start : window->controls.first;
  ControlNode *begin = node;
  for (int steps = node_count(&window->controls); node != nullptr && steps > 0; steps--) {
    if (is_tab_stop(node->control)) return node;
    node = step(window, node, direction);
    if (node == begin) break;
  }
  return nullptr;
}

int draw_control(ControlRecord *control, const int32_t rect[4]) {
  const int32_t rects[2][4] = {{rect[0], rect[1], rect[2], rect[3]},
                               {rect[0], rect[1], rect[2], rect[3]}};
  ctl_draw(control, rects);
  return 0;
}

}  // namespace

bool ctl_can_take_focus(const ControlRecord *control) {
  if (control == nullptr || (control->flags & CONTROL_NO_INPUT) != 0) return false;
  return control->type == CONTROL_TEXT_BOX || control->type == CONTROL_EMBEDDED_TEXT ||
         control->type == CONTROL_LIST_BOX;
}

ControlNode *ctl_next_tab_stop(WindowRecord *window, ControlNode *start, int direction) {
  ControlNode *found = walk(window, start, direction);
  if (found == nullptr && direction >= 0) found = walk(window, nullptr, -1);
  return found;
}

void ctl_redraw(ControlList *list, ControlRecord *control) {
  if (list->draw_hook != nullptr && control != nullptr) list->draw_hook(draw_control, control);
}

void ctl_show_active(WindowRecord *window, ControlRecord *control, int on) {
  ControlNode *node = ctl_find_by_control(window, control);
  if (node == nullptr) return;
  // A window not shown yet draws the state when it is painted.
  if ((window->flags & 0x4050) != WIN_REALIZED) {
    ctl_store_active_state(control, on);
    return;
  }
  device_set_port(window);
  ctl_set_active_state(control, node->rect, on);
}

void ctl_set_callback(WindowRecord *window, int number, ControlCallback callback) {
  if ((window->flags2 & WIN2_CONTROLS_ACTIVE) == 0) return;
  ControlNode *node = ctl_node_by_number(window, number);
  if (node != nullptr) node->control->callback = callback;
}

// Finding a window's controls in the order the dialog commands walk them:
// by item number and neighbour, and the nodes they address.
#include "shell/dialog_controls.h"

#include "foundation/precondition.h"
#include "shell/window_registry.h"

// Turns item numbers, directions and marks into list nodes. win_focused_control and
// win_next_enabled_control work as the start and step of one loop: it visits the selected nodes in
// list order, or just the event node when that carries the mark.
ControlNode *win_find_control(WindowRecord *window, ControlNode *node, int number, int direction) {
  if (number != 0) {
    // An unknown number is no error: the search falls through to the direction rule.
    ControlNode *found = ctl_node_by_number(window, number);
    if (found != nullptr) return found;
  }
  if (direction < 0) {
    // A null node has no neighbour, so going backwards starts at the last node and going forwards
    // at the first.
    if (node != nullptr && node->previous != nullptr) return node->previous;
    return ctl_last_node(&window->controls);
  }
  if (direction > 0) {
    if (node != nullptr && node->next != nullptr) return node->next;
    return window->controls.first;
  }
  return node;
}

ControlNode *win_focused_control(WindowRecord *window) {
  ControlList *list = &window->controls;
  if (ctl_event_node_marked(list)) return list->event_node;
  ControlNode *n = list->first;
  while (n != nullptr && (n->flags & NODE_SELECTED) == 0) n = n->next;
  return n;
}

ControlNode *win_next_enabled_control(ControlNode *node) {
  PRECONDITION(node != nullptr, nullptr);
  if ((node->flags & NODE_EVENT_MARK) != 0) return nullptr;
  ControlNode *n = node->next;
  while (n != nullptr && (n->flags & NODE_SELECTED) == 0) n = n->next;
  return n;
}

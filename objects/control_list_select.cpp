// The selection of a window's controls: what the dialog commands address
// (the event control alone while its own event runs, else every selected
// node), deleting and repainting it.
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_window.h"
#include "shell/window_registry.h"

namespace {

// Without the mark, ctl_delete_selected works on the selected nodes instead of the event node
// alone. The event_node pointer itself stays.
void clear_event_mark(ControlList *list) {
  if (list->event_node != nullptr)
    list->event_node->flags = static_cast<int16_t>(list->event_node->flags & ~NODE_EVENT_MARK);
}

void queue_repaint(const int32_t rect[4]) {
  if (update_ops != nullptr && update_ops->invalidate != nullptr)
    update_ops->invalidate(rect[0], rect[1], rect[2], rect[3]);
}

// Queues the node's repaint when the window shows it and destroys its
// control with the node; kept nodes stay.
void delete_node(WindowRecord *window, ControlNode *node, bool shown) {
  if ((node->flags & NODE_KEPT) != 0) return;
  // The rectangle is queued while the node still exists, since destroying the control frees the
  // node too.
  if (shown) queue_repaint(node->rect);
  // The list must not keep a pointer to a node about to be freed.
  if (window->controls.event_node == node) window->controls.event_node = nullptr;
  // ctl_destroy clears the pointer it is given, so it gets a local copy rather than a field of the
  // node that goes away.
  ControlRecord *control = node->control;
  ctl_destroy(&window->controls, &control);
}

}  // namespace

// Adds the node to the selection without deselecting others. The event mark is cleared even when
// no control has the number, and the error then names the number as text.
int ctl_select_by_number(WindowRecord *window, int number) {
  clear_event_mark(&window->controls);
  ControlNode *node = ctl_node_by_number(window, number);
  if (node == nullptr) {
    LenString text[256];
    format_pstr(text, "%d", number);
    report_error_named(text, ERR_NO_CONTROL_NUMBER);
    return 0;
  }
  node->flags |= NODE_SELECTED;
  return 1;
}

// Works as ctl_select_by_number does, with the name itself put in the error message.
int ctl_select_by_name(WindowRecord *window, const LenString *text) {
  clear_event_mark(&window->controls);
  ControlNode *node = ctl_find_by_name(window, text);
  if (node == nullptr) {
    report_error_named(text, ERR_NO_CONTROL_NAMED);
    return 0;
  }
  node->flags |= NODE_SELECTED;
  return 1;
}

void ctl_select_all(WindowRecord *window) {
  // The event mark is removed from each node in the same pass, so later commands address the whole
  // selection.
  for (ControlNode *n = window->controls.first; n != nullptr; n = n->next)
    n->flags = static_cast<int16_t>((n->flags | NODE_SELECTED) & ~NODE_EVENT_MARK);
}

void ctl_deselect_all(WindowRecord *window) {
  for (ControlNode *n = window->controls.first; n != nullptr; n = n->next)
    n->flags = static_cast<int16_t>(n->flags & ~(NODE_SELECTED | NODE_EVENT_MARK));
}

bool ctl_event_node_marked(const ControlList *list) {
  return list->event_node != nullptr && (list->event_node->flags & NODE_EVENT_MARK) != 0;
}

// Takes the first push button met on the walk over enabled controls that starts at the focused
// one; null when the walk meets none.
ControlRecord *ctl_first_addressed_push_button(WindowRecord *window) {
  for (ControlNode *node = win_focused_control(window); node != nullptr;
       node = win_next_enabled_control(node))
    if (node->control != nullptr && node->control->type == CONTROL_PUSH_BUTTON)
      return node->control;
  return nullptr;
}

void ctl_delete_selected(WindowRecord *window) {
  ControlList *list = &window->controls;
  bool shown = ctl_window_shown(window);
  if (shown) device_set_port(window);
  // A marked event node is deleted alone, even when other nodes are selected.
  if (ctl_event_node_marked(list)) {
    delete_node(window, list->event_node, shown);
    return;
  }
  ControlNode *n = list->first;
  while (n != nullptr) {
    // The next node is read first, because delete_node may free this one.
    ControlNode *next = n->next;
    if ((n->flags & NODE_SELECTED) != 0) delete_node(window, n, shown);
    n = next;
  }
}

// The rectangles queued are those of the nodes that the walk from the focused control reaches,
// whatever their NODE_SELECTED flag. A window that is not shown, or whose controls are not active,
// is left alone.
void ctl_invalidate_selected(WindowRecord *window) {
  if (!ctl_window_shown(window) || (window->flags2 & WIN2_CONTROLS_ACTIVE) == 0 ||
      (window->flags2 & 0x8) != 0)
    return;
  window->flags2 |= WIN2_REPAINT_CONTROLS;
  device_set_port(window);
  for (ControlNode *n = win_focused_control(window); n != nullptr; n = win_next_enabled_control(n))
    queue_repaint(n->rect);
}

// Firing a control event: the record goes on the stack of running events,
// the control becomes the event control (and, in a window navigated by
// keyboard, its node the current one), its script's handler runs, then
// its C callback.
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "script/script_events.h"
#include "shell/dialog_window.h"
#include "shell/window_registry.h"

ControlEvent *ctl_event_top;
ControlRecord *ctl_event_control;

namespace {

constexpr uint16_t EVENT_CANCELLED = 0x8000;

ControlNode *node_of(WindowRecord *window, const ControlRecord *control) {
  for (ControlNode *n = window->controls.first; n != nullptr; n = n->next)
    if (n->control == control) return n;
  return nullptr;
}

bool node_in_list(WindowRecord *window, const ControlNode *node) {
  for (ControlNode *n = window->controls.first; n != nullptr; n = n->next)
    if (n == node) return true;
  return false;
}

bool navigated_by_keyboard(const WindowRecord *window) {
  return (window->flags2 & WIN2_CONTROLS_ACTIVE) != 0;
}

// A list box tracking its scroll bar keeps its multiple-click events to
// itself: only the window hears of them.
bool list_box_keeps(const ControlRecord *control, int code) {
  if (control->type != CONTROL_LIST_BOX) return false;
  bool multiple = code == 19 || code == 1 || code == 21 || code == 22;
  return multiple && (ctl_hit_region == 3 || (control->tail[LISTBOX_FLAGS] & 0x0001) != 0);
}

void fill_event(ControlEvent *event, int code, ControlRecord *control, const int32_t point[2],
                const uint16_t *modifiers, const int32_t rect[4], const int16_t *extra) {
  *event = ControlEvent{};
  event->next = ctl_event_top;
  event->control = control;
  event->code = static_cast<int16_t>(code);
  event->modifiers = modifiers != nullptr ? *modifiers & 0x7fff : 0;
  event->extra = extra != nullptr ? *extra : 0;
  const int32_t *r = rect != nullptr ? rect : control->content_rect;
  for (int i = 0; i < 4; i++) event->rect[i] = r[i];
  // Sums halved by a shift, as the window code computes centres.
  event->point[0] = point != nullptr ? point[0] : (r[0] + r[2]) >> 1;
  event->point[1] = point != nullptr ? point[1] : (r[1] + r[3]) >> 1;
}

// The window's current node before the event, restored after it.
struct SavedNode {
  ControlNode *node;
  int16_t flags;
};

SavedNode mark_current_node(WindowRecord *window, ControlRecord *control) {
  ControlList &list = window->controls;
  SavedNode saved{list.event_node, 0};
  if (saved.node != nullptr) {
    saved.flags = saved.node->flags;
    saved.node->flags = static_cast<int16_t>(saved.node->flags & ~NODE_EVENT_MARK);
  }
  if (!navigated_by_keyboard(window)) return saved;
  ControlNode *node = node_of(window, control);
  if (node != nullptr) {
    list.event_node = node;
    node->flags |= NODE_EVENT_MARK;
  }
  return saved;
}

void restore_current_node(WindowRecord *window, SavedNode saved) {
  ControlList &list = window->controls;
  ControlNode *current = list.event_node;
  if (current != nullptr && node_in_list(window, current))
    current->flags = static_cast<int16_t>(current->flags & ~NODE_EVENT_MARK);
  bool keep = saved.node != nullptr && node_in_list(window, saved.node);
  list.event_node = keep ? saved.node : nullptr;
  if (keep) saved.node->flags = saved.flags;
}

// Records of a destroyed control that are still running lose it.
void drop_cancelled_control() {
  for (ControlEvent *e = ctl_event_top; e != nullptr; e = e->next)
    if (e->control == ctl_event_control && (e->modifiers & EVENT_CANCELLED) != 0)
      ctl_event_control = nullptr;
}

}  // namespace

int ctl_fire_event(int code, ControlRecord *control, const int32_t point[2], uint16_t *modifiers,
                   const int32_t rect[4], int16_t *extra) {
  if (control == nullptr) return 1;
  // The window drawn into: while the debugger steps its palette gets the
  // input without becoming the current window.
  WindowRecord *window = current_port != nullptr && current_port->owner != nullptr
                             ? current_port->owner
                             : current_window;
  if (list_box_keeps(control, code)) {
    script_fire_event(nullptr, code, nullptr, window);
    return 1;
  }
  ControlEvent event;
  fill_event(&event, code, control, point, modifiers, rect, extra);
  ControlCallback callback = control->callback;
  ControlRecord *previous_control = ctl_event_control;
  ctl_event_control = control;
  int type = window != nullptr ? window->window_type : -1;
  bool registered = window != nullptr && is_window_of_type(window, type);
  SavedNode saved{};
  if (window != nullptr) saved = mark_current_node(window, control);
  ctl_event_top = &event;
  script_fire_event(control->script, code, &event, window);
  ctl_event_control = previous_control;
  // A window the handler closed is left alone; one never registered (a
  // record of its own) stays usable.
  bool open = registered && is_window_of_type(window, type);
  if (open) device_set_port(window);
  if (window != nullptr && (!registered || open)) restore_current_node(window, saved);
  if (script_event_result() == 0) {
    if (modifiers != nullptr) *modifiers = event.modifiers;
    if (extra != nullptr) *extra = event.extra;
  }
  int result = 1;
  if ((event.modifiers & EVENT_CANCELLED) != 0) {
    result = 0;
    event.control = nullptr;
  }
  if (callback != nullptr) callback(&event);
  ctl_event_top = event.next;
  drop_cancelled_control();
  return result;
}

// Firing a control's script event: the control becomes the window's event
// control (its node marked, so that dialog commands address it alone), its
// script's handler runs, and the firer learns whether it was cancelled.
#include "objects/control.h"
#include "objects/control_ops.h"
#include "script/script_events.h"
#include "shell/window_registry.h"

namespace {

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

void fill_record(EventRecord *record, int code, ControlRecord *control, const int32_t point[2],
                 uint16_t flags, const int32_t rect[4], uint16_t key) {
  *record = EventRecord{};
  record->code = code;
  record->kind = static_cast<int16_t>(code);
  record->control = control;
  const int32_t *r = rect != nullptr ? rect : control->bounds;
  for (int i = 0; i < 4; i++) record->rect[i] = r[i];
  if (point != nullptr) {
    record->point[0] = point[0];
    record->point[1] = point[1];
  } else {
    record->point[0] = (r[0] + r[2]) >> 1;
    record->point[1] = (r[1] + r[3]) >> 1;
  }
  record->modifiers = static_cast<uint16_t>(flags & 0x7fff);
  record->key = key;
}

}  // namespace

int ctl_fire_event(WindowRecord *window, int code, ControlRecord *control, const int32_t point[2],
                   uint16_t flags, const int32_t rect[4], uint16_t key) {
  if (control == nullptr) return 1;
  EventRecord record;
  fill_record(&record, code, control, point, flags, rect, key);
  void (*callback)(void *event) = control->callback;
  ControlNode *saved = nullptr;
  int16_t saved_flags = 0;
  if (window != nullptr) {
    saved = window->controls.event_node;
    if (saved != nullptr) saved_flags = saved->flags;
    ControlNode *node = node_of(window, control);
    if (node != nullptr) {
      if (saved != nullptr) saved->flags = static_cast<int16_t>(saved->flags & ~NODE_EVENT_MARK);
      window->controls.event_node = node;
      node->flags |= NODE_EVENT_MARK;
    }
  }
  // A window closed by the handler is gone; one that was never registered
  // (a record of its own) stays.
  bool registered = window != nullptr && is_window_of_type(window, -1);
  script_fire_event(control->script, code, &record, window);
  int result = script_event_result() != 0 || (record.modifiers & 0x8000) != 0 ? 0 : 1;
  if (window != nullptr && (!registered || is_window_of_type(window, -1))) {
    ControlNode *current = window->controls.event_node;
    if (current != nullptr && node_in_list(window, current))
      current->flags = static_cast<int16_t>(current->flags & ~NODE_EVENT_MARK);
    bool keep_saved = saved != nullptr && node_in_list(window, saved);
    window->controls.event_node = keep_saved ? saved : nullptr;
    if (keep_saved) saved->flags = saved_flags;
  }
  if (callback != nullptr) callback(&record);
  return result;
}

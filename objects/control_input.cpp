// Mouse and key input to controls. Least form: every call is accepted and
// recorded in a bounded log that tests read.
#include "objects/control.h"
#include "objects/control_ops.h"

ControlCall control_calls[CONTROL_CALL_LOG_SIZE];
int control_call_count;

namespace {

// Calls past the log's end are dropped.
void record(ControlRecord *control, int what, const int32_t point[2], int value, int modifiers) {
  if (control_call_count < 0 || control_call_count >= CONTROL_CALL_LOG_SIZE) return;
  ControlCall &call = control_calls[control_call_count++];
  call.control = control;
  call.what = what;
  call.v = point != nullptr ? point[0] : 0;
  call.h = point != nullptr ? point[1] : 0;
  call.value = value;
  call.modifiers = modifiers;
}

}  // namespace

bool ctl_mouse_press(ControlList *list, ControlRecord *control, const int32_t rect[4],
                     const int32_t point[2], int flags) {
  (void)rect;
  if (control == nullptr || (control->flags & CONTROL_NO_INPUT) != 0) return false;
  record(control, 9, point, 0, flags);
  if (list != nullptr) list->pressed = control;
  return true;
}

bool ctl_mouse_drag(ControlList *list, ControlRecord *control, const int32_t rect[4],
                    const int32_t point[2], int flags) {
  (void)list;
  (void)rect;
  if (control == nullptr) return false;
  record(control, 8, point, 0, flags);
  return true;
}

bool ctl_mouse_release(ControlList *list, ControlRecord *control, const int32_t rect[4],
                       const int32_t point[2], int flags) {
  (void)rect;
  if (list != nullptr) list->pressed = nullptr;
  if (control == nullptr) return false;
  record(control, 10, point, 0, flags);
  return true;
}

int ctl_key(ControlList *list, const int32_t rect[4], int key, int modifiers) {
  (void)rect;
  if (list == nullptr || list->focus == nullptr) return 0;
  record(list->focus, 11, nullptr, key, modifiers);
  return 1;
}

int ctl_scroll_command(ControlList *list, const int32_t rect[4], int code, int modifiers,
                       int flag) {
  (void)rect;
  (void)flag;
  if (list == nullptr || list->focus == nullptr) return 0;
  record(list->focus, 12, nullptr, code, modifiers);
  return 1;
}

// The push button's handlers: pressed while the pointer is on its face.
// Least form of the face: the content rectangle.
#include "objects/control.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"

namespace {

bool on_face(const ControlRecord *button, int32_t v, int32_t h) {
  const int32_t *r = button->content_rect;
  return v >= r[0] && v <= r[2] && h >= r[1] && h <= r[3];
}

int draw_button_op(ControlRecord *button, const int32_t *) {
  ctl_draw_button(button);
  return 0;
}

void set_pressed(ControlRecord *button, int pressed, ControlDrawHook notifier) {
  if (button->active_state == pressed) return;
  button->active_state = static_cast<int16_t>(pressed);
  if (notifier != nullptr) notifier(draw_button_op, button);
}

}  // namespace

void button_press(ControlRecord *button, int32_t v, int32_t h, int, ControlDrawHook notifier) {
  if (on_face(button, v, h)) set_pressed(button, 1, notifier);
}

void button_motion(ControlRecord *button, int32_t v, int32_t h, int modifiers,
                   ControlDrawHook notifier) {
  if ((modifiers & 0x20) == 0) set_pressed(button, on_face(button, v, h) ? 1 : 0, notifier);
}

void button_release(ControlRecord *button, int32_t, int32_t, int, ControlDrawHook notifier) {
  set_pressed(button, 0, notifier);
}

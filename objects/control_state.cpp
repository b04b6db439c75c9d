// The state a window changes on its controls: content rectangle, active
// look, keyboard focus and the push buttons' two frame styles.
#include <cstring>

#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_ops.h"

namespace {

// The push buttons' frames: the default button's is thicker.
RecStyle button_style(int default_look) {
  RecStyle style{};
  style.value1 = default_look != 0 ? 15 : 5;
  return style;
}

}  // namespace

void ctl_set_bounds(ControlRecord *control, int32_t top, int32_t left, int32_t bottom,
                    int32_t right) {
  control->bounds[0] = top;
  control->bounds[1] = left;
  control->bounds[2] = bottom;
  control->bounds[3] = right;
}

void ctl_set_active_state(ControlRecord *control, const int32_t rect[4], int on) {
  (void)rect;
  control->active_state = static_cast<int16_t>(on != 0 ? 1 : 0);
}

int ctl_try_set_focus(ControlList *list, ControlRecord *control, int on) {
  if (list == nullptr || control == nullptr) return 0;
  if (on == 0) {
    if (list->focus != control) return 0;
    list->focus = nullptr;
    list->focus_text = nullptr;
    return 1;
  }
  bool takes_focus = control->type == CONTROL_TEXT_BOX || control->type == CONTROL_EMBEDDED_TEXT ||
                     control->type == CONTROL_LIST_BOX;
  if (!takes_focus || (control->flags & CONTROL_NO_INPUT) != 0 || list->focus == control) return 0;
  list->focus = control;
  list->focus_text = control->type == CONTROL_TEXT_BOX ? control : nullptr;
  return 1;
}

void ctl_copy_button_style(ControlRecord *button, int default_look) {
  button->style = button_style(default_look);
}

bool ctl_has_default_style(const ControlRecord *button) {
  RecStyle style = button_style(1);
  return std::memcmp(&button->style, &style, sizeof style) == 0;
}

bool ctl_hit_test(ControlRecord *control, const int32_t point[2]) {
  if ((control->flags & CONTROL_HIDDEN) != 0) return false;
  const int32_t *b = control->bounds;
  return point[0] >= b[0] && point[0] <= b[2] && point[1] >= b[1] && point[1] <= b[3];
}

// Text boxes show the text cursor, every other control the control one.
int ctl_cursor_at(ControlRecord *control, const int32_t point[2], const int32_t rect[4]) {
  if (point[0] < rect[0] || point[0] > rect[2] || point[1] < rect[1] || point[1] > rect[3])
    return 0;
  return control->type == CONTROL_TEXT_BOX ? 6 : 7;
}

int ctl_place_attached_part(ControlDrawFn draw, ControlRecord *control, ControlRecord *host,
                            WindowRecord *window, const int32_t rect[4]) {
  if (control != host && (host == nullptr || host->part != control)) return 0;
  device_set_port(window);
  return draw(control, control == host ? rect : control->bounds);
}

// The default-button look of push buttons: its thicker frame takes more
// room, so the button's rectangles grow and shrink with it.
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "shell/window_registry.h"

namespace {

Rect frame_insets(const ControlRecord *button) {
  Rect insets{0, 0, 0, 0};
  if (dev_ops != nullptr && dev_ops->border_insets != nullptr)
    dev_ops->border_insets(&button->frame_style, &insets);
  return insets;
}

// Moves each side outward by how much the new insets exceed the old.
void grow(int32_t rect[4], const Rect &before, const Rect &after) {
  rect[0] -= after.top - before.top;
  rect[1] -= after.left - before.left;
  rect[2] += after.bottom - before.bottom;
  rect[3] += after.right - before.right;
}

}  // namespace

void ctl_set_default_look(WindowRecord *window, ControlRecord *button, int on) {
  ControlNode *node = ctl_find_by_control(window, button);
  if (node == nullptr || ctl_has_default_style(button) == (on != 0)) return;
  Rect before = frame_insets(button);
  ctl_copy_button_style(button, on != 0 ? 1 : 0);
  Rect after = frame_insets(button);
  if (on == 0 && window->controls.draw_hook != nullptr && update_ops != nullptr &&
      update_ops->invalidate != nullptr)
    update_ops->invalidate(node->rect[0], node->rect[1], node->rect[2], node->rect[3]);
  grow(node->rect, before, after);
  grow(button->content_rect, before, after);
}

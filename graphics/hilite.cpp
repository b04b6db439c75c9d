#include "graphics/hilite.h"

#include "graphics/device.h"
#include "graphics/xdev_port.h"

// Black, 5 twips wide: in exclusive-or mode the colour only inverts.
FeedbackPen feedback_pen = {COLOR_BLACK, COLOR_WHITE, 5};
ColorSpec feedback_fill_color = COLOR_BLACK;

void hilite_rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  if (dev_ops == nullptr) return;
  xdev_set_xor_mode(1);
  dev_ops->set_pen(feedback_pen.color, feedback_pen.pattern, feedback_pen.width);
  dev_ops->rect(top, left, bottom, right, 0, 1);
  xdev_set_xor_mode(0);
}

void hilite_rect_fill(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  if (dev_ops == nullptr) return;
  xdev_set_xor_mode(1);
  dev_ops->set_fill(feedback_fill_color, COLOR_WHITE);
  dev_ops->rect(top, left, bottom, right, 1, 0);
  xdev_set_xor_mode(0);
}

/*
 * Gives callers a control's item array and count for reading; the result is 1 only for text items,
 * as width items come back with 0.
 */
#include "objects/control_items.h"

#include "objects/control.h"

int ctl_get_items(const ControlRecord *control, const void **items, int16_t *count) {
  auto *mutable_control = const_cast<ControlRecord *>(control);
  if (const int16_t *n = control_item_count(mutable_control)) {
    *items = control->items;
    *count = *n;
    return 1;
  }
  if (const int16_t *n = control_width_count(mutable_control)) {
    *items = control->widths;
    *count = *n;
    return 0;
  }
  *items = nullptr;
  *count = 0;
  return 0;
}

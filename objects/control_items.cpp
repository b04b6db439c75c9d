#include "objects/control_items.h"

#include "objects/control.h"

int ctl_get_items(const ControlRecord *, const void **items, int16_t *count) {
  *items = nullptr;
  *count = 0;
  return 0;
}

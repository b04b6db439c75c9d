// Which drawing object lies under a point of the current worksheet window.
#include "objects/object_hit.h"

#include "objects/object_items.h"

namespace {

int32_t pressed_control[8];

}  // namespace

ObjectItem *objects_hit_test(int, int, ControlRecord **control) {
  if (control != nullptr) *control = nullptr;
  return nullptr;
}

int object_item_hit(ObjectItem *, int, int, ControlRecord **, ObjectItem **) { return 0; }

const int32_t *objhit_pressed_control_item() { return pressed_control; }

// Which drawing object lies under a point of the current worksheet window.
#ifndef VORLA_OBJECTS_OBJECT_HIT_H
#define VORLA_OBJECTS_OBJECT_HIT_H

#include <cstdint>

struct ControlRecord;
struct ObjectItem;

// The topmost item under the point ({v, h}, pixels), a group's own item
// when one of its members is hit, or null. With `control` only control
// hosts and groups count and the control under the point comes back
// through it (null when none).
ObjectItem *objects_hit_test(int v, int h, ControlRecord **control);
// Non-zero when the point hits the item; the item hit (for a group, the
// member's temporary item) goes to `hit`, a control hit to `control`.
int object_item_hit(ObjectItem *item, int v, int h, ControlRecord **control, ObjectItem **hit);

// The frame and extent of the last item whose control was hit:
// {top, left, bottom, right} twice.
const int32_t *objhit_pressed_control_item();

#endif

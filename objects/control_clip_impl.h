// Clipping and origin moves around a control's drawing, through the current
// device when it has those operations (a device without them draws
// unclipped).
#ifndef VORLA_OBJECTS_CONTROL_CLIP_IMPL_H
#define VORLA_OBJECTS_CONTROL_CLIP_IMPL_H

#include <cstdint>

#include "graphics/device.h"

inline void ctl_clip_push(const int32_t rect[4]) {
  if (dev_ops == nullptr) return;
  if (dev_ops->push_clip != nullptr) dev_ops->push_clip();
  if (dev_ops->clip_rect != nullptr) dev_ops->clip_rect(rect[0], rect[1], rect[2], rect[3]);
}

inline void ctl_clip_more(const int32_t rect[4]) {
  if (dev_ops != nullptr && dev_ops->clip_rect != nullptr)
    dev_ops->clip_rect(rect[0], rect[1], rect[2], rect[3]);
}

inline void ctl_clip_pop() {
  if (dev_ops != nullptr && dev_ops->pop_clip != nullptr) dev_ops->pop_clip();
}

inline void ctl_move_origin(int32_t dv, int32_t dh) {
  if (dev_ops != nullptr && dev_ops->offset_origin != nullptr) dev_ops->offset_origin(dv, dh);
}

#endif

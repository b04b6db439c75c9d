// The value slider control (type 5): its per-type handlers.
#ifndef VORLA_OBJECTS_SLIDER_H
#define VORLA_OBJECTS_SLIDER_H

#include <cstdint>

#include "objects/control_list.h"

struct ControlRecord;

// Slider state flags (the tail byte).
enum : uint8_t {
  SLIDER_VERTICAL = 0x01,
  SLIDER_DRAGGING = 0x02,
};

void slider_draw(ControlRecord *slider);
void slider_press(ControlRecord *slider, int32_t v, int32_t h, int modifiers,
                  ControlDrawHook notifier);
void slider_motion(ControlRecord *slider, int32_t v, int32_t h, int modifiers,
                   ControlDrawHook notifier);
void slider_release(ControlRecord *slider, int32_t v, int32_t h, int modifiers,
                    ControlDrawHook notifier);

#endif

// The scroll bar control's value operations (control type 4).
#ifndef VORLA_OBJECTS_SCROLLBAR_H
#define VORLA_OBJECTS_SCROLLBAR_H

#include "shell/control_list.h"

struct ControlRecord;

// Scroll bar state flags (the tail byte).
enum : uint8_t {
  SCROLLBAR_DRAGGING = 0x02,
  SCROLLBAR_FIRST_ARROW = 0x10,
  SCROLLBAR_SECOND_ARROW = 0x20,
};

// Moves the value by `delta`, kept between the limits; the thumb moves
// through the notifier.
void scrollbar_scroll_by(ControlRecord *bar, double delta, ControlDrawHook notifier);

#endif

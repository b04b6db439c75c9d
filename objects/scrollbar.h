// The scroll bar control (type 4): its value operations and per-type
// handlers.
#ifndef VORLA_OBJECTS_SCROLLBAR_H
#define VORLA_OBJECTS_SCROLLBAR_H

#include <cstdint>

#include "objects/control_list.h"

struct ControlRecord;

// Scroll bar state flags (the tail byte).
enum : uint8_t {
  SCROLLBAR_VERTICAL = 0x01,
  SCROLLBAR_DRAGGING = 0x02,
  SCROLLBAR_PAGE_BACK = 0x04,
  SCROLLBAR_PAGE_AHEAD = 0x08,
  SCROLLBAR_FIRST_ARROW = 0x10,
  SCROLLBAR_SECOND_ARROW = 0x20,
  SCROLLBAR_PROPORTIONAL = 0x40,
  SCROLLBAR_LIST_PAGE = 0x80,  // the page step counts the visible part (list boxes)
};

// The proportional-thumb setting a new scroll bar takes (initially on).
extern int16_t scrollbar_proportional_default;

// Moves the value by `delta`, kept between the limits; the thumb moves
// through the notifier.
void scrollbar_scroll_by(ControlRecord *bar, double delta, ControlDrawHook notifier);

void scrollbar_draw(ControlRecord *bar);
void scrollbar_press(ControlRecord *bar, int32_t v, int32_t h, int modifiers,
                     ControlDrawHook notifier);
void scrollbar_motion(ControlRecord *bar, int32_t v, int32_t h, int modifiers,
                      ControlDrawHook notifier);
void scrollbar_release(ControlRecord *bar, int32_t v, int32_t h, int modifiers,
                       ControlDrawHook notifier);

#endif

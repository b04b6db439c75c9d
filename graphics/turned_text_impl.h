// What the two kinds of turned text share.
#ifndef VORLA_GRAPHICS_TURNED_TEXT_IMPL_H
#define VORLA_GRAPHICS_TURNED_TEXT_IMPL_H

#include <cstdint>

struct Port;

// Whether the current device transforms text itself now (slots 47 and 48
// present and slot 48 answering non-zero).
bool turned_can_transform();
// Whether the current device has the text-bitmap slots 45 and 46.
bool turned_has_bitmaps();

// Measuring in pixels of the real device: the graphics mapping off, the
// port's top zoom level left and its metric unit the port's pixels, until
// turned_real_leave puts all three back.
struct TurnedRealDevice {
  Port *port;
  int16_t mapping_on;
  int16_t metric_unit;
  bool zoom_left;
};
TurnedRealDevice turned_real_enter(Port *port);
void turned_real_leave(const TurnedRealDevice &saved);

#endif

// Turned text, drawn once for every device on top of the device's own
// slots: text turned a quarter counter-clockwise (slot 13, vertical axis
// titles) and text lying in a face of the 3D box (slot 12, the labels of
// 3D charts). A device that can transform text itself does it (slots 47
// and 48); otherwise the text is rendered into a bitmap (slot 45), turned
// or mapped onto the face here, and drawn back (slot 46).
#ifndef VORLA_GRAPHICS_TURNED_TEXT_H
#define VORLA_GRAPHICS_TURNED_TEXT_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/rect_point.h"

// Alignment flags of both kinds: along the text the centre or the end
// (END wins) at the anchor; across it half the ascent or the ascent
// (ASCENT wins) from the anchor.
enum : int {
  TURNED_CENTRE = 0x1,
  TURNED_END = 0x2,
  TURNED_HALF_ASCENT = 0x4,
  TURNED_ASCENT = 0x8,
};

// The axes of the 3D box a text runs along and stands up along.
enum : int16_t { TEXT_AXIS_X = 0, TEXT_AXIS_Y = 1, TEXT_AXIS_Z = 2 };

// The arguments of slot 12: the anchor in the box's coordinates, the axis
// the text runs along, the axis it stands up along (the third axis is the
// face's normal), TURNED_* flags and the text (borrowed).
struct TurnedText {
  Point3 anchor;
  int16_t text_axis, up_axis;
  int flags;
  const LenString *text;
};

#endif

// What the two kinds of turned text share.
#ifndef VORLA_GRAPHICS_TURNED_TEXT_IMPL_H
#define VORLA_GRAPHICS_TURNED_TEXT_IMPL_H

#include <cstdint>

#include "foundation/rect_point.h"

struct Port;
struct TurnedText;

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

// Text in a face of the 3D box: the text's width in the box's units, and
// the font's scaled size with its ascent and descent measured at 12
// points in twips.
struct PlaneTextFont {
  int32_t width;
  int32_t size, ascent, descent;
};
// The projection of the box's points, in place: `project` onto the
// projected world, `map` on through the local mapping while it is on.
// Each answers 0 for a point it cannot project.
struct PlaneProjection {
  int (*project)(Point3 *point);
  int (*map)(Point3 *point);
};
// Draws the text lying in the face through its anchor: through the
// device's transformed text when it has it, else as the glyph bitmap
// mapped onto the face. 0 when nothing was drawn.
int turned_text_in_plane(const TurnedText *text, const PlaneTextFont &font,
                         const PlaneProjection &projection);

#endif

// Text fitted into any four-cornered box: through the device's own
// transformed text where it has one, else rendered into a one-bit bitmap
// that three shears turn (and slant) before it is drawn centred on the
// box.
#ifndef VORLA_VT_GRAPHICS_ROTATED_TEXT_H
#define VORLA_VT_GRAPHICS_ROTATED_TEXT_H

#include "vt/graphics/glyph_coverage.h"
#include "vt/lib/path.h"

// The box's points, in device units: the start of the baseline, its end,
// the top corner above the end and the one above the start; they are
// truncated and mapped through the port's scaling in place. Draws the
// text in the current port's font, zoomed. The device's result (nonzero
// when drawn), 0 on failure, -1 for a box without a baseline or a side
// (nothing drawn). `bitmap` is a fresh record; its buffers are freed
// before the return.
int draw_rotated_text(VtGlyphBitmap *bitmap, const char *text, VtPath2i &box);
// The box of a text `width` by `height` (device units) whose baseline
// starts at `anchor` and is turned about it by `degrees` counter-clockwise
// on the screen: how text at an angle reaches DrawTextInBox. 0 or 1100
// (the box cleared).
int vt_turned_text_box(VtPath2i *box, VtPoint2f anchor, double degrees, float width, float height);

#endif

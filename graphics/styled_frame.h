// The pieces of styled frames that callers draw on their own: the bevelled
// button face and the flat shadows.
#ifndef VORLA_GRAPHICS_STYLED_FRAME_H
#define VORLA_GRAPHICS_STYLED_FRAME_H

#include <cstdint>

#include "foundation/rect_point.h"
#include "sheet/color_spec.h"

// A raised or pressed button face on the rectangle, through the current
// table: light top and left bands and dark bottom and right bands (the
// other way round when pressed) in the fill background's shades, the face
// filled with the fill pair (the interface face colour when pressed). An
// outer border adds a one-pixel sunken outline around it.
void gfx_draw_bevel_rect(const Rect *rect, const ColorSpec fill[2], const ColorSpec line[2],
                         int pressed, int outer);

// A flat shadow on the rectangle in the current fill, lightened toward
// white by the intensity (255: the fill itself; 0: nothing); the fill is
// put back afterwards. 1.
int xdev_rect_shadow(int32_t top, int32_t left, int32_t bottom, int32_t right, int intensity);
int xdev_round_rect_shadow(int32_t top, int32_t left, int32_t bottom, int32_t right, int intensity);

#endif

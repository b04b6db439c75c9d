// What the styled frame's kinds share: lengths in the port's pixels,
// shapes with or without rounded corners, and the light and dark shades of
// a fill background.
#ifndef VORLA_GRAPHICS_STYLED_FRAME_IMPL_H
#define VORLA_GRAPHICS_STYLED_FRAME_IMPL_H

#include <cstdint>

#include "foundation/rect_point.h"
#include "sheet/border_style.h"

// A length of the style (twips) in pixels at the port's zoomed
// resolution, across and down.
int32_t frame_px_h(int32_t twips);
int32_t frame_px_v(int32_t twips);
// A fixed length of the frames (twips), scaled by the zoom first.
int32_t frame_fixed(int32_t twips);
// A small pixel length scaled by the zoom, and by the mapping while it is
// on.
int32_t frame_small(int32_t pixels);

Rect frame_inset(const Rect &r, int32_t by);
// A rectangle or rounded rectangle of the current table.
void frame_shape(bool rounded, const Rect &r, int fill, int frame);
void frame_exclude(bool rounded, const Rect &r);
// Records the closed polygon of `count` {v, h} points and fills it.
void frame_fill_polygon(const Point *points, int count);

// A colour and its background, as the pen and fill slots take them.
struct ShadePair {
  ColorSpec color, background;
};
// The dark and light shades of the fill pair's background, painted
// through the background-only pattern; black, and white over black at
// 50 %, on a monochrome port.
ShadePair frame_dark(const ColorSpec fill[2]);
ShadePair frame_light(const ColorSpec fill[2]);
// The interface face colour when the style asks for it, else the fill.
ColorSpec frame_face(const BorderStyle &style);

// The three-dimensional kinds. Upside down, as under the graphics mapping
// (whose world top is the device's bottom), they exchange the bands and
// lines named top and bottom.
void frame_draw_bevel(const BorderStyle &style, const Rect &r, bool upside_down);
void frame_draw_sunken(const BorderStyle &style, const Rect &r, bool upside_down);
void frame_draw_etched(const BorderStyle &style, const Rect &r, bool upside_down);

// A solid extrusion: the shadow rectangle S behind the frame F with its
// side faces and joining edges. `inner` is the border thickness, `line`
// the line width in pixels and the corners those of the frame.
struct Extrusion {
  Rect frame, shadow;
  int32_t oh, ov;  // the offsets in pixels
  int32_t thickness, line;
  int32_t corner_w, corner_h;  // the grown corner size; 0 when square
  bool rounded, fills, mapped;
};
void frame_draw_extrusion(const BorderStyle &style, const Extrusion &e);

#endif

// Coordinates on their way to X, which takes 16-bit values: rectangles and
// arc boxes are clamped to that range; lines, polylines and polygon edges
// are clipped to a box around any drawable, so that a far coordinate
// never wraps to the other side.
#ifndef VORLA_GRAPHICS_XDEV_DRAW_CLIP_H
#define VORLA_GRAPHICS_XDEV_DRAW_CLIP_H

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

struct WidePoint {
  int64_t x, y;
};

// The box lines are clipped to: wider than any drawable by a margin that
// keeps wide pens' caps in range.
constexpr int64_t XDEV_LINE_MIN = -4096;
constexpr int64_t XDEV_LINE_MAX = 32767 - 4096;

int16_t xdev_clamp16(int64_t v);
// The rectangle between two corners (inclusive, in any order), clamped.
XRectangle xdev_clamp_xrect(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
// Clips the segment to the line box; false when nothing of it is left.
bool xdev_clip_segment(WidePoint *a, WidePoint *b);
// Draws the polyline, split where it leaves the line box.
void xdev_draw_clipped_polyline(Drawable d, GC gc, const WidePoint *points, int count);
// Clips a polygon to the line box (the parts outside any drawable are
// replaced by the box's edges); the result is empty when nothing is left.
void xdev_clip_polygon(const WidePoint *points, int count, std::vector<XPoint> *out);

#endif

// Polygon recording of the screen device: between the begin and end
// polygon slots, pen moves and lines record points instead of drawing.
#ifndef VORLA_GRAPHICS_XDEV_POLYGON_H
#define VORLA_GRAPHICS_XDEV_POLYGON_H

#include <cstdint>

// A recorded point as callers keep it: port pixels, origin included.
struct PolygonPoint {
  int16_t v, h;
};

// Points are added in steps of this many.
constexpr int XDEV_POLYGON_STEP = 500;

// Allocates the buffers with room for one step; 0 when memory runs out.
int xdev_polygon_init();
// Records a point (origin added) that starts a sub-path (pen flag 0) or
// joins the previous point (1). A repeat of the last point is skipped; a
// point that finds no room is dropped.
void xdev_polygon_record(int32_t y, int32_t x, int16_t pen_flag);
// A new array (the caller frees it) of the recorded points; null when
// memory runs out. *count gets the number of points.
PolygonPoint *xdev_take_polygon(int *count);

#endif

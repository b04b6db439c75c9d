// How the display driver reaches the current device table: clipping,
// polylines and polygons (fonts and texts: host_font.h). Points are
// host points {v, h} in pixels of the current port, made by the display
// driver. Every hook goes through the current table, so a chart draws the
// same on the screen, zoomed, in preview and in PostScript.
#ifndef VORLA_VT_GRAPHICS_DEVICE_HOOKS_H
#define VORLA_VT_GRAPHICS_DEVICE_HOOKS_H

#include <cstdint>

#include "foundation/rect_point.h"

// Saves the clip (slot 25) and clips to {first.v, first.h, second.v,
// second.h} (slot 26); the clip operation's result.
int host_push_clip(Point first, Point second);
// A move to the first point, a line to each further one.
void host_draw_polyline(const Point *points, int32_t count);
// The closed polygon through the points, filled and framed: nothing for
// no point, framed only below three points, where no area can be filled;
// the line back to the first point only when the last one is elsewhere.
// The polygon operation's result, 0 when nothing was drawn.
int host_draw_polygon(const Point *points, int32_t count);
// host_draw_polygon on each run of `counts[i]` points in turn.
void host_draw_polygons(const Point *points, const int32_t *counts, int32_t polygons);

#endif

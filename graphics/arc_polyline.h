// Elliptical arcs as polylines drawn through the current device table
// (move_pen and line_to), so that every device, and polygon recording,
// sees an arc as plain points.
#ifndef VORLA_GRAPHICS_ARC_POLYLINE_H
#define VORLA_GRAPHICS_ARC_POLYLINE_H

#include <cstdint>

// Draws the arc of the ellipse inscribed in the rectangle from `start`
// sweeping `sweep` (tenths of a degree, counter-clockwise positive; the
// sweep is clamped to one turn). The first point is a move unless
// `continue_path` is set, then a line joining the current path. Returns 1.
int draw_arc_polyline(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t start,
                      int32_t sweep, int continue_path);

// The angular step in tenths of a degree for an ellipse whose smaller
// extent is `size` device units: a whole number of degrees dividing 90.
int32_t arc_polyline_step(int32_t size);

#endif

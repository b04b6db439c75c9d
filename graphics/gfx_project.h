// Drawing in the 3-D space of the graphics kernel: points are projected
// onto the current port and drawn through the device table's move-to and
// line-to, or added to the 3D path while one is being recorded.
#ifndef VORLA_GRAPHICS_GFX_PROJECT_H
#define VORLA_GRAPHICS_GFX_PROJECT_H

#include "foundation/rect_point.h"

// Project the point and move the pen to it, or draw a line to it; 0 when
// the point lies at or behind the eye (a line then starts afresh at the
// next point). While a path is recorded: gfx_path_add_point.
int gfx_move_to(const Point3 *point);
int gfx_line_to(const Point3 *point);

#endif

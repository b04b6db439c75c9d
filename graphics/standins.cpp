// The graphics layer's stand-ins, in one place so that later work finds
// them: the drawing device replaces them.
#include "graphics/device.h"
#include "graphics/gfx_project.h"

// Until the 3-D projection exists a point is seen from the front: its depth
// is dropped.
int gfx_move_to(const Point3 *point) { return dev_ops->move_pen(point->v, point->h); }

int gfx_line_to(const Point3 *point) { return dev_ops->line_to(point->v, point->h); }

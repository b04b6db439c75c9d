// The graphics layer's stand-ins, in one place so that later work finds
// them: the drawing device replaces them. Until then no window can become
// a port, and an output context is only counted, so that statements know a
// script draws.
#include "graphics/device.h"
#include "graphics/gfx_project.h"
#include "graphics/output_context.h"
#include "graphics/paint_context.h"
#include "graphics/port.h"

int push_output_context(int32_t, int32_t, int32_t, int32_t) {
  offscreen_drawing_flag++;
  return 1;
}

void pop_output_context() {
  if (offscreen_drawing_flag > 0) offscreen_drawing_flag--;
}

// Until the 3-D projection exists a point is seen from the front: its depth
// is dropped.
int gfx_move_to(const Point3 *point) { return dev_ops->move_pen(point->v, point->h); }

int gfx_line_to(const Point3 *point) { return dev_ops->line_to(point->v, point->h); }

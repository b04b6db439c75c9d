/*
 * Turns point lists into pen moves and lines on the current device table, with the vertical
 * coordinate passed first.
 */
#include "vt/graphics/device_hooks.h"

#include "graphics/device.h"

namespace {

// Reads points[0] unconditionally, so callers turn away a count below 1 first.
void trace_points(const Point *points, int32_t count) {
  dev_ops->move_pen(points[0].v, points[0].h);
  for (int32_t i = 1; i < count; i++) dev_ops->line_to(points[i].v, points[i].h);
}

}  // namespace

int host_push_clip(Point first, Point second) {
  dev_ops->push_clip();
  return dev_ops->clip_rect(first.v, first.h, second.v, second.h);
}

void host_draw_polyline(const Point *points, int32_t count) {
  if (count < 1) return;
  trace_points(points, count);
}

int host_draw_polygon(const Point *points, int32_t count) {
  if (count < 1) return 0;
  dev_ops->begin_polygon();
  trace_points(points, count);
  const Point &last = points[count - 1];
  // A second line to the same point is avoided when the caller has already closed the outline.
  if (last.v != points[0].v || last.h != points[0].h) dev_ops->line_to(points[0].v, points[0].h);
  return dev_ops->polygon(count >= 3 ? -1 : 0, -1);
}

void host_draw_polygons(const Point *points, const int32_t *counts, int32_t polygons) {
  for (int32_t i = 0; i < polygons; i++) {
    host_draw_polygon(points, counts[i]);
    // An empty or negative run uses up no points.
    points += counts[i] > 0 ? counts[i] : 0;
  }
}

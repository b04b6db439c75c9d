/*
 * Collects the points of a polygon in two parallel arrays in xdev, one for coordinates and one for
 * pen flags, which share a count and a capacity. Beginning a polygon resets the count but keeps
 * the memory, and ending it leaves the points readable until the next begin.
 */
#include "graphics/xdev_polygon.h"

#include <algorithm>

#include "foundation/memory.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_state.h"

namespace {

int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// Both arrays one step larger; neither changes when either cannot grow.
bool grow() {
  int old_cap = xdev.polygon_capacity;
  int new_cap = old_cap + XDEV_POLYGON_STEP;
  if (!mem_resize(&xdev.polygon_points, sizeof(XPoint) * old_cap, sizeof(XPoint) * new_cap))
    return false;
  if (!mem_resize(&xdev.polygon_pen_flags, sizeof(int16_t) * old_cap, sizeof(int16_t) * new_cap))
    return false;
  xdev.polygon_capacity = new_cap;
  return true;
}

}  // namespace

int xdev_polygon_init() {
  if (xdev.polygon_points != nullptr) return 1;
  return grow() ? 1 : 0;
}

void xdev_polygon_record(int32_t y, int32_t x, int16_t pen_flag) {
  XPoint p{clamp16(x), clamp16(y)};
  int n = xdev.polygon_count;
  // Compared after clamping, so x values 40000 and 50000 on one row both become 32767 and count as
  // a repeat.
  if (n > 0 && xdev.polygon_points[n - 1].x == p.x && xdev.polygon_points[n - 1].y == p.y) return;
  // Grows while one entry is still free: at capacity 500 the step comes at n = 499.
  if (n >= xdev.polygon_capacity - 1 && !grow()) return;
  xdev.polygon_points[n] = p;
  xdev.polygon_pen_flags[n] = pen_flag;
  xdev.polygon_count = n + 1;
}

PolygonPoint *xdev_take_polygon(int *count) {
  int n = xdev.polygon_count;
  *count = 0;
  // Asks for at least one element, so an empty polygon yields an array with count 0 and null means
  // only that memory ran out.
  auto *points =
      static_cast<PolygonPoint *>(mem_alloc_zero(sizeof(PolygonPoint) * (n > 0 ? n : 1)));
  if (points == nullptr) return nullptr;
  for (int i = 0; i < n; i++)
    points[i] = PolygonPoint{xdev.polygon_points[i].y, xdev.polygon_points[i].x};
  *count = n;
  return points;
}

int xdev_begin_polygon() {
  xdev.polygon_count = 0;
  xdev.polygon_recording = true;
  return 1;
}

int xdev_end_polygon() {
  xdev.polygon_recording = false;
  return 1;
}

/*
 * Projects handle points with MapPoint, once into a path and once against a position, so handles
 * and hits use the same projection.
 */
#include "vt/plot/element_points.h"

#include <cstdlib>

#include "vt/graphics/render_driver_base.h"

void element_points_add(VtRenderDriverBase &driver, const VtPoint3f *points, int count,
                        VtPath2i *out) {
  for (int i = 0; i < count; i++) out->AddPoint(driver.MapPoint(points[i]));
}

bool element_points_hit(VtRenderDriverBase &driver, const VtPoint3f *points, int count, int x,
                        int y, int tolerance) {
  for (int i = 0; i < count; i++) {
    const VtPoint2f at = driver.MapPoint(points[i]);
    // Truncation comes first: with a tolerance of 3, 103.9 still matches 100.
    if (std::abs(static_cast<int>(at.x) - x) <= tolerance &&
        std::abs(static_cast<int>(at.y) - y) <= tolerance) {
      return true;
    }
  }
  return false;
}

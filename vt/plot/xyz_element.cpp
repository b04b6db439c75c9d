// Drawing, handle and hit of a 3D scatter point.
#include "vt/plot/xyz_element.h"

#include "vt/graphics/render_driver_base.h"
#include "vt/plot/element_points.h"

VtMarker3dElement::VtMarker3dElement(VtChartDataSource *source, VtSeries *series, int point,
                                     float depth, float order, VtPoint3f at)
    : VtDataElement(source, series, point, depth, order), position(at) {}

void VtMarker3dElement::DrawShape(VtRenderDriverBase &driver) {
  VtSeries *owner = GetSeries();
  if (owner == nullptr) return;
  if (owner->GetGuideLines1() != 0) {
    // Sharing x and z with the point makes the line vertical. floorPosition stays 0 until
    // SetFloorPosition is called, so that call must come before drawing.
    const VtPoint3f floor(position.x, floorPosition, position.z);
    driver.DrawLine3D(floor, position, owner->GetEdgePen());
  }
  const VtMarker &marker = owner->GetPointMarker(GetPointIndex());
  // The marker is drawn after the drop line and so covers its upper end.
  if (marker.size > 0.0f) driver.DrawMarker3D(position, marker);
}

void VtMarker3dElement::AddHandles(VtRenderDriverBase &driver, int, VtPath2i *out) {
  // The helper takes an array and a count; the single position is passed as an array of one.
  element_points_add(driver, &position, 1, out);
}

bool VtMarker3dElement::HitTest(VtRenderDriverBase &driver, int x, int y, int *point,
                                int tolerance) {
  // On a miss, point is left untouched.
  if (!element_points_hit(driver, &position, 1, x, y, tolerance)) return false;
  *point = GetPointIndex();
  return true;
}

// The wedge: a bar whose cross-section is not a square of one size from
// base to top, drawn as a prism, pyramid, cylinder or cone along its axis.
#include "vt/base/status.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/graphics/transform3.h"
#include "vt/lib/numeric.h"
#include "vt/plot/bar_element.h"

namespace {

// A square's corners lie on the circle through the box's corners.
constexpr float kSquareCover = 1.414f;

}  // namespace

VtWedge3dElement::VtWedge3dElement(VtChartDataSource *source, VtSeries *owner, int point,
                                   float depth, float order, const VtBox3f &barBox, int values,
                                   int negative, int baseFace, int horizontal, int oblique)
    : VtBar3dElement(source, owner, point, depth, order, barBox, values, negative, baseFace,
                     horizontal) {
  const int sides = owner->GetBarSides();
  const VtPoint3f centre = GetCentre();
  baseCentre = centre;
  VtPoint2f radii;
  if (horizontal == 0) {
    baseCentre.y = negative != 0 ? box.max.y : box.min.y;
    axisCode = negative != 0 ? 4 : 1;
    radii = VtPoint2f(box.max.x - centre.x, box.max.z - centre.z);
    height = box.max.y - box.min.y;
  } else if (oblique != 0) {
    baseCentre.x = negative != 0 ? box.max.x : box.min.x;
    axisCode = negative != 0 ? 3 : 0;
    radii = VtPoint2f(box.max.z - centre.z, box.max.y - centre.y);
    height = box.max.x - box.min.x;
  } else {
    baseCentre.z = negative != 0 ? box.min.z : box.max.z;
    axisCode = negative != 0 ? 2 : 5;
    radii = VtPoint2f(box.max.x - centre.x, box.max.y - centre.y);
    height = box.max.z - box.min.z;
  }
  if (sides == 4) radii = VtPoint2f(radii.x * kSquareCover, radii.y * kSquareCover);
  // One side is a round bar, which has no corner to start from.
  const float start = sides >= 2 ? static_cast<float>(180 / sides) : 0.0f;
  crossSection = VtArc2f(VtSegment2f(VtPoint2f(0, 0), radii), start, 360.0f);
}

int VtWedge3dElement::GetFacetCount() const {
  const int sides = GetSeries()->GetBarSides();
  if (sides >= 2) return sides;
  const VtPoint2f radii = crossSection.second;
  return 360 / vt_auto_step_count(radii.x > radii.y ? radii.x : radii.y, 0);
}

void VtWedge3dElement::DrawShape(VtRenderDriverBase &driver) {
  VtSeries *owner = GetSeries();
  VtTransform3 axis;
  axis.SetFaceOrientation(baseCentre, axisCode);
  if (driver.PushTransform(axis, axisCode) != VT_OK) return;
  const int sides = owner->GetBarSides();
  const int point = GetPointIndex();
  driver.DrawSector(crossSection, height, owner->GetPointBrush(point), owner->GetPointPen(point),
                    owner->GetBarTaper(), 360 / GetFacetCount(), 0, 0,
                    sides >= 2 && sides <= 12 ? -1 : 0);
  driver.PopTransform();
}

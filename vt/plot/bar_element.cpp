/*
 * Draws one bar from a normalised box, as a 3D solid or a flat rectangle, and places its label,
 * markers, handles and hit areas. The constructor reduces the caller's flags to 0 or -1 and a
 * sign, which the later methods test. For a label, GetLabelFace picks a face of the box,
 * PushFaceTransform makes its plane current, ToFacePlane converts box points into that plane, and
 * the transform is popped at the end. Handles and hit tests take their points from the same
 * helper.
 */
#include "vt/plot/bar_element.h"

#include <cstdlib>

#include "vt/base/status.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/graphics/transform3.h"

namespace {

// Callers may pass corners in either order; the other methods rely on min not exceeding max.
VtBox3f normalised(VtBox3f box) {
  box.Normalize();
  return box;
}

float middle(float a, float b) { return (a + b) / 2; }

}  // namespace

// The two signs multiply: a negative bar without baseFace gets direction -1, and one with baseFace
// gets 1 again. Normalising loses which end is the base, so isNegative has to keep it.
VtBar3dElement::VtBar3dElement(VtChartDataSource *source, VtSeries *owner, int point, float depth,
                               float order, const VtBox3f &barBox, int values, int negative,
                               int baseFace, int horizontal)
    : VtDataElement(source, owner, point, depth, order),
      box(normalised(barBox)),
      valueCount(values),
      direction((negative != 0 ? -1 : 1) * (baseFace != 0 ? -1 : 1)),
      isNegative(negative != 0 ? -1 : 0),
      isHorizontal(horizontal != 0 ? -1 : 0) {}

VtPoint3f VtBar3dElement::GetCentre() const {
  return VtPoint3f(middle(box.min.x, box.max.x), middle(box.min.y, box.max.y),
                   middle(box.min.z, box.max.z));
}

void VtBar3dElement::DrawShape(VtRenderDriverBase &driver) {
  VtSeries *owner = GetSeries();
  driver.DrawBox(box, owner->GetPointBrush(GetPointIndex()), owner->GetPointPen(GetPointIndex()));
}

// An oblique view always uses the front. Otherwise the angle decides, with 45 itself on the lower
// side: an upright bar at rotation 60 is labelled on its side, at 45 on its front.
int VtBar3dElement::GetLabelFace(VtRenderDriverBase &driver) const {
  const VtViewTransform3 *view = driver.GetViewTransform();
  if (view->GetProjection() == VT_PROJECTION_OBLIQUE) return VT_BAR_FACE_FRONT;
  if (isHorizontal != 0) return view->GetElevation() > 45 ? VT_BAR_FACE_TOP : VT_BAR_FACE_SIDE;
  return view->GetRotation() > 45 ? VT_BAR_FACE_SIDE : VT_BAR_FACE_FRONT;
}

// The plane lies on the box's own face: minimum x for the side, maximum y for the top, minimum z
// otherwise. Pop only after a true result, since a failed push leaves nothing to undo.
bool VtBar3dElement::PushFaceTransform(VtRenderDriverBase &driver, int face) {
  VtTransform3 plane;
  if (face == VT_BAR_FACE_SIDE) {
    plane.SetFaceOrientation(VtPoint3f(box.min.x, 0, 0), 0);
  } else if (face == VT_BAR_FACE_TOP) {
    const int oblique =
        driver.GetViewTransform()->GetProjection() == VT_PROJECTION_OBLIQUE ? -1 : 0;
    plane.SetOrientation(VtPoint3f(0, box.max.y, 0), 2, 0, oblique);
  } else {
    plane.SetFaceOrientation(VtPoint3f(0, 0, box.min.z), face);
  }
  return driver.PushTransform(plane, face) == VT_OK;
}

void VtBar3dElement::PopFaceTransform(VtRenderDriverBase &driver) { driver.PopTransform(); }

// Drops the coordinate that the face holds constant. The point (3, 5, 2) becomes (-2, 5) on the
// side, (-2, 3) on the top and (3, 5) on the front.
VtPoint2f VtBar3dElement::ToFacePlane(VtPoint3f p, int face) {
  if (face == VT_BAR_FACE_SIDE) return VtPoint2f(-p.z, p.y);
  if (face == VT_BAR_FACE_TOP) return VtPoint2f(-p.z, p.x);
  return VtPoint2f(p.x, p.y);
}

void VtBar3dElement::DrawLabel(VtRenderDriverBase &driver, int labelMode) {
  VtSeries *owner = GetSeries();
  const int point = GetPointIndex();
  const bool hasMarker = owner->GetPointMarker(point).size > 0.0f;
  if (owner->GetPointLabelLocation(point) == 0 && !hasMarker) return;
  const int face = GetLabelFace(driver);
  if (!PushFaceTransform(driver, face)) return;
  // A negative bar grows from max towards min: with y from 2 to 8 its base is at 8 and its end at
  // 2.
  const VtPoint3f base = isNegative != 0 ? box.max : box.min;
  const VtPoint3f end = isNegative != 0 ? box.min : box.max;
  DrawPointLabel(driver, ToFacePlane(base, face), ToFacePlane(end, face), isHorizontal, point,
                 labelMode);
  // The centres of the end faces along the value direction.
  VtPoint3f endCentre = GetCentre();
  VtPoint3f baseCentre = endCentre;
  if (isHorizontal != 0) {
    endCentre.x = end.x;
    baseCentre.x = base.x;
  } else {
    endCentre.y = end.y;
    baseCentre.y = base.y;
  }
  DrawMarker(driver, point, ToFacePlane(endCentre, face));
  // A bar of two values has a data point at its base too, so that end gets a marker as well.
  if (valueCount == 2) DrawMarker(driver, point, ToFacePlane(baseCentre, face));
  PopFaceTransform(driver);
}

// Direction -1 turns order 3 into -3, which reverses the bar's place among its neighbours.
int VtBar3dElement::GetStackOrder() const { return VtDataElement::GetStackOrder() * direction; }

bool VtBar3dElement::GetBasePoint(int, VtPoint2f *out) const {
  *out = isHorizontal != 0 ? VtPoint2f(box.min.x, middle(box.min.y, box.max.y))
                           : VtPoint2f(middle(box.min.x, box.max.x), box.min.y);
  return true;
}

bool VtBar3dElement::GetTopPoint(int, VtPoint2f *out) const {
  *out = isHorizontal != 0 ? VtPoint2f(box.max.x, middle(box.min.y, box.max.y))
                           : VtPoint2f(middle(box.min.x, box.max.x), box.max.y);
  return true;
}

void VtBar3dElement::GetHandlePoints(VtRenderDriverBase &driver, bool forHandles,
                                     VtPoint3f ends[2]) const {
  const VtPoint3f centre = GetCentre();
  // Both points start at the centre, so each branch below has to move just one coordinate.
  ends[0] = ends[1] = centre;
  if (isHorizontal == 0) {
    ends[0].y = box.min.y;
    ends[1].y = box.max.y;
    return;
  }
  const int projection = driver.GetViewTransform()->GetProjection();
  if (forHandles && projection != VT_PROJECTION_OBLIQUE && projection != VT_PROJECTION_FLAT) {
    // Seen from the side, a horizontal 3D bar runs along z on the screen.
    ends[0].z = box.min.z;
    ends[1].z = box.max.z;
    return;
  }
  ends[0].x = box.min.x;
  ends[1].x = box.max.x;
}

void VtBar3dElement::AddHandles(VtRenderDriverBase &driver, int, VtPath2i *out) {
  VtPoint3f ends[2];
  GetHandlePoints(driver, true, ends);
  for (const VtPoint3f &p : ends) out->AddPoint(driver.MapPoint(p));
}

// Only the two ends respond, each within a square of the tolerance, not the bar's body. Positions
// are truncated first: an end at 10.9 counts as 10, so x = 13 hits with tolerance 3. On a miss the
// point is left untouched.
bool VtBar3dElement::HitTest(VtRenderDriverBase &driver, int x, int y, int *point, int tolerance) {
  VtPoint3f ends[2];
  GetHandlePoints(driver, false, ends);
  for (const VtPoint3f &p : ends) {
    const VtPoint2f at = driver.MapPoint(p);
    if (std::abs(static_cast<int>(at.x) - x) <= tolerance &&
        std::abs(static_cast<int>(at.y) - y) <= tolerance) {
      *point = GetPointIndex();
      return true;
    }
  }
  return false;
}

VtBar2dElement::VtBar2dElement(VtChartDataSource *source, VtSeries *owner, int point, float depth,
                               float order, const VtBox3f &barBox, int values, int negative,
                               int horizontal)
    : VtBar3dElement(source, owner, point, depth, order, barBox, values, negative, 0, horizontal) {
  labelPass = 0;
}

void VtBar2dElement::DrawShape(VtRenderDriverBase &driver) {
  VtSeries *owner = GetSeries();
  const int point = GetPointIndex();
  const VtPicture *picture = owner->GetPointPicture(point);
  // In pick mode the rectangle is drawn even when the point has a picture.
  if (picture != nullptr && driver.GetPickMode() == 0) {
    const int placement = picture->GetKind() == 2 ? 2 : (isHorizontal != 0 ? 5 : 6);
    driver.DrawPicture(picture->GetImageHandle(), placement,
                       VtRect2iFromFloat(VtRect2fFromBox(box)));
    return;
  }
  driver.DrawRectF(VtRect2fFromBox(box), owner->GetPointBrush(point), owner->GetPointPen(point));
}

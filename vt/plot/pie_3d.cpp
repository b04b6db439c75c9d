// Pies in 3D: the slab of a 3D pie drawn back to front, its slices cut at
// the back, and the ring segments of a donut.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/item_tag.h"
#include "vt/graphics/arc.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/lib/numeric.h"
#include "vt/plot/pie.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

namespace {

VtPoint2f direction(float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180.0f;
  return VtPoint2f(std::cos(a), std::sin(a));
}

// The labels' matrix: the 3D mapping to the device, then back from the
// device into the flat drawing's units, in which the labels are drawn.
VtTransform3 label_matrix(VtRenderDriverBase &driver) {
  const VtPoint2f origin = driver.TransformPoint2(VtPoint2f(0, 0));
  // The step from (0, 0) to (1, 1) gives the device units per drawing unit on each axis; an axis
  // that comes out as 0 falls back to scale 1 instead of dividing by it.
  const VtPoint2f unit = driver.TransformPoint2(VtPoint2f(1, 1)) - origin;
  VtTransform3 back;
  back.SetScale(VtPoint3f(unit.x != 0 ? 1 / unit.x : 1, unit.y != 0 ? 1 / unit.y : 1, 1));
  back.Multiply(VtTransform3().SetTranslation(VtPoint3f(-origin.x, -origin.y, 0)));
  return back;
}

}  // namespace

VtPoint2f VtPie3D::ProjectPoint(VtPoint2f point, float height, int alignment,
                                const VtTransform3 *matrix) const {
  if (matrix == nullptr) return point;
  float z = height;
  // On a slab 40 high, alignment 0x41 projects at 40, 0x21 at 20, and 1, which has no vertical
  // bits, at 0.
  if ((alignment & 0xf0) == 0) z = 0;
  if ((alignment & 0x20) != 0) z = height / 2;
  const VtPoint3f p = matrix->TransformPoint3(VtPoint3f(point.x, point.y, z));
  return VtPoint2f(p.x, p.y);
}

int VtPie3D::Layout(VtRenderDriverBase *driver, VtChartPlot *plot, const VtPieSource &source,
                    int pie) {
  // The base layout comes first because the copies are cut from its finished slices, with angles
  // set and hidden series gone. The uncut slices stay in `slices` and carry the labels, so a slice
  // cut in two still has one label.
  int status = VtPie2D::Layout(driver, plot, source, pie);
  depthSlices.RemoveAll();
  VtPosition at = nullptr;
  for (VtObject *o = slices.GetFirst(&at); o != nullptr; o = slices.GetNext(&at)) {
    if (AddDepthSlice(*static_cast<VtSlice *>(o)) != VT_OK) status = VT_NOT_DRAWN;
  }
  return status;
}

int VtPie3D::AddDepthSlice(const VtSlice &slice) {
  const float s = slice.startAngle;
  const float e = s + slice.sweepAngle;
  const bool back = (s < 90 && 90 < e) || (s < 450 && 450 < e);
  const int parts = slice.sweepAngle != 360 && back ? 2 : 1;
  VtSlice *made[2] = {};
  int status = VT_OK;
  for (int k = 0; k < parts && status == VT_OK; k++) {
    made[k] = vt_new<VtSlice>();
    status = made[k] != nullptr ? made[k]->CopyFrom(&slice) : VT_NOT_DRAWN;
    if (made[k] != nullptr) {
      made[k]->sortMode = 3;  // back to front
      made[k]->labelSize = slice.labelSize;
    }
  }
  if (status == VT_OK && parts == 2) {
    // a runs from the back on, b up to it; neither has a side at the cut.
    const float cut = s >= 90 ? 450.0f : 90.0f;
    made[0]->drawStartSide = 0;
    made[1]->drawEndSide = 0;
    made[1]->sweepAngle = cut - s;
    made[0]->sweepAngle = e - cut;
    made[0]->startAngle = cut;
  }
  // Copies pass through here after a failure too, so this function's own references are given up
  // on every path.
  for (VtSlice *slice_made : made) {
    if (slice_made == nullptr) continue;
    VtPosition at = nullptr;
    if (status == VT_OK && depthSlices.Add(slice_made, &at) != VT_OK) status = VT_NOT_DRAWN;
    slice_made->Release();  // the tree holds it
  }
  return status == VT_OK ? VT_OK : VT_NOT_DRAWN;
}

int VtPie3D::Draw(VtRenderDriverBase &driver, VtChartPlot *plot) {
  // A pick elsewhere skips the wedges: the cell taken to the device as
  // the flat plot maps it, before the slab's view.
  const bool missed =
      driver.GetPickMode() != 0 &&
      !driver.ToDeviceRect(VtRect2iFromFloat(bounds)).Contains(driver.GetPickPoint());
  VtView3 view;
  view.Set(2, 0, plot->GetView().GetElevation(), VtPoint3f(0.5f, 0.5f, 2.0f), 0);
  // The slab's height grows with the radius: radius 200 and a depth of 0.25 give 50. The wedges
  // work out the same product, so the two have to change together.
  const float h = radius * plot->GetPieDepth();
  VtBox3f box(VtPoint3f(0, 0, 0),
              VtPoint3f(bounds.max.x - bounds.min.x, bounds.max.y - bounds.min.y, h));
  VtBox3f outer = box;
  driver.SetView3D(view, bounds, 1.0f, nullptr, box, outer);
  // The slab stands on its face, its middle at the centre.
  const bool pushed = driver.PushTransform(
                          VtTransform3().SetFaceOrientation(VtPoint3f(0, h / 2, 0), 4), 4) == VT_OK;
  bool drawn = pushed;
  VtPosition at = nullptr;
  // A missed pick skips only the wedges; the view is set up all the same because the labels need
  // its matrix.
  for (VtObject *o = missed ? nullptr : depthSlices.GetFirst(&at); o != nullptr && drawn;
       o = depthSlices.GetNext(&at)) {
    const auto &slice = *static_cast<const VtSlice *>(o);
    const float out = radius * GetExplode(slice);
    const VtPoint2f d = direction(slice.midAngle);
    const bool moved =
        out != 0 &&
        driver.PushTransform(VtTransform3().SetTranslation(VtPoint3f(d.x * out, d.y * out, 0)),
                             kVtAnyFace) == VT_OK;
    VtChPointTag tag;
    tag.pointIndex = pieIndex;
    slice.series->BeginPick(driver, &tag);
    drawn = DrawWedge(driver, plot, slice);
    vt_end_item(driver, &tag);
    // Popped only when its own push succeeded, or the slab's transform would come off instead.
    if (moved) driver.PopTransform();
  }
  // Read while the slab's view and transform are still in force, whereas label_matrix asks for the
  // driver's mapping after Disable3D. A failed wedge also returns only after both are undone.
  const VtTransform3 full = driver.GetViewTransform()->GetFull();
  if (pushed) driver.PopTransform();
  driver.Disable3D(-1);
  if (!drawn) return VT_NOT_DRAWN;
  const VtTransform3 matrix = vt_transform_product(label_matrix(driver), full);
  return DrawLabels(driver, plot, VtPoint2f(0, 0), h, &matrix);
}

bool VtPie3D::DrawWedge(VtRenderDriverBase &driver, VtChartPlot *plot, const VtSlice &slice) {
  const VtArc2f wedge(VtSegment2f(VtPoint2f(0, 0), VtPoint2f(radius, radius)), slice.startAngle,
                      slice.sweepAngle);
  // The thickness is negated and held at least 0.00001 away from 0, so a plot value of 0 still
  // arrives as a negative number.
  return driver.DrawSector(
             wedge, radius * plot->GetPieDepth(), slice.series->GetPointBrush(pieIndex),
             slice.series->GetPointPen(pieIndex), -std::max(0.00001f, plot->GetPieThickness()), 0,
             slice.drawStartSide, slice.drawEndSide, 0) != 0;
}

int vt_donut_cross_section(float radius, float holeSize, float depth, int segments, VtPath2f *out) {
  const bool smooth = 1 < segments && segments < 13;
  // The limits leave the ring some width and keep its inner edge off the axis it is revolved
  // around.
  const float hole = std::clamp(holeSize, 0.001f, 0.999f);
  const float inner = radius * hole;
  if (segments == 4) {
    // Radius 100, hole size 0.5 and depth 40 give the corners (50, -40), (50, 0), (100, 0) and
    // (100, -40).
    int status = out->Start(VtPathVertex(VtPoint2f(inner, -depth)), 4);
    for (const VtPoint2f p : {VtPoint2f(inner, 0), VtPoint2f(radius, 0), VtPoint2f(radius, -depth)})
      if (status == VT_OK) status = out->AddVertex(VtPathVertex(p));
    return status;
  }
  // An ellipse inscribed in the rectangle.
  const VtPoint2f m((inner + radius) / 2, -depth / 2);
  // For the same numbers the ellipse has its middle at (75, -20) and half-axes of 25 and 20.
  const VtPoint2f a((radius - inner) / 2, depth / 2);
  int n = segments;
  if (holeSize >= 0.999f) {
    n = 2;
  } else if (n < 2) {
    n = 360 / std::max(1, vt_auto_step_count(std::max(a.x, a.y), 0));
  }
  const float step = 360.0f / static_cast<float>(n);
  int status = VT_OK;
  for (int k = 0; k < n && status == VT_OK; k++) {
    // The half step puts an upright edge, not a corner, at the rim: six sides start at 30 degrees
    // and go on clockwise to -30 and -90.
    const VtPoint2f d = direction(360 - (static_cast<float>(k) - 0.5f) * step);
    const VtPathVertex v(VtPoint2f(m.x + a.x * d.x, m.y + a.y * d.y), smooth ? 1 : 0);
    status = k == 0 ? out->Start(v, static_cast<uint32_t>(n)) : out->AddVertex(v);
  }
  return status;
}

bool VtDonut::DrawWedge(VtRenderDriverBase &driver, VtChartPlot *plot, const VtSlice &slice) {
  VtPath2f section;
  // The section depends on the radius and the plot alone, so the slices of a pie share one shape;
  // a slice adds its angles, brush, pen and end sides.
  if (vt_donut_cross_section(radius, plot->GetDonutHoleSize(), radius * plot->GetPieDepth(),
                             plot->GetDonutSegments(), &section) != VT_OK)
    return false;
  return driver.DrawRevolvedSector(
             section, slice.series->GetPointBrush(pieIndex), slice.series->GetPointPen(pieIndex),
             slice.startAngle, slice.sweepAngle, 0, slice.drawStartSide, slice.drawEndSide) != 0;
}

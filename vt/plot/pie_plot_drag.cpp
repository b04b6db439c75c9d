// What the pie painters do under the mouse: a slice's handles and their
// hit test, a slice dragged out of its pie, and 3D pies tilted.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/chart/selection_item.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/render_driver.h"
#include "vt/plot/pie_plot.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/window/selection.h"

namespace {

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

VtPoint2f direction(float degrees) {
  return VtPoint2f(std::cos(radians(degrees)), std::sin(radians(degrees)));
}

VtPoint2f centre_of(const VtRect2f &r) {
  return VtPoint2f((r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2);
}

// Exclusive-or on the display while it lives, the mode before restored.
class XorScope {
 public:
  // Drawing the same shape twice in exclusive-or restores the pixels, which is how feedback is
  // removed. With a null display the scope does nothing.
  explicit XorScope(VtDisplayDriver *display)
      : display(display), saved(display != nullptr ? display->GetXorMode() : 0) {
    if (display != nullptr) display->SetXorMode(kVtXorMode);
  }
  // A copy would restore the saved mode a second time, possibly in the middle of other drawing.
  XorScope(const XorScope &) = delete;
  XorScope &operator=(const XorScope &) = delete;
  ~XorScope() {
    if (display != nullptr) display->SetXorMode(saved);
  }

 private:
  VtDisplayDriver *display;
  int saved;
};

}  // namespace

float VtPie2dPlot::GetVerticalScale(const VtChartPlot *) const { return 1.0f; }

float VtPie2dPlot::GetDepthOffset(const VtChartPlot *, float) const { return 0.0f; }

// Seen from straight above, at 90 degrees, the factor is 1 and the pie is a full circle; at 30
// degrees it is 0.5, an ellipse half as high as wide; at 0 it shrinks to a line.
float VtPie3dPlot::GetVerticalScale(const VtChartPlot *target) const {
  return std::sin(radians(target->GetView().GetElevation()));
}

// For a pie depth of 0.2, an elevation of 60 degrees and a radius of 1000 the top face rises by
// 0.2 * 0.5 * 1000 / 2 = 50. At 90 degrees the cosine is about 0 and the face stays at the centre.
float VtPie3dPlot::GetDepthOffset(const VtChartPlot *target, float radius) const {
  return target->GetPieDepth() * std::cos(radians(target->GetView().GetElevation())) * radius / 2;
}

VtArc2f VtPie2dPlot::ComputeSliceGeometry(const VtChartPlot *target, const VtSlice &slice,
                                          float explosion, int pie) const {
  const float scale = GetVerticalScale(target);
  VtPoint2f radii = pies.GetPieRadius(pie);
  // Only the vertical radius is squeezed. The x radius stays the true one, and both the depth
  // offset and the explosion distance below are computed from it.
  radii.y *= scale;
  VtPoint2f centre = centre_of(pies.GetPieBounds(pie, 0));
  centre.y += GetDepthOffset(target, radii.x);
  const VtPoint2f d = direction(slice.midAngle);
  const float out = explosion * radii.x;
  // The shift is squeezed vertically like the pie itself. With radius 1000, scale 0.5, a middle
  // angle of 90 and an explosion of 0.2, the centre moves up by 200 * 0.5 = 100.
  centre = centre + VtPoint2f(d.x * out, d.y * out * scale);
  return VtArc2f(VtSegment2f(centre, radii), slice.startAngle, slice.sweepAngle);
}

// Reverses the shift made in ComputeSliceGeometry by projecting the drag on the slice's middle
// direction; movement across that direction has no effect. With scale 0.5, radius 1000, middle
// angle 90 and a stored explosion of 0.1, a drag of (300, 100) becomes (300, 200), which is 200
// along the middle, so the result is 0.2 + 0.1 = 0.3.
float VtPie2dPlot::ExplosionFromDrag(const VtChartPlot *target, const VtSlice &slice, int pie,
                                     VtPoint2f drag) const {
  const float scale = GetVerticalScale(target);
  // At zero elevation the scale is 0, so the vertical drag is left undivided.
  if (scale != 0) drag.y /= scale;
  const VtPoint2f d = direction(slice.midAngle);
  const float along = drag.x * d.x + drag.y * d.y;
  const float radius = pies.GetPieRadius(pie).x;
  // Explosions are stored per data row, so the pie's position is translated before the lookup.
  const float now = slice.series->GetPointOffset(pies.GetPieIndexAt(pie));
  const float explosion = (radius != 0 ? along / radius : 0) + now;
  // Dragging inward past the centre stops at 0, and a slice never leaves by more than one radius.
  return std::clamp(explosion, 0.0f, 1.0f);
}

void VtPie2dPlot::CollectHandles(VtRenderDriverBase &driver, VtSeries *series, int point,
                                 VtPath2i *path) const {
  const int first = point < 0 ? 0 : point;
  const int last = point < 0 ? GetPieCount() - 1 : point;
  // Here point is a position in the pie set. With no pies laid out and a negative point, last is
  // -1 and the loop adds nothing.
  for (int i = first; i <= last; i++) {
    const VtSlice *slice = pies.FindSlice(series, i);
    if (slice == nullptr) continue;
    // The stored explosion is applied, so the handles follow a slice that has already been pulled
    // out.
    const float explosion = series->GetPointOffset(pies.GetPieIndexAt(i));
    const VtArc2f arc = ComputeSliceGeometry(plot, *slice, explosion, i);
    // A slice starting at 30 degrees with a sweep of 60 has its rim ends at 30 and 90.
    const float angles[3] = {arc.start, arc.start + arc.sweep, slice->midAngle};
    path->AddPoint(driver.TransformPoint2(arc.first));
    for (const float angle : angles) path->AddPoint(driver.TransformPoint2(arc.PointAt(angle)));
  }
}

void VtPie2dPlot::AddSeriesHandles(VtPath2i *path, VtChart *owner, VtSeries *series, int point,
                                   int) {
  VtRenderDriverBase *driver = owner != nullptr ? owner->GetRenderDriver() : nullptr;
  if (driver == nullptr || series == nullptr || plot == nullptr) return;
  CollectHandles(*driver, series, point, path);
}

// Pies are tested in layout order and the first hit wins. The test area is a square: with
// tolerance 3, a handle at (100, 100) is hit from (103, 97) but not from (104, 100). The result is
// the pie's data row, and pointIndex is left untouched on a miss.
int VtPie2dPlot::FindElementItem(VtRenderDriverBase &driver, VtChart *, VtSeries *series,
                                 VtPoint2i point, int *pointIndex, int tolerance) {
  if (series == nullptr || plot == nullptr) return 0;
  for (int i = 0; i < GetPieCount(); i++) {
    VtPath2i handles;
    CollectHandles(driver, series, i, &handles);
    for (uint32_t k = 0; k < handles.GetCount(); k++) {
      const VtPoint2f h = handles.GetPoint(k);
      if (std::abs(h.x - static_cast<float>(point.x)) <= static_cast<float>(tolerance) &&
          std::abs(h.y - static_cast<float>(point.y)) <= static_cast<float>(tolerance)) {
        *pointIndex = pies.GetPieIndexAt(i);
        return 1;
      }
    }
  }
  return 0;
}

// Stores nothing, so the same delta gives the same arc again and a second call takes the first one
// away.
int VtPie2dPlot::DrawPointFeedback(VtChartPlot *target, VtDisplayDriver *display,
                                   VtRenderDriverBase *driver, VtSeries *series, int point,
                                   VtPoint2f delta) {
  const VtSlice *slice = pies.FindSlice(series, point);
  if (slice == nullptr || driver == nullptr) return 0;
  const float explosion = ExplosionFromDrag(target, *slice, point, delta);
  const VtArc2f arc = ComputeSliceGeometry(target, *slice, explosion, point);
  XorScope xorMode(display);
  // The arc's centre and radii already include the tilt, so it is drawn as a flat shape.
  driver->Disable3D(-1);
  driver->DrawArc(arc, 2, VtBrush(), VtSelection::GetHandlePen());
  return -1;
}

int VtPie2dPlot::MovePoint(VtChartPlot *target, VtSeries *series, int point, VtPoint2f delta) {
  // When the plot shows a single pie, the set ignores the index, so a data row passed as point
  // still finds that pie.
  const VtSlice *slice = pies.FindSlice(series, point);
  if (slice == nullptr) return 0;
  // The new value is worked out from the old offset before it is overwritten, so delta has to be
  // the whole drag since the last store.
  series->SetPointOffset(point, ExplosionFromDrag(target, *slice, point, delta));
  return -1;
}

void VtPie3dPlot::DrawTopFaces(VtChartPlot *target, VtDisplayDriver *display,
                               VtRenderDriverBase *driver) const {
  if (driver == nullptr) return;
  const float scale = GetVerticalScale(target);
  XorScope xorMode(display);
  driver->Disable3D(-1);
  for (int i = 0; i < GetPieCount(); i++) {
    const float radius = GetPieSet().GetPieRadius(i).x;
    VtPoint2f centre = centre_of(GetPieSet().GetPieBounds(i, 0));
    centre.y += GetDepthOffset(target, radius);
    // Outlines are whole ellipses around the unexploded centre; pulled-out slices don't show in
    // them.
    const VtArc2f top(VtSegment2f(centre, VtPoint2f(radius, radius * scale)), 0, 360);
    driver->DrawArc(top, 1, VtBrush(), VtSelection::GetHandlePen());
  }
}

void VtPie3dPlot::DrawRotationFeedback(VtChartPlot *target, VtDisplayDriver *display,
                                       VtRenderDriverBase *driver, float, float elevation, float) {
  // The elevation is set before drawing because scale and depth offset are read from the view. The
  // previous outlines must be erased before this call: afterwards their elevation is gone and they
  // can't be redrawn in the same place.
  target->GetView().SetElevationValue(elevation);
  DrawTopFaces(target, display, driver);
}

void VtPie3dPlot::EraseRotationFeedback(VtChartPlot *target, VtDisplayDriver *display,
                                        VtRenderDriverBase *driver, float) {
  DrawTopFaces(target, display, driver);
}

void VtPie3dPlot::SetViewAngles(VtWindow *window, float, float elevation) {
  auto *owner = static_cast<VtChart *>(vt_cast_check(window, &VtChart::classInfo));
  // The elevation is set on the chart here, whereas the feedback above changes only the plot's
  // view. If the cast gives null, nothing happens.
  if (owner != nullptr) owner->SetElevation(elevation);
}

/*
 * Fits the XY painter to a circle by working around its steps: polar settings and the folded
 * radius scale go into the axes before the base runs, and the cross axes are cleared after it. The
 * two axis painters are tied crosswise, the angle painter being built on the Y axis and the radius
 * painter being handed the X axis. Backdrop and handles share one radius, the Y axis's length,
 * around the origin. The radar painter inherits this and replaces the axis painters and one change
 * code.
 */
#include "vt/plot/polar_painter.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/polar_axis.h"
#include "vt/chart/radar_axis.h"
#include "vt/chart/scale_interval.h"
#include "vt/graphics/arc.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/plot.h"

VT_CONCRETE(VtPolar2dPlot)
VT_CONCRETE(VtRadar2dPlot)

namespace {

// A radius axis painter over the angle axis, on the Y axis's scale type.
template <typename Painter>
VtAxisPainter *radius_painter(VtChartPlot *plot) {
  // A null painter skips the angle axis and goes back to the caller as null.
  auto *made = static_cast<Painter *>(VtChartPlotPainter::ScaledPainter<Painter>(plot->GetYAxis()));
  if (made != nullptr) made->SetAngleAxis(plot->GetXAxis());
  return made;
}

float radius_of(const VtChartPlot *plot) {
  const VtAxis *y = plot->GetYAxis();
  // Without a Y axis the circle shrinks to the origin instead of failing.
  return y != nullptr ? y->GetLength() : 0.0f;
}

}  // namespace

VtAxisPlacement *VtPolar2dPlot::CreateAxisPlacement(int, VtBox3f *margins, VtBox3f *cube,
                                                    VtBox3f *frame, VtBox3f *spare) {
  // The constructor takes the boxes in the reverse of this method's order; all four have one type,
  // so the compiler would not notice a swap.
  return vt_new<VtPolarAxisPlacement>(spare, frame, cube, margins);
}

VtAxisPainter *VtPolar2dPlot::CreateXAxisPainter(VtChartPlot *plot) {
  return WithInterval(vt_new<VtPolarAxis>(plot->GetYAxis()), vt_new<VtScaleInterval>());
}

VtAxisPainter *VtPolar2dPlot::CreateYAxisPainter(VtChartPlot *plot) {
  return radius_painter<VtValuePolarAxis>(plot);
}

VtAxisPainter *VtRadar2dPlot::CreateXAxisPainter(VtChartPlot *plot) {
  return WithInterval(vt_new<VtRadarAxis>(plot->GetYAxis()), vt_new<VtScaleInterval>());
}

VtAxisPainter *VtRadar2dPlot::CreateYAxisPainter(VtChartPlot *plot) {
  return radius_painter<VtValueRadarAxis>(plot);
}

int VtPolar2dPlot::ConfigurePlot(VtChartPlot *plot) {
  VtAxis *angle = plot->GetXAxis();
  if (angle != nullptr) {
    angle->SetPolarStartAngle(plot->GetStartAngle());
    angle->SetPolarClockwise(plot->GetClockwise());
    angle->SetPolarAngleUnits(plot->GetAngleUnits());
  }
  VtAxis *radius = plot->GetYAxis();
  if (radius != nullptr) radius->SetPolarAxisAngle(plot->GetRadialAxisAngle());
  return VtXYPlot::ConfigurePlot(plot);
}

int VtPolar2dPlot::LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                             VtChartPlot *plot, int pass, const VtBox3f &in, VtBox3f *out,
                             int flags) {
  const int status = VtXYPlot::LayoutBox(driver, content, chart, plot, pass, in, out, flags);
  // Done after the base call, so a crossing left by the base does not survive, and done whatever
  // status it returned.
  for (VtAxis *axis : {plot->GetXAxis(), plot->GetYAxis()}) {
    if (axis != nullptr) axis->SetCrossAxis(nullptr);
  }
  return status;
}

void VtPolar2dPlot::FoldRadius(VtAxis *radius) {
  if (radius == nullptr) return;
  const double minimum = radius->GetMinimum();
  // Written as a negation so that a NaN minimum also leaves the scale alone. Data from -8 to 5
  // becomes 0 to 8, while -3 to 10 becomes 0 to 10.
  if (!(minimum < 0)) return;
  if (radius->GetMaximum() < -minimum) radius->SetComputedMaximum(-minimum);
  radius->SetComputedMinimum(0);
}

int VtPolar2dPlot::LayoutPlot(VtRenderDriverBase &driver, const VtRect2f &content,
                              VtChartPlot *plot, VtChart *chart) {
  // The data's range is known here; the axes take their steps from it
  // in the layout.
  FoldRadius(plot->GetYAxis());
  return VtXYPlot::LayoutPlot(driver, content, plot, chart);
}

void VtPolar2dPlot::DrawBackdrop(VtRenderDriverBase &driver, const VtRect2f &, VtChartPlot *plot) {
  const float r = radius_of(plot);
  // A named local, so it lives until the function returns and spans the ellipse call.
  VtPlotAreaDrawing area(driver, plot);
  driver.DrawEllipse(VtSegment2f(VtPoint2f(0, 0), VtPoint2f(r, r)), plot->GetWallBrush(),
                     plot->GetWallPen());
}

void VtPolar2dPlot::AddInnerHandles(VtRenderDriverBase *driver, VtChartPlot *plot, VtPath2i *path) {
  if (driver == nullptr) return;
  const float r = radius_of(plot);
  const VtPoint3f extremes[4] = {VtPoint3f(0, r, 0), VtPoint3f(0, -r, 0), VtPoint3f(r, 0, 0),
                                 VtPoint3f(-r, 0, 0)};
  for (const VtPoint3f &p : extremes) path->AddPoint(driver->ProjectPoint3(p));
}

int VtPolar2dPlot::TranslateChange(int code) const {
  switch (code) {
    case VT_PLOT_CLOCKWISE_CHANGED:
    case VT_PLOT_START_ANGLE_CHANGED:
    case VT_PLOT_ANGLE_UNITS_CHANGED:
      return 2;
    case VT_PLOT_RADIAL_ANGLE_CHANGED:
      return 1;
    default:
      return 0;
  }
}

int VtRadar2dPlot::TranslateChange(int code) const {
  // The radial angle is filtered out before delegating, so the other polar codes still answer 2.
  return code == VT_PLOT_RADIAL_ANGLE_CHANGED ? 0 : VtPolar2dPlot::TranslateChange(code);
}

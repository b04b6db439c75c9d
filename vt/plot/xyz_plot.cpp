/*
 * Lays out and scales the 3D scatter and XYZ plots. Layout first gives the model box its ratio
 * shape, and under equal scaling the fit replaces that with one shaped by the data ranges before
 * the base class fits it. DataToPoint carries a datum through the axes one at a time. The XYZ plot
 * adds one piece of shared state, the crossing point: ConfigurePlot zeroes it, FitBox sets it from
 * the axes, and the axis placement is handed its address.
 */
#include "vt/plot/xyz_plot.h"

#include <algorithm>

#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/value_axis.h"
#include "vt/plot/plot.h"

VT_CONCRETE(VtScatter3dPlot)
VT_CONCRETE(VtXYZ3dPlot)

namespace {

int z_direction(const VtChartPlot *plot) {
  const VtAxis *z = plot->GetZAxis();
  // Without a Z axis, direction 2 is used, so ShapedBox still has a direction to work with.
  return z != nullptr ? z->GetDirection() : 2;
}

double range_of(const VtAxis *axis) {
  return axis != nullptr ? axis->GetMaximum() - axis->GetMinimum() : 0;
}

}  // namespace

VtAxisPainter *VtScatter3dPlot::CreateXAxisPainter(VtChartPlot *plot) {
  return ScaledPainter<VtValueAxis>(plot->GetXAxis());
}

VtAxisPainter *VtScatter3dPlot::CreateZAxisPainter(VtChartPlot *plot) {
  return ScaledPainter<VtValueAxis>(plot->GetZAxis());
}

int VtScatter3dPlot::UsesEqualScaling(const VtChartPlot *plot) const {
  return plot->GetScatterOption();
}

VtBox3f VtScatter3dPlot::ShapedBox(int zDirection, float width, float height, float depth) {
  VtBox3f box(VtPoint3f(0, 0, 0), VtPoint3f(0, 0, 0));
  float *w = nullptr;
  float *h = nullptr;
  float *d = nullptr;
  // The pointers lead into box.max, so the writes below set the box itself; which component counts
  // as width, height or depth follows the Z axis's direction. The minimum stays at the origin.
  GetExtentComponents(&box.max, zDirection, &w, &h, &d);
  *w = width;
  *h = height;
  *d = depth;
  return box;
}

int VtScatter3dPlot::LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                               VtChartPlot *plot, int pass, const VtBox3f &in, VtBox3f *out,
                               int flags) {
  const int status =
      VtXLabeled3dPlot::LayoutBox(driver, content, chart, plot, pass, in, out, flags);
  // Under equal scaling the fit sets the box from the ranges.
  if (UsesEqualScaling(plot) == 0) {
    *out = ShapedBox(z_direction(plot), plot->GetWidthRatio(), 1.0f, plot->GetDepthRatio());
  }
  return status;
}

int VtScatter3dPlot::FitBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
                            const VtBox3f &insets, VtBox3f *box, VtBox3f *out,
                            const VtBox3f &available) {
  VtBox3f model = available;
  if (UsesEqualScaling(plot) != 0) {
    const double dx = range_of(plot->GetXAxis());
    const double dy = range_of(plot->GetYAxis());
    const double dz = range_of(plot->GetZAxis());
    // Dividing by the largest range keeps the proportions and makes the longest side 1: ranges of
    // 10, 5 and 20 give 0.5, 0.25 and 1. A missing axis counts as range 0 and so gets a side of 0.
    const double m = std::max({dx, dy, dz});
    // The scales keep their maximum above their minimum; ranges of no
    // size keep the ratio box.
    if (m > 0) {
      model = ShapedBox(z_direction(plot), static_cast<float>(dx / m), static_cast<float>(dy / m),
                        static_cast<float>(dz / m));
    }
  }
  return VtXLabeled3dPlot::FitBox(driver, content, plot, insets, box, out, model);
}

int VtScatter3dPlot::DataToPoint(VtChartPlot *plot, double x, double y, double z, VtPoint3f *out) {
  const VtAxis *axes[3] = {plot->GetXAxis(), plot->GetYAxis(), plot->GetZAxis()};
  const double data[3] = {x, y, z};
  // Each pass feeds the point so far back in and changes one axis's component, so the three
  // results add up in *out. A missing axis leaves the caller's component as it was, so *out must
  // hold a value beforehand.
  for (int i = 0; i < 3; i++) {
    if (axes[i] != nullptr)
      *out = axes[i]->PositionToPoint(axes[i]->PointToPosition(&data[i]), *out);
  }
  return VT_OK;
}

VtAxisPlacement *VtXYZ3dPlot::CreateAxisPlacement(int, VtBox3f *margins, VtBox3f *cube,
                                                  VtBox3f *frame, VtBox3f *spare) {
  return vt_new<VtXYZAxisPlacement>(spare, frame, cube, margins, &crossing);
}

VtAxisPainter *VtXYZ3dPlot::CreateXAxisPainter(VtChartPlot *plot) {
  return ScaledPainter<VtXYZAxis>(plot->GetXAxis());
}

VtAxisPainter *VtXYZ3dPlot::CreateYAxisPainter(VtChartPlot *plot) {
  return ScaledPainter<VtXYZAxis>(plot->GetYAxis());
}

VtAxisPainter *VtXYZ3dPlot::CreateZAxisPainter(VtChartPlot *plot) {
  return ScaledPainter<VtXYZAxis>(plot->GetZAxis());
}

int VtXYZ3dPlot::ConfigurePlot(VtChartPlot *plot) {
  const int status = VtScatter3dPlot::ConfigurePlot(plot);
  crossing = VtPoint3f(0, 0, 0);
  return status;
}

int VtXYZ3dPlot::LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                           VtChartPlot *plot, int pass, const VtBox3f &in, VtBox3f *out,
                           int flags) {
  const int status = VtScatter3dPlot::LayoutBox(driver, content, chart, plot, pass, in, out, flags);
  // This runs after the base layout so that a partner set there does not survive it.
  for (VtAxis *axis : {plot->GetXAxis(), plot->GetYAxis(), plot->GetZAxis()}) {
    if (axis != nullptr) axis->SetCrossAxis(nullptr);
  }
  return status;
}

int VtXYZ3dPlot::FitBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
                        const VtBox3f &insets, VtBox3f *box, VtBox3f *out,
                        const VtBox3f &available) {
  const int fit = VtScatter3dPlot::FitBox(driver, content, plot, insets, box, out, available);
  for (const VtAxis *axis : {plot->GetXAxis(), plot->GetYAxis(), plot->GetZAxis()}) {
    if (axis == nullptr) continue;
    // A crossing outside the data never puts an axis outside the box.
    const double low = std::min(axis->GetMinimum(), axis->GetMaximum());
    // The ends are sorted because std::clamp needs low <= high. On a range of 0 to 10, a crossing
    // at -5 becomes 0 and one at 25 becomes 10.
    const double high = std::max(axis->GetMinimum(), axis->GetMaximum());
    const double at = std::clamp(axis->GetCrossesAt(), low, high);
    crossing = axis->PositionToPoint(axis->PointToPosition(&at), crossing);
  }
  return fit;
}

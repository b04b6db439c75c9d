/*
 * Fits and paints the flat XY plot and maps data values to positions through its two axes. FitBox
 * starts from the base painter's fit; when the plot's scatter option is nonzero it turns the two
 * axis ranges into a shape with EqualScaledBox and cuts the box to it with ShrinkToShape. The
 * ranges are read at that moment, so the axes need their final minimum and maximum beforehand. The
 * resulting box is left in frameBox.
 */
#include "vt/plot/xy_plot.h"

#include <algorithm>

#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/value_axis.h"
#include "vt/plot/plot.h"

VT_CONCRETE(VtXYPlot)

namespace {

// The axis's range; 0 without the axis.
double range_of(const VtAxis *axis) {
  return axis != nullptr ? axis->GetMaximum() - axis->GetMinimum() : 0;
}

}  // namespace

VtAxisPainter *VtXYPlot::CreateXAxisPainter(VtChartPlot *plot) {
  return ScaledPainter<VtXYAxis>(plot->GetXAxis());
}

VtAxisPainter *VtXYPlot::CreateYAxisPainter(VtChartPlot *plot) {
  return ScaledPainter<VtXYAxis>(plot->GetYAxis());
}

int VtXYPlot::UsesEqualScaling(const VtChartPlot *plot) const { return plot->GetScatterOption(); }

VtBox3f VtXYPlot::EqualScaledBox(double dx, double dy) {
  const double m = std::max(dx, dy);
  // The scales keep their maximum above their minimum; an empty range
  // still gets a square.
  if (!(m > 0)) return VtBox3f(VtPoint3f(0, 0, 0), VtPoint3f(1, 1, 1));
  // Ranges of 10 by 5 give a box of 1 by 0.5. If just one range is 0 that side comes out 0, and
  // ShrinkToShape then returns its box unchanged.
  return VtBox3f(VtPoint3f(0, 0, 0),
                 VtPoint3f(static_cast<float>(dx / m), static_cast<float>(dy / m), 1.0f));
}

VtBox3f VtXYPlot::ShrinkToShape(const VtBox3f &box, const VtBox3f &shape) {
  const VtPoint3f size = box.max - box.min;
  const VtPoint3f want = shape.max - shape.min;
  if (!(want.x > 0) || !(want.y > 0) || !(size.x > 0) || !(size.y > 0)) return box;
  // The smaller ratio is the largest scale at which both sides fit. A 200 by 100 box with a 1 by 1
  // shape gives scale 100 and room 50 across and 0 up, so a centred 100 by 100 box remains. The z
  // room is 0, which keeps the depth.
  const float scale = std::min(size.x / want.x, size.y / want.y);
  const VtPoint3f room((size.x - want.x * scale) / 2, (size.y - want.y * scale) / 2, 0);
  VtBox3f out = box;
  out.min = box.min + room;
  out.max = box.max - room;
  return out;
}

int VtXYPlot::FitBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
                     const VtBox3f &insets, VtBox3f *box, VtBox3f *out, const VtBox3f &available) {
  const int fit = VtChartPlotPainter::FitBox(driver, content, plot, insets, box, out, available);
  if (UsesEqualScaling(plot) != 0) {
    *box =
        ShrinkToShape(*box, EqualScaledBox(range_of(plot->GetXAxis()), range_of(plot->GetYAxis())));
    *out = *box;
  }
  // Stored after the scaling step, so that frameBox holds the narrowed box and not the base's fit.
  frameBox = *box;
  return fit;
}

void VtXYPlot::DrawBackdrop(VtRenderDriverBase &driver, const VtRect2f &, VtChartPlot *plot) {
  FillPlotArea(driver, plot);
}

void VtXYPlot::AddInnerHandles(VtRenderDriverBase *driver, VtChartPlot *plot, VtPath2i *path) {
  AddYAxisOutline(driver, plot, path);
}

int VtXYPlot::DataToPoint(VtChartPlot *plot, double x, double y, double, VtPoint3f *out) {
  // A missing axis leaves its coordinate in out as the caller set it, and the status is still
  // VT_OK.
  if (const VtAxis *axis = plot->GetXAxis()) out->x = axis->PointToPosition(&x);
  if (const VtAxis *axis = plot->GetYAxis()) out->y = axis->PointToPosition(&y);
  return VT_OK;
}

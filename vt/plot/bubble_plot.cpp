/*
 * Widens the scales of an XY plot to make room for its bubbles. LayoutBox has to come first, since
 * it stores the axis extremes from which FitBox, after the base's fit, computes the wider ones.
 * PrepareData restarts the bubble scale before the data is gone through.
 */
#include "vt/plot/bubble_plot.h"

#include <algorithm>

#include "vt/chart/axis.h"
#include "vt/plot/plot.h"

VT_CONCRETE(VtBubble2dPlot)

int VtBubble2dPlot::LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                              VtChartPlot *plot, int pass, const VtBox3f &in, VtBox3f *out,
                              int flags) {
  if (const VtAxis *x = plot->GetXAxis()) {
    xMax = x->GetMaximum();
    xMin = x->GetMinimum();
  }
  if (const VtAxis *y = plot->GetYAxis()) {
    yMax = y->GetMaximum();
    yMin = y->GetMinimum();
  }
  return VtXYPlot::LayoutBox(driver, content, chart, plot, pass, in, out, flags);
}

float VtBubble2dPlot::GetPad(const VtBox3f &box, float ratio) {
  const float side = std::min(box.max.x - box.min.x, box.max.y - box.min.y);
  // A box of 300 by 200 at ratio 0.25 gives a pad of 50; no ratio gives more than 100, half the
  // shorter side.
  return side * std::clamp(ratio, 0.0f, 0.5f);
}

void VtBubble2dPlot::WidenAxis(VtAxis *axis, float pad, float high, float low, double maximum,
                               double minimum) {
  // A box of no extent has no room to share out.
  if (axis == nullptr || axis->IsFixedScaleEffective() != 0 || !(high - low != 0)) return;
  // A scale of 0 to 100 over 200 box units with a pad of 20 gives d = 10.5, so -10.5 to 110.5.
  // Starting from the stored extremes, not the axis's present ones, keeps a repeated fit from
  // widening twice.
  const double d = (maximum - minimum) * pad / (high - low) + 0.5;
  axis->SetComputedMaximum(maximum + d);
  axis->SetComputedMinimum(minimum - d);
  axis->ApplyIncludeZero();
}

int VtBubble2dPlot::FitBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
                           const VtBox3f &insets, VtBox3f *box, VtBox3f *out,
                           const VtBox3f &available) {
  const int status = VtXYPlot::FitBox(driver, content, plot, insets, box, out, available);
  const float pad = GetPad(*box, plot->GetBubbleSizeRatio());
  WidenAxis(plot->GetXAxis(), pad, box->max.x, box->min.x, xMax, xMin);
  WidenAxis(plot->GetYAxis(), pad, box->max.y, box->min.y, yMax, yMin);
  return status;
}

int VtBubble2dPlot::PrepareData(VtChart *chart, VtChartPlot *plot, VtChartDataSource *source,
                                VtCollection *series) {
  // ComputeSeries only raises the scale, so a larger one left from earlier data would make the new
  // bubbles too small.
  plot->SetBubbleScale(0);
  return VtXYPlot::PrepareData(chart, plot, source, series);
}

// The bubble drawing method: three columns a point (X, Y and the bubble's
// size). The scale pass feeds X and Y to their axes and raises the plot's
// bubble scale to the largest absolute size; the layout makes one bubble
// element a point, sized against that scale.
#ifndef VORLA_VT_PLOT_BUBBLE_METHOD_H
#define VORLA_VT_PLOT_BUBBLE_METHOD_H

#include "vt/plot/chart_method.h"

class VtBubble2dMethod : public VtChartMethod {
  VT_CLASS(VtBubble2dMethod)

 public:
  VtBubble2dMethod() { columnCount = 3; }

  int GetMethodId() const override { return 15; }
  bool HasXValues() const override { return true; }
  // X and Y into their axes' scales; the plot's bubble scale raised. 0.
  int ComputeSeries(VtChartPlot *plot, VtSeries *series, VtChartDataSource *source,
                    int absolute) override;
  void LayoutSeries(VtRenderDriverBase *driver, VtChartPlot *plot, VtChart *chart, VtSeries *series,
                    int absolute) override;
};

// The radius of a bubble of `size` in a plot whose largest absolute size
// is `scale`: a share of the shorter axis `length` by `ratio`, the area
// following the size unless `sizeByWidth`. 0 when no size was above 0.
float bubble_radius(double size, double scale, float length, float ratio, int sizeByWidth);

#endif

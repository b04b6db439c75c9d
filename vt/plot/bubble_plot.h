// The plot painter of 2D bubble charts: an XY chart that keeps room at
// the plot's edges for its bubbles. After the fit it widens the X and Y
// scales by the largest bubble's size, so that a bubble centred on an
// extreme value stays inside the axes.
#ifndef VORLA_VT_PLOT_BUBBLE_PLOT_H
#define VORLA_VT_PLOT_BUBBLE_PLOT_H

#include "vt/plot/xy_plot.h"

class VtAxis;

class VtBubble2dPlot : public VtXYPlot {
  VT_CLASS(VtBubble2dPlot)

 public:
  VtBubble2dPlot() = default;

  // Remembers the X and Y axes' extremes, then the base layout.
  int LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                VtChartPlot *plot, int pass, const VtBox3f &in, VtBox3f *out, int flags) override;
  // The XY fit, then both scales widened by the pad; the fit's answer.
  int FitBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
             const VtBox3f &insets, VtBox3f *box, VtBox3f *out, const VtBox3f &available) override;
  // The plot's bubble scale emptied for the bubble method to raise.
  int PrepareData(VtChart *chart, VtChartPlot *plot, VtChartDataSource *source,
                  VtCollection *series) override;
  // The bubble size ratio (11) and code 10 lay the chart out again (2).
  int TranslateChange(int code) const override { return code == 10 || code == 11 ? 2 : 0; }

  // The pad of the largest bubble: the box's shorter side times the
  // ratio, taken within 0..0.5.
  static float GetPad(const VtBox3f &box, float ratio);
  // The axis's computed scale widened so that `pad` box units fit past
  // `maximum` and `minimum` over `high` - `low` box units; a fixed scale
  // or an empty box stays.
  static void WidenAxis(VtAxis *axis, float pad, float high, float low, double maximum,
                        double minimum);

 private:
  double xMax = 0;
  double xMin = 0;
  double yMax = 0;
  double yMin = 0;
};

#endif

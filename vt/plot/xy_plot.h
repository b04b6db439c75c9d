// The plot painter of XY charts: two value axes, every point with its own
// x value, no walls. With the plot's equal-scaling option (its scatter
// option) the plot box takes the proportions of the two data ranges, so
// that one unit covers the same length across and up.
#ifndef VORLA_VT_PLOT_XY_PLOT_H
#define VORLA_VT_PLOT_XY_PLOT_H

#include "vt/plot/plot_painter.h"

class VtXYPlot : public VtChartPlotPainter {
  VT_CLASS(VtXYPlot)

 public:
  VtXYPlot() = default;

  bool Is3D() const override { return false; }
  // Value axes on each axis's scale type; no second Y axis.
  VtAxisPainter *CreateXAxisPainter(VtChartPlot *plot) override;
  VtAxisPainter *CreateYAxisPainter(VtChartPlot *plot) override;
  // The base's fit, narrowed to the data's proportions under equal
  // scaling; the axes stand on the box.
  int FitBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
             const VtBox3f &insets, VtBox3f *box, VtBox3f *out, const VtBox3f &available) override;
  // Walls and the scatter option (2) lay the chart out again, so that
  // equal scaling takes effect when set; no other change of the plot
  // calls for a layout of its own.
  int TranslateChange(int code) const override { return code == 2 ? 2 : 0; }
  // The plot box filled with the wall brush and pen.
  void DrawBackdrop(VtRenderDriverBase &driver, const VtRect2f &content,
                    VtChartPlot *plot) override;
  // The Y axis's outline marks the selected plot.
  void AddInnerHandles(VtRenderDriverBase *driver, VtChartPlot *plot, VtPath2i *path) override;
  // The plot's scatter option.
  int UsesEqualScaling(const VtChartPlot *plot) const override;
  // x and y through the X and Y axes; z stays. 0.
  int DataToPoint(VtChartPlot *plot, double x, double y, double z, VtPoint3f *out) override;

  // The unit box of the ranges dx by dy: the larger spans 1, depth 1.
  static VtBox3f EqualScaledBox(double dx, double dy);
  // The largest box of the proportions of `shape` centred in `box`.
  static VtBox3f ShrinkToShape(const VtBox3f &box, const VtBox3f &shape);
};

#endif

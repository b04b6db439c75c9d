// The plot painters of polar and radar charts: the X axis is an angle
// axis running around a circle, the Y axis a radius axis running out from
// its centre at the plot's origin. The plot's polar settings (start angle,
// turning clockwise, angle unit, the radius axis's angle) go into the
// axes whenever the plot is set up, and radii run from 0 to the largest
// magnitude of the data: a negative value is drawn at its distance. The
// painter is an XY painter: it keeps the XY fitting and the mapping of
// data to points, and replaces axes, backdrop and outline. The
// radar painter is the polar painter with radar axes (one spoke per
// category) and without the radius axis's angle among its layout
// changes.
#ifndef VORLA_VT_PLOT_POLAR_PAINTER_H
#define VORLA_VT_PLOT_POLAR_PAINTER_H

#include "vt/plot/xy_plot.h"

class VtPolar2dPlot : public VtXYPlot {
  VT_CLASS(VtPolar2dPlot)

 public:
  // The axes start at the plot's centre.
  VtAxisPlacement *CreateAxisPlacement(int displayOption, VtBox3f *margins, VtBox3f *cube,
                                       VtBox3f *frame, VtBox3f *spare) override;
  // Angles around the radius axis.
  VtAxisPainter *CreateXAxisPainter(VtChartPlot *plot) override;
  // Radii along the angle axis, on the Y axis's scale type.
  VtAxisPainter *CreateYAxisPainter(VtChartPlot *plot) override;
  // The polar settings into the axes, then the base's set-up.
  int ConfigurePlot(VtChartPlot *plot) override;
  // The flat box; the angle and radius axes cross nothing.
  int LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                VtChartPlot *plot, int pass, const VtBox3f &in, VtBox3f *out, int flags) override;
  // The radius scale folded to 0 .. the largest magnitude, then the
  // layout.
  int LayoutPlot(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
                 VtChart *chart) override;
  // The circle of the radius axis's length, filled with the wall brush
  // and pen, as the plot's inner area (tag 20126).
  void DrawBackdrop(VtRenderDriverBase &driver, const VtRect2f &content,
                    VtChartPlot *plot) override;
  // The circle's top, bottom, right and left points, projected.
  void AddInnerHandles(VtRenderDriverBase *driver, VtChartPlot *plot, VtPath2i *path) override;
  // Clockwise, start angle and angle units lay the chart out again (2),
  // the radius axis's angle redraws it (1).
  int TranslateChange(int code) const override;
  float GetFullScale() const override { return 0.0f; }
  // A circle has no proportions to keep: never equally scaled, whatever
  // the plot's option.
  int UsesEqualScaling(const VtChartPlot *) const override { return 0; }

  // The radius scale from 0: a negative minimum's magnitude becomes the
  // maximum when it is the larger.
  static void FoldRadius(VtAxis *radius);
};

class VtRadar2dPlot : public VtPolar2dPlot {
  VT_CLASS(VtRadar2dPlot)

 public:
  // One spoke per category.
  VtAxisPainter *CreateXAxisPainter(VtChartPlot *plot) override;
  VtAxisPainter *CreateYAxisPainter(VtChartPlot *plot) override;
  // As the polar painter's, but the radius axis's angle changes nothing.
  int TranslateChange(int code) const override;
};

#endif

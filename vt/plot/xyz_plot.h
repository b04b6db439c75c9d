// The plot painters of 3D scatter and XYZ charts: three value axes around
// the 3D box of the X-labelled painters, with its walls, base, fit and
// rotation. The box keeps the plot's width and depth ratios, or with the
// plot's equal-scaling option (its scatter option) the proportions of the
// three data ranges. The XYZ painter runs its axes through a crossing
// point inside the box and keeps no room for walls and base in the fit.
#ifndef VORLA_VT_PLOT_XYZ_PLOT_H
#define VORLA_VT_PLOT_XYZ_PLOT_H

#include "vt/plot/xlabel_painter.h"

class VtScatter3dPlot : public VtXLabeled3dPlot {
  VT_CLASS(VtScatter3dPlot)

 public:
  VtScatter3dPlot() = default;

  // Value axes on each axis's scale type.
  VtAxisPainter *CreateXAxisPainter(VtChartPlot *plot) override;
  VtAxisPainter *CreateZAxisPainter(VtChartPlot *plot) override;
  // The X-labelled set-up, then without equal scaling the box of the
  // width ratio, height 1 and the depth ratio.
  int LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                VtChartPlot *plot, int pass, const VtBox3f &in, VtBox3f *out, int flags) override;
  // Under equal scaling the box of the three ranges, the largest 1; then
  // the X-labelled 3D fit.
  int FitBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
             const VtBox3f &insets, VtBox3f *box, VtBox3f *out, const VtBox3f &available) override;
  // The plot's scatter option.
  int UsesEqualScaling(const VtChartPlot *plot) const override;
  // Each datum through its axis into the component of the axis's
  // direction. 0.
  int DataToPoint(VtChartPlot *plot, double x, double y, double z, VtPoint3f *out) override;

  // The model box whose width, height and depth (by the Z axis's
  // direction) are the three sizes.
  VtBox3f ShapedBox(int zDirection, float width, float height, float depth);
};

class VtXYZ3dPlot : public VtScatter3dPlot {
  VT_CLASS(VtXYZ3dPlot)

 public:
  VtXYZ3dPlot() = default;

  // The axes meet at the crossing point, whatever the projection.
  VtAxisPlacement *CreateAxisPlacement(int displayOption, VtBox3f *margins, VtBox3f *cube,
                                       VtBox3f *frame, VtBox3f *spare) override;
  VtAxisPainter *CreateXAxisPainter(VtChartPlot *plot) override;
  VtAxisPainter *CreateYAxisPainter(VtChartPlot *plot) override;
  VtAxisPainter *CreateSecondYAxisPainter(VtChartPlot *) override { return nullptr; }
  VtAxisPainter *CreateZAxisPainter(VtChartPlot *plot) override;
  // The X-labelled set-up, then the crossing point at the origin.
  int ConfigurePlot(VtChartPlot *plot) override;
  // The scatter set-up; no axis has a partner.
  int LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                VtChartPlot *plot, int pass, const VtBox3f &in, VtBox3f *out, int flags) override;
  // The scatter fit, then each axis's crossing value, kept within its
  // range, as the crossing point's component along it.
  int FitBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
             const VtBox3f &insets, VtBox3f *box, VtBox3f *out, const VtBox3f &available) override;
  bool HasWalls() const override { return false; }

  VtPoint3f GetCrossing() const { return crossing; }

 private:
  VtPoint3f crossing;
};

#endif

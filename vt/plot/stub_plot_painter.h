// The plot painter every chart type gets until the type's own painter is
// built (pies, XY, surface, contour and scatter charts): it knows its
// chart type and whether the type is drawn in 3D, and answers whether it
// can draw as it was told, so that the chart's drawing can be followed
// with a painter that draws and with one that cannot.
#ifndef VORLA_VT_PLOT_STUB_PLOT_PAINTER_H
#define VORLA_VT_PLOT_STUB_PLOT_PAINTER_H

#include "vt/plot/plot_painter.h"

class VtStubPlotPainter : public VtChartPlotPainter {
  VT_CLASS(VtStubPlotPainter)

 public:
  VtStubPlotPainter() = default;
  // The painter of the chart type, or null for a type outside 0..26 or
  // when memory runs out.
  static VtStubPlotPainter *CreateForType(int chartType);

  int GetChartType() const { return chartType; }
  bool Is3D() const override;
  bool CanDraw(VtChart *) const override { return canDraw; }
  void SetCanDraw(bool value) { canDraw = value; }

 protected:
  void SetChartType(int type) { chartType = type; }

 private:
  int chartType = 1;
  bool canDraw = true;
};

#endif

// A plot painter that draws nothing of its own: a chart falls back on it
// when its type's own painter cannot be made, and tests put it in where
// they need a painter that cannot draw. It knows its chart type and
// whether the type is drawn in 3D, and answers whether it can draw as it
// was told.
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

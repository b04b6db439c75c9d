// The plot painter every chart type gets until the types' own painters
// are built: it knows its chart type and whether the type is drawn in 3D,
// and answers whether it can draw as it was told, so that the chart's
// drawing can be followed with a painter that draws and with one that
// cannot. The flat bar, line, area, step and combination charts get their
// frame: a category X axis and a value Y axis fed with every cell.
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
  // The flat charts of categories against values.
  bool HasAxes() const;
  bool CanDraw(VtChart *) const override { return canDraw; }
  // Categories: one slot per data point, labelled by category names.
  VtAxisPainter *CreateXAxisPainter(VtChartPlot *plot) override;
  // Values on the Y axis's scale type.
  VtAxisPainter *CreateYAxisPainter(VtChartPlot *plot) override;
  // A framed chart's box is the content rectangle in twips, viewed
  // flat; others as the base lays them out.
  int LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                VtChartPlot *plot, int pass, const VtBox3f &in, VtBox3f *out, int flags) override;
  // The base's, then every cell widens the Y axis's scale.
  int PrepareData(VtChart *chart, VtChartPlot *plot, VtChartDataSource *source,
                  VtCollection *series) override;
  void SetCanDraw(bool value) { canDraw = value; }

 protected:
  void SetChartType(int type) { chartType = type; }

 private:
  int chartType = 1;
  bool canDraw = true;
};

#endif

// The plot painter every chart type gets until the types' own painters
// are built: it knows its chart type and whether the type is drawn in 3D,
// and answers whether it can draw as it was told, so that the chart's
// drawing can be followed with a painter that draws and with one that
// cannot. The bar, line, area, step and combination charts, flat and 3D,
// get their frame: a category X axis and a value Y axis fed with every
// cell, placed on the edges of a 3D box that turn with the view.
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
  // The charts of categories against values, flat or 3D.
  bool HasAxes() const;
  // A framed 3D chart's axes run along the box edges the view turns to
  // (oblique views: the front faces); others as the base places them.
  VtAxisPlacement *CreateAxisPlacement(int displayOption, VtBox3f *margins, VtBox3f *cube,
                                       VtBox3f *frame, VtBox3f *spare) override;
  bool CanDraw(VtChart *) const override { return canDraw; }
  // Categories: one slot per data point, labelled by category names.
  VtAxisPainter *CreateXAxisPainter(VtChartPlot *plot) override;
  // Values on the Y axis's scale type.
  VtAxisPainter *CreateYAxisPainter(VtChartPlot *plot) override;
  // A framed chart's box is the content rectangle in twips, viewed flat,
  // or in 3D with a depth of half its smaller side, seen under the plot's
  // view; others as the base lays them out.
  int LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                VtChartPlot *plot, int pass, const VtBox3f &in, VtBox3f *out, int flags) override;
  // A framed 3D chart's frame and 3D box are the fitted plot box.
  void AdjustBox(VtChartPlot *plot, VtBox3f *box, VtBox3f *inner, VtBox3f *painterBox) override;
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

// The plot painters of the 3D surface chart and the flat contour chart.
// Both keep the X-labelled 3D painter's walls, axes and layout, but no
// series draws: the painter turns the whole data grid into one
// interpolating surface mesh and hands it to the surface elements. The
// contour is the same surface seen straight from above in a flat box,
// without base, walls or a visible value axis.
#ifndef VORLA_VT_PLOT_SURFACE_PLOT_H
#define VORLA_VT_PLOT_SURFACE_PLOT_H

#include "vt/plot/xlabel_painter.h"

class VtBiCubicParser;
class VtSurfaceElement;

class VtSurface3dPlot : public VtXLabeled3dPlot {
  VT_CLASS(VtSurface3dPlot)

 public:
  // The painter of chart type 23 or 24 (count 1), else null; null too
  // when memory runs out.
  static VtChartPlotPainter *CreateForType(int chartType);

  // Band or line legend as the description's flags and projection mode
  // say.
  VtChartLegendPainter *CreateLegendPainter(VtChartPlot *plot, VtRenderDriverBase *driver) override;
  // The base's axes, then the Z axis on its tick marks and X between.
  int ConfigurePlot(VtChartPlot *plot) override;
  // The heights' range into the Y axis's automatic scale, the level
  // data's into the level axis's when that is another one. 0.
  int PrepareData(VtChart *chart, VtChartPlot *plot, VtChartDataSource *source,
                  VtCollection *series) override;
  // Rotation feedback and drag kinds of the surface.
  int TranslateChange(int code) const override;
  // The surface elements draw the floor: no base element.
  VtChartElement *CreateBaseElement(VtChart *, VtChartPlot *) override { return nullptr; }
  // The series rows of the height data.
  int GetZCategoryCount(VtChart *chart) override;
  int GetZSeriesCount(VtChart *chart) override { return GetZCategoryCount(chart); }
  // More than one series and more than one point.
  bool CanDraw(VtChart *chart) const override;
  // Its base slab shows only with the base contour, its walls only while
  // the plot shows the surface's axes.
  bool DrawsSurface() const override { return true; }
  // The base's layout, the description's own axis along the Y axis, then
  // the mesh and the elements. 2002 for too little data, 1100.
  int LayoutPlot(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
                 VtChart *chart) override;
  // The surface, the floor image and, with a projection mode, the top
  // image into the chart's elements; the legend's painter.
  virtual void CreateElements(VtRenderDriverBase &driver, VtChart *chart, VtChartPlot *plot,
                              VtBiCubicParser *mesh, int swapped);

  // The mesh of the chart's data (count 1) and whether its directions are
  // exchanged against the data. 0; 2002 with fewer than two rows or
  // points; 1100.
  int BuildMesh(VtChart *chart, VtChartPlot *plot, VtBiCubicParser **mesh, int *swapped);

 protected:
  // The element (count 1) with its facing into the chart's element list;
  // none is skipped.
  static void AddElement(VtRenderDriverBase &driver, VtChart *chart, VtSurfaceElement *element);
  // A new legend painter from CreateLegendPainter for the chart's legend.
  void RenewLegendPainter(VtRenderDriverBase &driver, VtChart *chart, VtChartPlot *plot);
};

class VtContour2dPlot : public VtSurface3dPlot {
  VT_CLASS(VtContour2dPlot)

 public:
  bool Is3D() const override { return false; }
  // Band legend for a solid surface, else lines.
  VtChartLegendPainter *CreateLegendPainter(VtChartPlot *plot, VtRenderDriverBase *driver) override;
  VtAxisPainter *CreateSecondYAxisPainter(VtChartPlot *) override { return nullptr; }
  int TranslateChange(int code) const override;
  // Straight from above: rotation 0, elevation 90, display option 4.
  void GetViewSettings(VtChart *chart, VtChartPlot *plot, float *rotation, float *elevation,
                       int *displayOption) override;
  // The unit square seen from above, the floor axes at depth 0.
  int LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                VtChartPlot *plot, int pass, const VtBox3f &in, VtBox3f *out, int flags) override;
  // The flat box as deep as the rectangle less its margins is high for
  // its width, fitted as the 3D painter fits.
  int FitBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
             const VtBox3f &insets, VtBox3f *box, VtBox3f *out, const VtBox3f &available) override;
  // The world box is the fitted box's floor, a base of no height; there
  // is no wall outline.
  void AdjustBox(VtChartPlot *plot, VtBox3f *box, VtBox3f *inner, VtBox3f *painterBox) override;
  // The X axis's labels prepared and both value axes hidden while the
  // surface's layout runs.
  int LayoutPlot(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
                 VtChart *chart) override;
  // The elements with both value axes hidden, as in the layout.
  void DrawElements(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
                    VtChart *chart) override;
  // One flat contour element and the legend's painter.
  void CreateElements(VtRenderDriverBase &driver, VtChart *chart, VtChartPlot *plot,
                      VtBiCubicParser *mesh, int swapped) override;
  void AddThickness(VtChartPlot *, VtBox3f *) const override {}
  bool HasWalls() const override { return false; }
};

#endif

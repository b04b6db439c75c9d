// The plot painters of horizontal bar and Gantt charts: the X-labelled
// painters turned on their side. The category (X) axis runs up the side
// of the plot and the value axes run across it; a Gantt painter is the
// horizontal bar painter of its dimension with date axes for the values
// and the plain axis set-up (its value scales need not include zero).
//
// In 3D the value axis runs along the box's x, across the view, the
// categories along its y and the series along its z, in every
// projection: the base slab stands at the box's left, where the bars
// start, the floor under it and the back wall behind the series; the
// second Y axis mirrors the Y axis, and the view turns at most 90
// degrees.
#ifndef VORLA_VT_PLOT_HORZ_PAINTER_H
#define VORLA_VT_PLOT_HORZ_PAINTER_H

#include "vt/plot/xlabel_painter.h"

class VtHorzBar2dPlot : public VtXLabeled2dPlot {
  VT_CLASS(VtHorzBar2dPlot)

 public:
  // Categories up the side, values across.
  VtAxisPlacement *CreateAxisPlacement(int displayOption, VtBox3f *margins, VtBox3f *cube,
                                       VtBox3f *frame, VtBox3f *spare) override;
  VtAxisPainter *CreateSecondYAxisPainter(VtChartPlot *) override { return nullptr; }
};

class VtGantt2dPlot : public VtHorzBar2dPlot {
  VT_CLASS(VtGantt2dPlot)

 public:
  // Dates across.
  VtAxisPainter *CreateYAxisPainter(VtChartPlot *plot) override;
  // The plain set-up: no value scale is made to include zero.
  int ConfigurePlot(VtChartPlot *plot) override;
};

class VtHorzBar3dPlot : public VtXLabeled3dPlot {
  VT_CLASS(VtHorzBar3dPlot)

 public:
  VtAxisPlacement *CreateAxisPlacement(int displayOption, VtBox3f *margins, VtBox3f *cube,
                                       VtBox3f *frame, VtBox3f *spare) override;
  // The second Y axis mirrors the Y axis and gets the Y axis's kind of
  // painter.
  VtAxisPainter *CreateSecondYAxisPainter(VtChartPlot *plot) override;
  // One depth slot for every series.
  VtAxisPainter *CreateZAxisPainter(VtChartPlot *plot) override;
  float GetRotationPeriod(const VtChartPlot *) const override { return 90.0f; }
  // The chart's rotation brought into 0..90 again (one left from another
  // chart type), then the layout.
  int LayoutPlot(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
                 VtChart *chart) override;
  // The vertical 3D bar chart's box turned on its side: the values take
  // the extent the categories have there, the categories the values'.
  int LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                VtChartPlot *plot, int pass, const VtBox3f &in, VtBox3f *out, int flags) override;
  // The six corners of the base slab and plot box, projected.
  void AddInnerHandles(VtRenderDriverBase *driver, VtChartPlot *plot, VtPath2i *path) override;

  // Categories along y; the series along z with the Z axis along z,
  // else along x.
  void GetExtentComponents(VtPoint3f *point, int zDirection, float **width, float **height,
                           float **depth) override;
  // The floor under min y, the base at min x, the back wall at max z.
  VtBox3f GetWallThickness(VtChartPlot *plot) const override;
  // The L of floor and back wall in the box's right face, traced along z
  // and y.
  void BuildWallOutline(const VtBox3f &plotBox, const VtBox3f &outer, int projection) override;
  // The right face, at the box's max x.
  int PushWallTransform(VtRenderDriverBase &driver, const VtBox3f &plotBox,
                        int projection) override;
  // The base slab ends where the bars start, at the box's min x.
  void SetBaseTop(int projection, const VtBox3f &plotBox) override;

  // The corners AddInnerHandles projects, in its order.
  void GetOutlineCorners(VtPoint3f corners[6]) const;
};

class VtGantt3dPlot : public VtHorzBar3dPlot {
  VT_CLASS(VtGantt3dPlot)

 public:
  VtAxisPainter *CreateYAxisPainter(VtChartPlot *plot) override;
  int ConfigurePlot(VtChartPlot *plot) override;
};

#endif

// The plot painters of pie charts: flat pies, 3D pies and 3D donuts. A
// pie painter draws no series of its own: it divides the plot rectangle
// into a grid of equal cells, one pie per data row (or the plot's single
// pie), lets its pie set lay the pies out in those cells, answers the
// pies' questions about the data, draws each pie's row label as its
// title, and lets a slice be dragged out of its pie (its explosion) and,
// in 3D, the pies be tilted.
#ifndef VORLA_VT_PLOT_PIE_PLOT_H
#define VORLA_VT_PLOT_PIE_PLOT_H

#include "vt/graphics/arc.h"
#include "vt/plot/pie.h"
#include "vt/plot/pie_set.h"
#include "vt/plot/plot_painter.h"

class VtChartDataSource;
class VtTextBlock;

class VtPie2dPlot : public VtChartPlotPainter, public VtPieSource {
  VT_CLASS(VtPie2dPlot)

 public:
  VtPie2dPlot() = default;

  bool Is3D() const override { return false; }
  // A slice may be dragged out of its pie.
  bool CanMovePoints() const override { return true; }
  // View changes (0, 9) lay a 3D pie out again and light (1) redraws it
  // as for any 3D plot; codes 6, 7 and the pie options (10) lay out any
  // pie; others change nothing.
  int TranslateChange(int code) const override;
  // The pies take the whole plot rectangle.
  float GetFullScale() const override { return 0.0f; }
  // Series and a data source with a cell.
  bool CanDraw(VtChart *chart) const override;
  // Titles measured, the grid chosen, the pies laid out in its cells.
  // The pie set's status; 1500 when not even a gapless grid has room.
  int LayoutPlot(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
                 VtChart *chart) override;
  // The pies, then their titles unless the grid had to drop them.
  void DrawBackdrop(VtRenderDriverBase &driver, const VtRect2f &content,
                    VtChartPlot *plot) override;
  // The slice at the dragged explosion, in exclusive-or. -1 when drawn,
  // 0 when the series has no slice in the pie.
  int DrawPointFeedback(VtChartPlot *plot, VtDisplayDriver *display, VtRenderDriverBase *driver,
                        VtSeries *series, int point, VtPoint2f delta) override;
  // The dragged explosion stored on the series' point. -1, or 0 when the
  // series has no slice in the pie.
  int MovePoint(VtChartPlot *plot, VtSeries *series, int point, VtPoint2f delta) override;
  // Four handles per slice of the series: centre, both rim ends, the rim
  // at the middle; every pie's for a negative point.
  void AddSeriesHandles(VtPath2i *path, VtChart *chart, VtSeries *series, int point,
                        int which) override;
  // 1 with the pie whose slice of the series has a handle within the
  // tolerance of the point; else 0.
  int FindElementItem(VtRenderDriverBase &driver, VtChart *chart, VtSeries *series, VtPoint2i point,
                      int *pointIndex, int tolerance) override;

  // What the pies ask.
  // 0 before a layout; the data rows, or 1 for the plot's single pie.
  int GetPieCount() const override;
  int GetSliceCount() const override;
  // The k-th series of the chart's ordered list; -1 the chart's first.
  VtSeries *GetSliceSeries(int slice) const override;
  // The cell of the series' column in the row, as a float; 0 for none.
  float GetSliceValue(int slice, int pie) const override;
  // The pie's grid cell less the title band; with `labelsOff` the cell of
  // a grid without spacing and titles.
  VtRect2f GetPieCell(int pie, int labelsOff) const override;
  VtPie2D *NewPie() const override { return vt_new<VtPie2D>(); }

  // How a pie's height shows: 1 flat.
  virtual float GetVerticalScale(const VtChartPlot *plot) const;
  // How far a pie's top face is raised: 0 flat.
  virtual float GetDepthOffset(const VtChartPlot *plot, float radius) const;

  // The slice's arc in pie `pie` pulled out by `explosion` (a fraction of
  // the radius) along its middle.
  VtArc2f ComputeSliceGeometry(const VtChartPlot *plot, const VtSlice &slice, float explosion,
                               int pie) const;
  // The explosion after a drag by `drag` twips: the series' explosion
  // plus the drag along the slice's middle in radii, within 0..1.
  float ExplosionFromDrag(const VtChartPlot *plot, const VtSlice &slice, int pie,
                          VtPoint2f drag) const;

  const VtPieSet &GetPieSet() const { return pies; }
  int GetGridRows() const { return rows; }
  int GetGridColumns() const { return columns; }
  float GetTitleHeight() const { return titleHeight; }
  int IsGapless() const { return noGap; }

 protected:
  VtChart *chart = nullptr;  // each of these is remembered by a layout
  VtChartPlot *plot = nullptr;
  VtChartDataSource *source = nullptr;

 private:
  // The title band: the tallest row label plus the section spacing; 0
  // without titles.
  float MeasureTitles(VtRenderDriverBase &driver);
  // The X axis's label template as a title of the row, laid out; false
  // without a template or text.
  bool MakeTitle(VtRenderDriverBase &driver, int row, VtTextBlock *block) const;
  void DrawTitles(VtRenderDriverBase &driver);
  // The grid for the rectangle; without room, the gapless grid.
  void ChooseGrid(float spacing, float band) const;
  // The four handles of each pie's slice of the series (every pie for
  // a negative point), in device units.
  void CollectHandles(VtRenderDriverBase &driver, VtSeries *series, int point,
                      VtPath2i *path) const;

  VtPieSet pies;
  VtRect2f rect;
  float titleHeight = 0;
  int32_t layoutStatus = 0;
  // The grid; the pies' gapless request chooses it again.
  mutable int32_t rows = 0;
  mutable int32_t columns = 0;
  mutable int32_t noGap = 0;
};

class VtPie3dPlot : public VtPie2dPlot {
  VT_CLASS(VtPie3dPlot)

 public:
  VtPie3dPlot() = default;

  bool Is3D() const override { return true; }
  VtPie2D *NewPie() const override { return vt_new<VtPie3D>(); }
  // The sine of the view's elevation.
  float GetVerticalScale(const VtChartPlot *plot) const override;
  // Half the slab: pie depth times the cosine of the elevation times the
  // radius, halved.
  float GetDepthOffset(const VtChartPlot *plot, float radius) const override;
  // The view takes the elevation (the rotation stays), then each pie's
  // top face outline in exclusive-or.
  void DrawRotationFeedback(VtChartPlot *plot, VtDisplayDriver *display, VtRenderDriverBase *driver,
                            float rotation, float elevation, float extraRotation) override;
  // The outlines of the current elevation again: exclusive-or takes them
  // away.
  void EraseRotationFeedback(VtChartPlot *plot, VtDisplayDriver *display,
                             VtRenderDriverBase *driver, float extraRotation) override;
  // The chart takes the elevation; the rotation stays.
  void SetViewAngles(VtWindow *window, float rotation, float elevation) override;

 private:
  void DrawTopFaces(VtChartPlot *plot, VtDisplayDriver *display, VtRenderDriverBase *driver) const;
};

class VtDonut3dPlot : public VtPie3dPlot {
  VT_CLASS(VtDonut3dPlot)

 public:
  VtDonut3dPlot() = default;

  VtPie2D *NewPie() const override { return vt_new<VtDonut>(); }
};

#endif

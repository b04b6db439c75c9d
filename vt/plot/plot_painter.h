// The plot painter: what a plot does differently for each chart type.
// The plot holds one painter and asks it for the axes' painters and
// interval classes, the 3D box and view, the fit of the plot box into the
// rectangle it is given, the data preparation, the base element, the
// legend painter, backdrop and overlay, hit tests and the translation of
// the plot's change codes. This base answers as a plain 2D plot would;
// each chart type's painter overrides what its type needs and answers
// Is3D. Painters are never stored: the chart makes one for its type.
#ifndef VORLA_VT_PLOT_PLOT_PAINTER_H
#define VORLA_VT_PLOT_PLOT_PAINTER_H

#include "vt/base/archive.h"
#include "vt/base/geometry.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/item_tag.h"
#include "vt/lib/path.h"

class VtAxis;
class VtAxisPainter;
class VtAxisPlacement;
class VtChart;
class VtChartDataSource;
class VtChartElement;
class VtChartLegendPainter;
class VtChartPlot;
class VtCollection;
class VtDisplayDriver;
class VtRenderDriverBase;
class VtScaleInterval;
class VtSeries;
class VtWindow;

// The smallest plot box, in twips, that FitBox keeps before it falls back
// to the available box less the full scale on each side.
constexpr float VT_PLOT_BOX_MIN = 720.0f;

// While it lives, what the driver draws is flat and is the plot's inner
// area (tag 20126), as the axes and series see the plot box.
class VtPlotAreaDrawing {
 public:
  VtPlotAreaDrawing(VtRenderDriverBase &driver, VtChartPlot *plot);
  VtPlotAreaDrawing(const VtPlotAreaDrawing &) = delete;
  VtPlotAreaDrawing &operator=(const VtPlotAreaDrawing &) = delete;
  ~VtPlotAreaDrawing();

 private:
  VtRenderDriverBase &driver;
  VtChItemTag tag;
  bool tagged;
  int was3d;
};

class VtChartPlotPainter : public VtObject {
  VT_CLASS(VtChartPlotPainter)

 public:
  VtChartPlotPainter() = default;
  VtChartPlotPainter(const VtChartPlotPainter &) = delete;
  VtChartPlotPainter &operator=(const VtChartPlotPainter &) = delete;
  ~VtChartPlotPainter() override;

  // A flat placement for the boxes; the 3D, horizontal, polar and XYZ
  // painters make their own.
  virtual VtAxisPlacement *CreateAxisPlacement(int displayOption, VtBox3f *margins, VtBox3f *cube,
                                               VtBox3f *frame, VtBox3f *spare);
  // A plain legend painter (count 0), or null when memory runs out.
  virtual VtChartLegendPainter *CreateLegendPainter(VtChartPlot *plot, VtRenderDriverBase *driver);
  // The axes' painters with their intervals; the base gives none.
  virtual VtAxisPainter *CreateXAxisPainter(VtChartPlot *plot);
  virtual VtAxisPainter *CreateYAxisPainter(VtChartPlot *plot);
  virtual VtAxisPainter *CreateSecondYAxisPainter(VtChartPlot *plot);
  virtual VtAxisPainter *CreateZAxisPainter(VtChartPlot *plot);
  // The unit box (1, height / width, 1) viewed flat and fitted to the
  // content; the axes at depth 0, each crossing its partner. 0.
  virtual int LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                        VtChartPlot *plot, int pass, const VtBox3f &in, VtBox3f *out, int flags);
  virtual void AdjustBox(VtChartPlot *plot, VtBox3f *box, VtBox3f *inner, VtBox3f *painterBox);
  // The available box less the insets: -1 while the fit may go on; 0
  // when that leaves less than 720 twips either way and the box falls
  // back to the available box less the full scale on each side.
  virtual int FitBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
                     const VtBox3f &insets, VtBox3f *box, VtBox3f *out, const VtBox3f &available);
  // Only the pie painters let points be dragged.
  virtual bool CanMovePoints() const { return false; }
  // Every series computed by its method, then the date series' values as
  // the X axis's category values. The last series' status.
  virtual int PrepareData(VtChart *chart, VtChartPlot *plot, VtChartDataSource *source,
                          VtCollection *series);
  // The chart's change code for a plot change code.
  virtual int TranslateChange(int code) const;
  // The base element of the plot (floor and walls) for the chart's element
  // list (count 0), or null when memory runs out.
  virtual VtChartElement *CreateBaseElement(VtChart *chart, VtChartPlot *plot);
  virtual void DrawBackdrop(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot);
  // 0: nothing drawn.
  virtual int DrawPointFeedback(VtChartPlot *plot, VtDisplayDriver *display,
                                VtRenderDriverBase *driver, VtSeries *series, int point,
                                VtPoint2f delta);
  virtual void DrawRotationFeedback(VtChartPlot *plot, VtDisplayDriver *display,
                                    VtRenderDriverBase *driver, float rotation, float elevation,
                                    float extraRotation);
  virtual void DrawOverlay(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot);
  virtual void EraseRotationFeedback(VtChartPlot *plot, VtDisplayDriver *display,
                                     VtRenderDriverBase *driver, float extraRotation);
  virtual VtBox3f GetFrameBox() const { return frameBox; }
  // The outline of the plot's inner area, for the plot's selection; the
  // base adds nothing.
  virtual void AddInnerHandles(VtRenderDriverBase *driver, VtChartPlot *plot, VtPath2i *path);
  // The percent basis the painter gives the X, Y and Z axes.
  virtual int GetPercentBasis() const { return 4; }
  // The handles of set `which` of the series' data elements, through the
  // chart's render driver (none while it is not attached); only the
  // element of `point` when both the point and the element's point index
  // are not negative.
  virtual void AddSeriesHandles(VtPath2i *path, VtChart *chart, VtSeries *series, int point,
                                int which);
  virtual VtBox3f GetPlotBox() const { return plotBox; }
  // 90 with an oblique view, else 360.
  virtual float GetRotationPeriod(const VtChartPlot *plot) const;
  virtual float GetFullScale() const { return 100; }
  virtual int GetZCategoryCount(VtChart *chart);
  virtual int GetZSeriesCount(VtChart *chart);
  virtual int TranslateDisplayOption(int option) const { return option; }
  virtual bool AllowsAxes() const { return true; }
  virtual int NeedsExtraPass() const { return 0; }
  // The chart's rotation and elevation, the plot's translated display
  // option.
  virtual void GetViewSettings(VtChart *chart, VtChartPlot *plot, float *rotation, float *elevation,
                               int *displayOption);
  // The 3D box of a 3D painter, else null.
  virtual const VtBox3f *Get3dBox() const { return Is3D() ? &box3d : nullptr; }
  // The axes' painters and options for the chart type. 0.
  virtual int ConfigurePlot(VtChartPlot *plot);
  // ConfigurePlot, the axes' percent basis when the previous painter's
  // differs, the legend's painter; ConfigurePlot's answer.
  virtual int Attach(VtChart *chart, VtChartPlot *plot, VtChartPlotPainter *previous);
  virtual bool Is3D() const = 0;
  // Series and a data source; more than one point, or one point with the
  // X axis between tick marks.
  virtual bool CanDraw(VtChart *chart) const;
  // Axes measured, fitted to the plot box and laid out. 2002 without a
  // data source.
  virtual int LayoutPlot(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
                         VtChart *chart);
  // Each point's label text and colour, with its value as a fraction of
  // the value axis's largest magnitude.
  virtual void LayoutSeriesLabels(VtChartPlot *plot, VtChart *chart, VtSeries *series,
                                  VtChartDataSource *source);
  // The plot point of data (x, y, z) into `out` (a component the painter
  // does not map keeps its value). 1004: the base maps no data.
  virtual int DataToPoint(VtChartPlot *plot, double x, double y, double z, VtPoint3f *out);
  // 0: the base moves no point.
  virtual int MovePoint(VtChartPlot *plot, VtSeries *series, int point, VtPoint2f delta);
  virtual void SetViewAngles(VtWindow *window, float rotation, float elevation);
  virtual bool HasSeriesLegend() const { return true; }
  // Whether one unit covers the same length on every value axis: never
  // in the base.
  virtual int UsesEqualScaling(const VtChartPlot *) const { return 0; }

  // A new interval for the axis's scale type: 1 logarithmic (its log
  // base), 2 percent (its percent basis), other types linear.
  static VtScaleInterval *CreateScaleInterval(VtAxis *axis);
  // The axis painter (count 1) holding the interval, or null when either
  // is null (the other released).
  static VtAxisPainter *WithInterval(VtAxisPainter *painter, VtScaleInterval *interval);
  // A new painter of the class with the interval for the axis's scale
  // type; null without the axis or when memory runs out.
  template <typename Painter>
  static VtAxisPainter *ScaledPainter(VtAxis *axis) {
    if (axis == nullptr) return nullptr;
    return WithInterval(vt_new<Painter>(), CreateScaleInterval(axis));
  }
  // A date axis painter over the axis's days, weekends left out as the
  // axis says (count 1); null without an axis or when memory runs out.
  static VtAxisPainter *CreateDatePainter(VtAxis *axis);
  // The chart's elements: shapes, then labels of pass 0.
  virtual void DrawElements(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
                            VtChart *chart);
  // The first non-zero answer of the series' data elements' hit test at
  // the window point, which gives the point index; 0 when none hits.
  virtual int FindElementItem(VtRenderDriverBase &driver, VtChart *chart, VtSeries *series,
                              VtPoint2i point, int *pointIndex, int tolerance);

 protected:
  // The elements' shapes in the list's order (axis elements left out of
  // a 3D surface whose plot hides them). False when a user interrupt
  // stopped it.
  bool DrawElementShapes(VtRenderDriverBase &driver, VtChartPlot *plot, VtChart *chart);
  // The elements' labels of pass 0, over every shape.
  void DrawElementLabels(VtRenderDriverBase &driver, VtChart *chart);
  // The date series' values (when the plot has one) into the X axis's
  // scale, point by point.
  static void FeedDates(VtChartPlot *plot, VtChartDataSource *source);
  // The plot box, flat, filled with the wall brush and pen as the plot's
  // inner area (tag 20126).
  void FillPlotArea(VtRenderDriverBase &driver, VtChartPlot *plot) const;
  // The Y axis's outline: the inner handles of the flat painters.
  static void AddYAxisOutline(VtRenderDriverBase *driver, VtChartPlot *plot, VtPath2i *path);

  VtBox3f plotBox;
  VtBox3f box3d;
  VtBox3f frameBox;
  VtPath2i outline;
};

#endif

// The line methods: one series of a category chart as a ribbon standing
// at the series' row (3D) or a flat polyline (2D). The value pass feeds
// the value axis with the stacked totals; the layout makes one element
// for the whole series, fills its paths with plot positions point by
// point, cuts the line at gaps, smooths it, keeps it within the value
// axis and leaves its outline for the series stacked next.
#ifndef VORLA_VT_PLOT_LINE_METHOD_H
#define VORLA_VT_PLOT_LINE_METHOD_H

#include "vt/lib/path.h"
#include "vt/plot/chart_method.h"

class VtAxis;
class VtChSeriesTagSink;
class VtPolyline2dElement;
class VtPolyline3dElement;

class VtLine3dMethod : public VtChartMethod {
  VT_CLASS(VtLine3dMethod)

 public:
  VtLine3dMethod() = default;

  int GetMethodId() const override { return 5; }
  bool SupportsSecondAxis() const override { return true; }
  bool GetStackFlag1() const override { return false; }
  bool GetStackFlag2() const override { return true; }
  bool IsStackable() const override { return true; }
  // The stacked totals into the value axis; a missing cell counts as 0
  // unless the series breaks its line at gaps. 0.
  int ComputeSeries(VtChartPlot *plot, VtSeries *series, VtChartDataSource *source,
                    int absolute) override;
  void LayoutSeries(VtRenderDriverBase *driver, VtChartPlot *plot, VtChart *chart, VtSeries *series,
                    int absolute) override;
  // A line sample with the marker at its middle, pen and marker held to
  // a legend's size. 0.
  int DrawLegendSymbol(VtDrawDriver *driver, VtSeries *series, const VtRect2f &rect) override;
  // The key as wide as the pen's pattern and marker, at least the text's
  // height. The label layout's status.
  int PlaceLabel(VtDrawDriver *driver, VtSeries *series, float pair[2], VtPoint2f *point) override;

  virtual bool AddSeriesElement(VtRenderDriverBase &driver, VtChartPlot *plot, VtChart *chart,
                                VtSeries *series);
  virtual void AddVertex(const VtPathVertex &vertex, float unit);
  // The line held within the value axis: crossings of its bounds are
  // inserted, the rest runs along them.
  virtual void ClipToValueRange(VtChartPlot *plot, VtSeries *series);
  virtual void BuildOutline(VtChartPlot *plot, VtSeries *series, int closed);
  virtual float PointToX(const VtAxis *axis, int point, double value, int missing);
  virtual float IndexToX(const VtAxis *axis, int point);
  virtual float PointToY(const VtAxis *axis, int point, double value, int missing);
  virtual void BeginSeries(VtChartPlot *plot, VtChart *chart, VtSeries *series,
                           VtChartDataSource *source);
  virtual void BeginLayout(VtRenderDriverBase &driver, VtChartPlot *plot,
                           VtChartDataSource *source);
  virtual void ComputeVertex(int point, int column, VtChartPlot *plot, VtChartDataSource *source,
                             VtSeries *series, VtPathVertex *vertex, int absolute);
  // A new element with one reference, or null.
  virtual VtPolyline3dElement *NewElement(VtChartDataSource *source, VtChartPlot *plot,
                                          VtSeries *series, float depth, float ribbon,
                                          int backFacing);
  virtual void AttachElement(VtRenderDriverBase &driver, VtChartPlot *plot, VtChart *chart,
                             VtSeries *series, VtPolyline3dElement *element);
  virtual void AddToStackOutline(VtRenderDriverBase &driver, VtSeries *series);
  virtual int GetSmoothingMatch() const { return 2; }
  virtual bool IsClosedOutline() const { return false; }

  float GetRibbonDepth() const { return ribbonDepth; }
  int GetCategoryStep() const { return categoryStep; }

 protected:
  // A run of data points smoothed onto the line as a new sub-path.
  void SmoothRun(VtPath2f *run, VtSeries *series, int closed);

  VtPath2f *linePath = nullptr;
  VtPath2f *pointPath = nullptr;
  VtPath2f *markerPath = nullptr;
  int *missingFlag = nullptr;
  // The attached element's sink, handed with its outlines to the stack.
  VtChSeriesTagSink *tagSink = nullptr;
  float ribbonDepth = 0.0f;
  int categoryStep = 1;
  int pointCount = 0;
};

class VtLine2dMethod : public VtLine3dMethod {
  VT_CLASS(VtLine2dMethod)

 public:
  VtLine2dMethod() = default;

  int GetMethodId() const override { return 6; }
  bool GetStackFlag1() const override { return true; }
  VtPolyline3dElement *NewElement(VtChartDataSource *source, VtChartPlot *plot, VtSeries *series,
                                  float depth, float ribbon, int backFacing) override;
  void AttachElement(VtRenderDriverBase &driver, VtChartPlot *plot, VtChart *chart,
                     VtSeries *series, VtPolyline3dElement *element) override;
  void AddToStackOutline(VtRenderDriverBase &, VtSeries *) override {}
  // The statistics, then the inherited outline.
  void BuildOutline(VtChartPlot *plot, VtSeries *series, int closed) override;
  // The statistics of the point path for the series' statistic lines
  // into the flat element: nothing when the series shows none.
  virtual void BuildStatistics(VtChartPlot *plot, VtSeries *series);

 private:
  VtPolyline2dElement *flatElement = nullptr;  // the element of the layout under way
};

// The line method of the id (5 or 6), null for another id or when memory
// runs out.
VtChartMethod *line_method_create(int methodId);
bool line_method_is_line(int methodId);
// The flat element's plot rectangle: the X axis's and the series' value
// axis's spans.
void line_method_set_plot_rect(VtPolyline2dElement *element, const VtChartPlot *plot,
                               const VtSeries *series);

#endif

// The scatter method: each point takes its X value and its Y value from
// two neighbouring grid columns, both through value axes, and the points
// are joined in data order. A flat line method that places its points by
// value instead of by category, and never stacks.
#ifndef VORLA_VT_PLOT_XY_METHOD_H
#define VORLA_VT_PLOT_XY_METHOD_H

#include "vt/plot/line_method.h"

class VtXYMethod : public VtLine2dMethod {
  VT_CLASS(VtXYMethod)

 public:
  VtXYMethod() { columnCount = 2; }

  // Both values of every point into their axes: a point with a missing
  // value is left out while the series breaks at gaps, else the value
  // counts as 0. 0.
  int ComputeSeries(VtChartPlot *plot, VtSeries *series, VtChartDataSource *source,
                    int absolute) override;
  // The series always uses the Y axis.
  bool SupportsSecondAxis() const override { return false; }
  int GetMethodId() const override { return 11; }
  bool HasXValues() const override { return true; }
  bool IsStackable() const override { return false; }
  // The element clips to the axes' rectangle instead.
  void ClipToValueRange(VtChartPlot *, VtSeries *) override {}
  // Every cell a point, in data order, on a flat line.
  void BeginLayout(VtRenderDriverBase &driver, VtChartPlot *plot,
                   VtChartDataSource *source) override;
  // X from the point's cell in `column`, Y from the next column; missing
  // (while the series breaks at gaps) when either is empty.
  void ComputeVertex(int point, int column, VtChartPlot *plot, VtChartDataSource *source,
                     VtSeries *series, VtPathVertex *vertex, int absolute) override;
  VtPolyline3dElement *NewElement(VtChartDataSource *source, VtChartPlot *plot, VtSeries *series,
                                  float depth, float ribbon, int backFacing) override;
  // Smoothing matches vertices by order: X need not grow.
  int GetSmoothingMatch() const override { return 1; }

  // The cell's value through the X (Y) axis; false when it is missing.
  virtual bool GetXValue(VtChartPlot *plot, VtChartDataSource *source, int point, int column,
                         double *out);
  virtual bool GetYValue(VtChartPlot *plot, VtChartDataSource *source, int point, int column,
                         double *out);
  // A new element with one reference, or null.
  virtual VtPolyline2dElement *NewXYElement(VtChartPlot *plot, VtChartDataSource *source,
                                            VtSeries *series, float depth, float ribbon);
};

#endif

// The 3D scatter method: each point takes X, Y and Z from three
// neighbouring grid columns and becomes one marker element in the box,
// when all three lie within their axes' ranges.
#ifndef VORLA_VT_PLOT_XYZ_METHOD_H
#define VORLA_VT_PLOT_XYZ_METHOD_H

#include "vt/plot/chart_method.h"

class VtXYZ3dMethod : public VtChartMethod {
  VT_CLASS(VtXYZ3dMethod)

 public:
  VtXYZ3dMethod() { columnCount = 3; }

  // The three values of every point into their axes; a point with a
  // missing value is left out while the series breaks at gaps, else the
  // value counts as 0. 0.
  int ComputeSeries(VtChartPlot *plot, VtSeries *series, VtChartDataSource *source,
                    int absolute) override;
  // One marker element per point inside all three axes' ranges, bounds
  // included.
  void LayoutSeries(VtRenderDriverBase *driver, VtChartPlot *plot, VtChart *chart, VtSeries *series,
                    int absolute) override;
  // The series' marker, held to a legend's size, at the key's centre. 0.
  int DrawLegendSymbol(VtDrawDriver *driver, VtSeries *series, const VtRect2f &rect) override;
  // The base's key, at least as large as a shown marker and as wide as
  // the text is high. The label layout's status.
  int PlaceLabel(VtDrawDriver *driver, VtSeries *series, float pair[2], VtPoint2f *point) override;
};

// The method of the id (34), null for another id or when memory runs out.
VtChartMethod *xyz_method_create(int methodId);

#endif

// The high-low drawing methods: two to four columns a point (high and
// low; then the close; open first when there are four), one high-low
// element a point. The scale pass feeds the value axis with every value
// of a point; the layout gives each element its width along the category
// axis, its stem range and its change from the previous drawn close.
#ifndef VORLA_VT_PLOT_HILO_METHOD_H
#define VORLA_VT_PLOT_HILO_METHOD_H

#include "vt/plot/chart_method.h"

class VtDataElement;

class VtHiLo2dMethod : public VtChartMethod {
  VT_CLASS(VtHiLo2dMethod)

 public:
  VtHiLo2dMethod() { columnCount = 2; }

  int GetMethodId() const override { return 16; }
  bool SupportsSecondAxis() const override { return true; }
  int ComputeSeries(VtChartPlot *plot, VtSeries *series, VtChartDataSource *source,
                    int absolute) override;
  void LayoutSeries(VtRenderDriverBase *driver, VtChartPlot *plot, VtChart *chart, VtSeries *series,
                    int absolute) override;
  // A sample element over the rectangle, its line pen at most 100 wide.
  void DrawSymbol(VtDrawDriver *driver, VtSeries *series, const VtRect2f &rect) override;
  // The base's, both numbers then at least five line widths (of at most
  // 100).
  int PlaceLabel(VtDrawDriver *driver, VtSeries *series, float pair[2], VtPoint2f *point) override;

  // A new element (one reference), or null when memory runs out.
  virtual VtDataElement *CreateElement(VtChartDataSource *source, VtSeries *series, int point,
                                       const VtRect2f &range, float close, float open,
                                       float change);
};

class VtHLC2dMethod : public VtHiLo2dMethod {
  VT_CLASS(VtHLC2dMethod)

 public:
  VtHLC2dMethod() { columnCount = 3; }
  int GetMethodId() const override { return 17; }
  VtDataElement *CreateElement(VtChartDataSource *source, VtSeries *series, int point,
                               const VtRect2f &range, float close, float open,
                               float change) override;
};

class VtHLCRight2dMethod : public VtHLC2dMethod {
  VT_CLASS(VtHLCRight2dMethod)

 public:
  VtHLCRight2dMethod() = default;
  int GetMethodId() const override { return 18; }
  VtDataElement *CreateElement(VtChartDataSource *source, VtSeries *series, int point,
                               const VtRect2f &range, float close, float open,
                               float change) override;
};

class VtOHLC2dMethod : public VtHLC2dMethod {
  VT_CLASS(VtOHLC2dMethod)

 public:
  VtOHLC2dMethod() { columnCount = 4; }
  int GetMethodId() const override { return 19; }
  VtDataElement *CreateElement(VtChartDataSource *source, VtSeries *series, int point,
                               const VtRect2f &range, float close, float open,
                               float change) override;
};

class VtOHLCBar2dMethod : public VtOHLC2dMethod {
  VT_CLASS(VtOHLCBar2dMethod)

 public:
  VtOHLCBar2dMethod() = default;
  int GetMethodId() const override { return 20; }
  VtDataElement *CreateElement(VtChartDataSource *source, VtSeries *series, int point,
                               const VtRect2f &range, float close, float open,
                               float change) override;
};

// The high-low method of the id (16 to 20; count 0), null for any other
// id or when memory runs out.
VtChartMethod *hilo_method_create(int methodId);

#endif

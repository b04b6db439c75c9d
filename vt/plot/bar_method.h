// The bar family of drawing methods: vertical and horizontal bars in 2D
// and 3D, 3D bars clustered side by side, floating (two-value) bars,
// Gantt bars and the bars of a dates chart. The scale pass feeds the value
// axis with each point's low and high; the layout computes each bar's box
// in plot coordinates, makes its element, links it into the series stack
// and adds it to the chart's element list.
#ifndef VORLA_VT_PLOT_BAR_METHOD_H
#define VORLA_VT_PLOT_BAR_METHOD_H

#include "vt/plot/chart_method.h"

class VtAxis;
class VtDataElement;
class VtRenderDriverBase;

class VtBar3dMethod : public VtChartMethod {
  VT_CLASS(VtBar3dMethod)

 public:
  // Two values per point (the floating bars) when `twoValues` is set.
  explicit VtBar3dMethod(int twoValues = 0);

  int GetMethodId() const override { return columnCount == 2 ? 27 : 0; }
  bool SupportsSecondAxis() const override { return true; }
  bool GetStackFlag1() const override { return true; }
  bool GetStackFlag2() const override { return true; }
  bool IsStackable() const override { return columnCount == 1; }
  // Each point's low and high into the value axis's scale. 0.
  int ComputeSeries(VtChartPlot *plot, VtSeries *series, VtChartDataSource *source,
                    int absolute) override;
  void LayoutSeries(VtRenderDriverBase *driver, VtChartPlot *plot, VtChart *chart, VtSeries *series,
                    int absolute) override;

  // The point's low and high values and whether it is negative; false
  // for a missing cell. One value stacks on the series below.
  virtual bool GetPointRange(VtChartDataSource *source, int point, VtSeries *series,
                             const VtAxis *valueAxis, double *low, double *high, int *negative,
                             int absolute);
  // -1 when the driver shows the face at the bar's low end, else 0.
  virtual int TestBaseFace(VtRenderDriverBase &driver, const VtBox3f &box);
  // Where along the Z axis the series' bars stand.
  virtual float GetRowPosition(VtChartPlot *plot, VtSeries *series);
  // barWidth and barOffset for the series: every series of a row
  // centred on its category.
  virtual void ComputeBarLayout(VtRenderDriverBase &driver, VtChart *chart, VtChartPlot *plot,
                                VtSeries *series);
  // A new element (one reference), or null when memory runs out.
  virtual VtDataElement *CreateElement(VtChartDataSource *source, VtSeries *series, int point,
                                       float seriesDepth, float elementDepth, const VtBox3f &box,
                                       int negative, int baseFace, int oblique);

  float GetBarWidth() const { return barWidth; }
  float GetBarOffset() const { return barOffset; }

 protected:
  // Flat bars and horizontal bars, by method.
  virtual bool IsFlat() const { return false; }
  virtual bool IsHorizontalBar() const { return false; }
  // The bars of all series stand in the front row.
  virtual bool UsesFrontRow() const { return false; }
  // The side-by-side layout of the clustering methods.
  void ComputeClusterLayout(VtChart *chart, VtChartPlot *plot, VtSeries *series);

  float barWidth = 0.0f;
  float barOffset = 0.0f;

 private:
  struct Frame;
  // One bar: its box, stack anchor and element.
  void LayoutPoint(VtRenderDriverBase &driver, VtChartPlot *plot, VtSeries *series, int point,
                   const Frame &frame);
};

class VtBar2dMethod : public VtBar3dMethod {
  VT_CLASS(VtBar2dMethod)

 public:
  explicit VtBar2dMethod(int twoValues = 0) : VtBar3dMethod(twoValues) {}

  int GetMethodId() const override { return columnCount == 2 ? 28 : 1; }
  // The series' picture with placement 1 when it has an image, else the
  // rectangle filled with the series' fill and framed with its pen.
  void DrawSymbol(VtDrawDriver *driver, VtSeries *series, const VtRect2f &rect) override;
  bool TakesClusterSlot() const override { return true; }
  int TestBaseFace(VtRenderDriverBase &, const VtBox3f &) override { return 0; }
  void ComputeBarLayout(VtRenderDriverBase &driver, VtChart *chart, VtChartPlot *plot,
                        VtSeries *series) override;

 protected:
  bool IsFlat() const override { return true; }
};

class VtBarHorz2dMethod : public VtBar2dMethod {
  VT_CLASS(VtBarHorz2dMethod)

 public:
  explicit VtBarHorz2dMethod(int twoValues = 0) : VtBar2dMethod(twoValues) {}

  int GetMethodId() const override { return columnCount == 2 ? 30 : 3; }
  bool SupportsSecondAxis() const override { return false; }

 protected:
  bool IsHorizontalBar() const override { return true; }
};

class VtBarHorz3dMethod : public VtBarHorz2dMethod {
  VT_CLASS(VtBarHorz3dMethod)

 public:
  explicit VtBarHorz3dMethod(int twoValues = 0) : VtBarHorz2dMethod(twoValues) {}

  int GetMethodId() const override { return columnCount == 2 ? 29 : 2; }
  // The base symbol.
  void DrawSymbol(VtDrawDriver *driver, VtSeries *series, const VtRect2f &rect) override;
  int TestBaseFace(VtRenderDriverBase &driver, const VtBox3f &box) override;

 protected:
  bool IsFlat() const override { return false; }
  bool UsesFrontRow() const override { return true; }
};

class VtBarZClust3dMethod : public VtBar2dMethod {
  VT_CLASS(VtBarZClust3dMethod)

 public:
  explicit VtBarZClust3dMethod(int twoValues = 0) : VtBar2dMethod(twoValues) {}

  int GetMethodId() const override { return columnCount == 2 ? 31 : 4; }
  // The base symbol.
  void DrawSymbol(VtDrawDriver *driver, VtSeries *series, const VtRect2f &rect) override;
  int TestBaseFace(VtRenderDriverBase &driver, const VtBox3f &box) override;

 protected:
  bool IsFlat() const override { return false; }
  bool UsesFrontRow() const override { return true; }
};

// A start and a duration per point; a negative duration runs forward.
class VtGantt2dMethod : public VtBarHorz2dMethod {
  VT_CLASS(VtGantt2dMethod)

 public:
  VtGantt2dMethod() : VtBarHorz2dMethod(-1) {}

  int GetMethodId() const override { return 21; }
  bool IsStackable() const override { return false; }
  bool GetPointRange(VtChartDataSource *source, int point, VtSeries *series,
                     const VtAxis *valueAxis, double *low, double *high, int *negative,
                     int absolute) override;
};

class VtGantt3dMethod : public VtBarHorz3dMethod {
  VT_CLASS(VtGantt3dMethod)

 public:
  VtGantt3dMethod() : VtBarHorz3dMethod(-1) {}

  int GetMethodId() const override { return 22; }
  bool IsStackable() const override { return false; }
  bool GetPointRange(VtChartDataSource *source, int point, VtSeries *series,
                     const VtAxis *valueAxis, double *low, double *high, int *negative,
                     int absolute) override;
};

// The dates series: not plotted itself, it gives the other series their
// category positions.
class VtDates2dMethod : public VtBar2dMethod {
  VT_CLASS(VtDates2dMethod)

 public:
  VtDates2dMethod() = default;

  int GetMethodId() const override { return 26; }
  bool IsAuxiliarySeries() const override { return true; }
  bool IsStackable() const override { return false; }
  // Records the series as the plot's date series.
  void PrepareSeries(VtSeries *series, VtChartPlot *plot) override;
};

// The bar method of the id (count 0): ids 0 to 4, 21, 22, 26 and 27 to
// 31; null for any other id or when memory runs out.
VtChartMethod *bar_method_create(int methodId);
// Whether the id names a bar method.
bool bar_method_is_bar(int methodId);

#endif

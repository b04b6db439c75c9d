// The area methods: a line series filled down to its base, the zero line
// (or the value axis's minimum above zero) for the first series of a
// stack, the line of the series below otherwise. The line and its base,
// run backwards, form one ring, freed of self-crossings where the line
// dips below its base.
#ifndef VORLA_VT_PLOT_AREA_METHOD_H
#define VORLA_VT_PLOT_AREA_METHOD_H

#include "vt/plot/line_method.h"

class VtArea3dMethod : public VtLine3dMethod {
  VT_CLASS(VtArea3dMethod)

 public:
  VtArea3dMethod() = default;

  int GetMethodId() const override { return 7; }
  bool GetStackFlag1() const override { return false; }
  bool GetStackFlag2() const override { return true; }
  // The square box of the plain method.
  int DrawLegendSymbol(VtDrawDriver *driver, VtSeries *series, const VtRect2f &rect) override;
  int PlaceLabel(VtDrawDriver *driver, VtSeries *series, float pair[2], VtPoint2f *point) override;
  // The base before the line's paths are emptied.
  void BeginSeries(VtChartPlot *plot, VtChart *chart, VtSeries *series,
                   VtChartDataSource *source) override;
  // An area never breaks: a missing value adds 0.
  void ComputeVertex(int point, int column, VtChartPlot *plot, VtChartDataSource *source,
                     VtSeries *series, VtPathVertex *vertex, int absolute) override;
  // The line, then the base onto it as one ring without self-crossings.
  void BuildOutline(VtChartPlot *plot, VtSeries *series, int closed) override;
  // The area's ring itself is its face in the stack.
  void AddToStackOutline(VtRenderDriverBase &driver, VtSeries *series) override;
  VtPolyline3dElement *NewElement(VtChartDataSource *source, VtChartPlot *plot, VtSeries *series,
                                  float depth, float ribbon, int backFacing) override;

  // Appends a then b to the base.
  virtual void AddBaseSegment(float unit, const VtPathVertex &a, const VtPathVertex &b);

  const VtPath2f &GetBasePath() const { return basePath; }

 protected:
  // The zero line across the categories, or the top of the series below
  // backwards.
  void BuildBase(VtChartPlot *plot, VtChart *chart, VtSeries *series);

  VtPath2f basePath;
};

class VtArea2dMethod : public VtArea3dMethod {
  VT_CLASS(VtArea2dMethod)

 public:
  VtArea2dMethod() = default;

  int GetMethodId() const override { return 8; }
  bool GetStackFlag1() const override { return true; }
  VtPolyline3dElement *NewElement(VtChartDataSource *source, VtChartPlot *plot, VtSeries *series,
                                  float depth, float ribbon, int backFacing) override;
  void AddToStackOutline(VtRenderDriverBase &, VtSeries *) override {}
};

// The area method of the id (7 or 8), null for another id or when memory
// runs out.
VtChartMethod *area_method_create(int methodId);
bool area_method_is_area(int methodId);

#endif

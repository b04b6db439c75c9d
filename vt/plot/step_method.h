// The step methods: each data point a box one category wide standing on
// the zero line (or the value axis's minimum above zero), or on the
// steps of the series stacked below; boxes that touch their neighbour
// join it in one outline.
#ifndef VORLA_VT_PLOT_STEP_METHOD_H
#define VORLA_VT_PLOT_STEP_METHOD_H

#include "vt/plot/area_method.h"

class VtDataElement;

class VtStep3dMethod : public VtArea3dMethod {
  VT_CLASS(VtStep3dMethod)

 public:
  VtStep3dMethod() { variant = 0; }

  int GetMethodId() const override { return 9; }
  bool GetStackFlag1() const override { return false; }
  bool GetStackFlag2() const override { return false; }
  // Takes the stack's top outline, onto which each box's top goes.
  bool AddSeriesElement(VtRenderDriverBase &driver, VtChartPlot *plot, VtChart *chart,
                        VtSeries *series) override;
  // The area's base, then the floor and the base the boxes stand on.
  void BeginSeries(VtChartPlot *plot, VtChart *chart, VtSeries *series,
                   VtChartDataSource *source) override;
  // The line's placement held between the floor and the plot's Y axis end.
  void ComputeVertex(int point, int column, VtChartPlot *plot, VtChartDataSource *source,
                     VtSeries *series, VtPathVertex *vertex, int absolute) override;
  // The point's box, joined to the previous one when they touch.
  void AddVertex(const VtPathVertex &vertex, float unit) override;
  // The boxes are the outline: nothing to build or clip.
  void BuildOutline(VtChartPlot *, VtSeries *, int) override {}
  void AddBaseSegment(float, const VtPathVertex &, const VtPathVertex &) override {}
  VtPolyline3dElement *NewElement(VtChartDataSource *source, VtChartPlot *plot, VtSeries *series,
                                  float depth, float ribbon, int backFacing) override;

  float GetFloorPosition() const { return floorPosition; }
  float GetBasePosition() const { return basePosition; }

 protected:
  // The base the box of the point at `vertex` stands on.
  float BoxBase(const VtPathVertex &vertex) const;

  VtPath2f *stackTop = nullptr;
  VtDataElement *stepElement = nullptr;  // not counted: the chart's list holds it
  float floorPosition = 0.0f;
  float basePosition = 0.0f;
  int openBoxIndex = 0;
};

class VtStep2dMethod : public VtStep3dMethod {
  VT_CLASS(VtStep2dMethod)

 public:
  VtStep2dMethod() = default;

  int GetMethodId() const override { return 10; }
  VtPolyline3dElement *NewElement(VtChartDataSource *source, VtChartPlot *plot, VtSeries *series,
                                  float depth, float ribbon, int backFacing) override;
  void AddToStackOutline(VtRenderDriverBase &, VtSeries *) override {}
};

// The step method of the id (9 or 10), null for another id or when memory
// runs out.
VtChartMethod *step_method_create(int methodId);
bool step_method_is_step(int methodId);

#endif

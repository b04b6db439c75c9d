// The area methods' base and outline.
#include "vt/plot/area_method.h"

#include <algorithm>

#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/plot/area_outline.h"
#include "vt/plot/line_element.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

// Turns a line series into a closed, filled ring. BeginSeries prepares the base, the line method's
// code lays out linePath, and BuildOutline joins the two and removes crossings in place. The 3D
// method can then hand the ring to the series' stack, while the 2D one adds nothing there and
// creates flat polygon elements instead.
VT_CONCRETE(VtArea3dMethod)
VT_CONCRETE(VtArea2dMethod)

int VtArea3dMethod::DrawLegendSymbol(VtDrawDriver *driver, VtSeries *series, const VtRect2f &rect) {
  // Calls VtChartMethod by name, so whatever VtLine3dMethod does for its legend symbol is
  // bypassed.
  return VtChartMethod::DrawLegendSymbol(driver, series, rect);
}

int VtArea3dMethod::PlaceLabel(VtDrawDriver *driver, VtSeries *series, float pair[2],
                               VtPoint2f *point) {
  return VtChartMethod::PlaceLabel(driver, series, pair, point);
}

void VtArea3dMethod::BeginSeries(VtChartPlot *plot, VtChart *chart, VtSeries *series,
                                 VtChartDataSource *source) {
  // Reads categoryStep before the line method's BeginSeries runs, so the direction has to be set
  // by then.
  BuildBase(plot, chart, series);
  VtLine3dMethod::BeginSeries(plot, chart, series, source);
}

void VtArea3dMethod::BuildBase(VtChartPlot *plot, VtChart *chart, VtSeries *series) {
  basePath.Clear();
  // The outline is the last laid-out series' only while a series of this
  // layout stands below: from the layout before it would be stale.
  int shared = 0;
  const bool below =
      VtDataElement::FindSeriesBelow(series, chart->GetSeriesList(), &shared) != nullptr;
  VtSeriesStack *stack = series->GetStack();
  // If any of these conditions fails, the series gets the straight base built further down.
  if (below && stack != nullptr && stack->GetTopOutline().GetCount() > 0) {
    basePath.AppendPath(stack->GetTopOutline(), 0, 0, nullptr, nullptr, nullptr);
    return;
  }
  const VtAxis *x = plot->GetXAxis();
  const VtAxis *value = series->UsesSecondAxis() ? plot->GetSecondYAxis() : plot->GetYAxis();
  // An axis from -20 to 50 puts the base at 0, one from 10 to 50 at 10. Taking the smaller bound
  // first also covers a reversed axis.
  const double floor = std::max(0.0, std::min(value->GetMinimum(), value->GetMaximum()));
  const float b = value->PointToPosition(&floor);
  // With 5 major divisions the base ends at 5 when categories sit on the tick marks, otherwise at
  // 4.
  const int last = x->GetMajorDivisions() - (x->IsOnTickMarks() != 0 ? 0 : 1);
  const VtPathVertex start(VtPoint2f(x->ValueToPosition(0), b));
  const VtPathVertex end(VtPoint2f(x->ValueToPosition(last), b));
  // The base runs against the direction the line is built in.
  if (categoryStep < 0) {
    // The line ends at category 0 here, so the base starts there and the ring closes without a
    // diagonal.
    AddBaseSegment(x->GetUnitLength(), start, end);
  } else {
    AddBaseSegment(x->GetUnitLength(), end, start);
  }
}

void VtArea3dMethod::AddBaseSegment(float, const VtPathVertex &a, const VtPathVertex &b) {
  basePath.AddVertex(a);
  basePath.AddVertex(b);
}

void VtArea3dMethod::ComputeVertex(int point, int column, VtChartPlot *plot,
                                   VtChartDataSource *source, VtSeries *series,
                                   VtPathVertex *vertex, int absolute) {
  VtLine3dMethod::ComputeVertex(point, column, plot, source, series, vertex, absolute);
  // Has to follow the line method's call, which could set the flag again.
  vertex->ClearFlag1();
}

void VtArea3dMethod::BuildOutline(VtChartPlot *plot, VtSeries *series, int closed) {
  VtLine3dMethod::BuildOutline(plot, series, closed);
  linePath->AppendPath(basePath, 0, 1, nullptr, nullptr, nullptr);
  // Without memory the ring keeps its crossings; it still fills.
  area_outline_untangle(linePath);
}

VtPolyline3dElement *VtArea3dMethod::NewElement(VtChartDataSource *source, VtChartPlot *,
                                                VtSeries *series, float depth, float ribbon,
                                                int backFacing) {
  return vt_new<VtPolygon3dElement>(source, series, depth, ribbon, -1, backFacing);
}

VtPolyline3dElement *VtArea2dMethod::NewElement(VtChartDataSource *source, VtChartPlot *,
                                                VtSeries *series, float depth, float ribbon, int) {
  return vt_new<VtPolygon2dElement>(source, series, depth, ribbon, -1);
}

void VtArea3dMethod::AddToStackOutline(VtRenderDriverBase &, VtSeries *series) {
  VtSeriesStack *stack = series->GetStack();
  if (stack == nullptr || linePath == nullptr) return;
  stack->AddFaceOutlines(*linePath, &series->GetPointBrush(-1), &series->GetPointPen(-1), tagSink);
}

// The ids must agree with both GetMethodId overrides and with area_method_is_area.
VtChartMethod *area_method_create(int methodId) {
  if (methodId == 7) return vt_new<VtArea3dMethod>();
  if (methodId == 8) return vt_new<VtArea2dMethod>();
  return nullptr;
}

bool area_method_is_area(int methodId) { return methodId == 7 || methodId == 8; }

// The step methods' boxes and the outlines they join into.
#include "vt/plot/step_method.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/plot/line_element.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

VT_CONCRETE(VtStep3dMethod)
VT_CONCRETE(VtStep2dMethod)

namespace {

const VtAxis *value_axis_of(const VtChartPlot *plot, const VtSeries *series) {
  return series->UsesSecondAxis() ? plot->GetSecondYAxis() : plot->GetYAxis();
}

// The sub-path the last box went into: new rings are chained right
// behind the head.
VtPath2f *current_outline(VtPath2f *path) {
  // Until a second ring is started the head itself holds the boxes.
  return path->GetNextSubPath() != nullptr ? path->GetNextSubPath() : path;
}

// Inserts at `at` and answers how many vertices went in (0 when the
// vertex merged with a neighbour).
uint32_t insert_counted(VtPath2f *outline, VtPoint2f p, uint32_t at) {
  const uint32_t before = outline->GetCount();
  outline->InsertVertex(VtPathVertex(p), at);
  return outline->GetCount() - before;
}

}  // namespace

bool VtStep3dMethod::AddSeriesElement(VtRenderDriverBase &driver, VtChartPlot *plot, VtChart *chart,
                                      VtSeries *series) {
  // Both members are renewed before the base class lays out the series, so AddVertex and BoxBase
  // do not see the stack or element of the previous one.
  VtSeriesStack *stack = series->GetStack();
  stackTop = stack != nullptr ? &stack->GetTopOutline() : nullptr;
  stepElement = nullptr;
  return VtArea3dMethod::AddSeriesElement(driver, plot, chart, series);
}

VtPolyline3dElement *VtStep3dMethod::NewElement(VtChartDataSource *source, VtChartPlot *plot,
                                                VtSeries *series, float depth, float ribbon,
                                                int backFacing) {
  VtPolyline3dElement *made =
      VtArea3dMethod::NewElement(source, plot, series, depth, ribbon, backFacing);
  stepElement = made;
  return made;
}

VtPolyline3dElement *VtStep2dMethod::NewElement(VtChartDataSource *source, VtChartPlot *,
                                                VtSeries *series, float depth, float ribbon, int) {
  // The plot and the back-facing argument are not used; the 2D element gets a fixed -1 in that
  // place.
  VtPolyline3dElement *made = vt_new<VtPolygon2dElement>(source, series, depth, ribbon, -1);
  stepElement = made;
  return made;
}

void VtStep3dMethod::BeginSeries(VtChartPlot *plot, VtChart *chart, VtSeries *series,
                                 VtChartDataSource *source) {
  VtArea3dMethod::BeginSeries(plot, chart, series, source);
  const VtAxis *value = value_axis_of(plot, series);
  const double minimum = value->GetMinimum();
  floorPosition = value->PointToPosition(&minimum);
  // With a minimum above zero the zero line lies off the axis, so the boxes stand on the floor.
  // Otherwise zero is held down to the maximum: an axis from -5 to 5 gives a base at 0, one from
  // -10 to -2 a base at -2.
  if (minimum > 0) {
    basePosition = floorPosition;
  } else {
    const double zero = std::min(0.0, value->GetMaximum());
    basePosition = value->PointToPosition(&zero);
  }
  openBoxIndex = 0;
}

void VtStep3dMethod::ComputeVertex(int point, int column, VtChartPlot *plot,
                                   VtChartDataSource *source, VtSeries *series,
                                   VtPathVertex *vertex, int absolute) {
  // The line's placement: a lone series keeps its gaps.
  VtLine3dMethod::ComputeVertex(point, column, plot, source, series, vertex, absolute);
  const float end = plot->GetYAxis()->GetEndPosition();
  // BuildOutline does nothing for steps, so no later clipping would catch a height outside the
  // limits.
  if (vertex->y < floorPosition) vertex->y = floorPosition;
  if (vertex->y > end) vertex->y = end;
}

float VtStep3dMethod::BoxBase(const VtPathVertex &vertex) const {
  if (stepElement == nullptr || stepElement->IsStacked() == 0) return basePosition;
  VtPoint2f below;
  // The point is already in pointPath, so a count of 1 means index 0.
  const int index = static_cast<int>(pointPath->GetCount()) - 1;
  // Where the series below has no step, the box starts at its own height, and AddVertex then gives
  // it a thickness of 0.1.
  return stepElement->GetBasePoint(index, &below) ? below.y : vertex.y;
}

void VtStep3dMethod::AddVertex(const VtPathVertex &vertex, float unit) {
  // Has to come before BoxBase, which takes the point's index from the length of this path.
  pointPath->AppendVertex(vertex);
  markerPath->AppendVertex(vertex);
  if (vertex.TestFlag1() != 0) *missingFlag = -1;
  float top = vertex.y;
  float bottom = BoxBase(vertex);
  // A box as high as its base still shows.
  if (top == bottom) top = bottom + 0.1f;
  // From here on top is not below bottom, even for a value under its base; the join test and the
  // order of the corners rely on it.
  if (top < bottom) std::swap(top, bottom);
  const float x0 = vertex.x - unit / 2;
  VtPath2f *outline = current_outline(linePath);
  bool joins = false;
  // openBoxIndex is the bottom right corner of the last box, and the vertex before it the top
  // right one.
  if (linePath->GetCount() > 0) {
    const VtPoint2f p = outline->GetVertex(static_cast<uint32_t>(openBoxIndex - 1));
    const VtPoint2f c = outline->GetVertex(static_cast<uint32_t>(openBoxIndex));
    // The boxes join when their sides meet within 0.5 and their heights overlap. After a box from
    // 0 to 5, one from 3 to 8 passes the first test and one from 0 to 3 the second, while one from
    // 6 to 8 starts a ring of its own.
    joins = std::fabs(p.x - x0) < 0.5f && ((bottom <= p.y + 0.5f && top >= p.y - 0.5f) ||
                                           (c.y <= top + 0.5f && p.y >= top - 0.5f));
  }
  if (!joins) {
    // On failure the box is left out of the stack's top outline as well.
    if (linePath->StartSubPath(VtPathVertex(VtPoint2f(x0, top)), 4) != VT_OK) return;
    outline = current_outline(linePath);
    outline->AddVertex(VtPathVertex(VtPoint2f(x0 + unit, top)));
    outline->AddVertex(VtPathVertex(VtPoint2f(x0 + unit, bottom)));
    outline->AddVertex(VtPathVertex(VtPoint2f(x0, bottom)));
    openBoxIndex = 2;
  } else {
    // Read along the outline: the tops left to right, then the bottoms
    // right to left.
    auto at = static_cast<uint32_t>(openBoxIndex);
    // Each pair is inserted back to front at one index, so the second vertex lands ahead of the
    // first. With openBoxIndex 2 the new tops become vertices 2 and 3, the index moves to 4, and
    // the new bottom right corner lands there, ahead of the new bottom left and the old bottoms.
    uint32_t added = insert_counted(outline, VtPoint2f(x0 + unit, top), at);
    added += insert_counted(outline, VtPoint2f(x0, top), at);
    // Moves by the count that really went in: a top level with its neighbour may merge and add
    // nothing.
    openBoxIndex += static_cast<int>(added);
    at = static_cast<uint32_t>(openBoxIndex);
    insert_counted(outline, VtPoint2f(x0, bottom), at);
    insert_counted(outline, VtPoint2f(x0 + unit, bottom), at);
  }
  if (stackTop != nullptr) {
    stackTop->AddVertex(VtPathVertex(VtPoint2f(x0, top)));
    stackTop->AddVertex(VtPathVertex(VtPoint2f(x0 + unit, top)));
  }
}

VtChartMethod *step_method_create(int methodId) {
  if (methodId == 9) return vt_new<VtStep3dMethod>();
  if (methodId == 10) return vt_new<VtStep2dMethod>();
  return nullptr;
}

// Has to name the same ids as step_method_create.
bool step_method_is_step(int methodId) { return methodId == 9 || methodId == 10; }

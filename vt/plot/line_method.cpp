// The line methods' two passes: the stacked totals into the value axis,
// then the series' one element with its line, point and marker paths.
#include "vt/plot/line_method.h"

#include <algorithm>
#include <cmath>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/graphics/line_stroker.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/lib/btree.h"
#include "vt/lib/plane.h"
#include "vt/lib/smooth.h"
#include "vt/plot/line_element.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

VT_CONCRETE(VtLine3dMethod)
VT_CONCRETE(VtLine2dMethod)

namespace {

// Both passes choose the axis here, so the totals are fed to the same axis that later gives them
// positions. The result may be null: ComputeSeries and LayoutSeries test it before they go on, and
// the helpers further down use it untested.
VtAxis *value_axis_of(const VtChartPlot *plot, const VtSeries *series) {
  return series->UsesSecondAxis() ? plot->GetSecondYAxis() : plot->GetYAxis();
}

// A gap breaks the line (else a missing cell counts as 0).
bool breaks_at_gaps(const VtSeries *series) { return series->HasLayoutFlagB() != 0; }

// Where the value axis's minimum and maximum lie, lower first.
void value_band(const VtAxis *axis, float *lo, float *hi) {
  const double minimum = axis->GetMinimum();
  const double maximum = axis->GetMaximum();
  // Either end may come out lower, depending on the way the axis runs. They are sorted because
  // std::clamp needs its lower bound first.
  const float a = axis->PointToPosition(&minimum);
  const float b = axis->PointToPosition(&maximum);
  *lo = std::min(a, b);
  *hi = std::max(a, b);
}

// The crossing of p-v with y = bound goes in before index `at`, unless
// an end lies on the bound or the step is too flat to matter. 1 when the
// sub-path grew.
int insert_crossing(VtPath2f *sub, uint32_t at, VtPoint2f p, VtPoint2f v, float bound) {
  // The last test is written as a negation so that a NaN height also ends here, with nothing
  // inserted.
  if (std::fabs(p.y - bound) < 0.5f || std::fabs(v.y - bound) < 0.5f ||
      !(std::fabs(v.y - p.y) > 0.5f)) {
    return 0;
  }
  VtPoint2f cross;
  const VtRect2f segment(p, v);
  const VtRect2f level(VtPoint2f(p.x, bound), VtPoint2f(v.x, bound));
  if (vt_intersect_lines(segment, level, &cross, 0) == 0) return 0;
  // The caller adds the result to its loop index, so 1 may be returned only when the path really
  // holds one more vertex.
  const uint32_t before = sub->GetCount();
  if (sub->InsertVertex(VtPathVertex(cross), at) != VT_OK) return 0;
  return sub->GetCount() > before ? 1 : 0;
}

// One sub-path kept within lo..hi: bound crossings inserted, the parts
// outside laid along the bound.
void clip_sub_path(VtPath2f *sub, float lo, float hi) {
  if (sub->GetCount() == 0) return;
  VtPathVertex &first = sub->GetVertex(0);
  // Copied before the clamp below, because the first crossing has to be worked out from the
  // vertex's true height.
  VtPoint2f p = first;
  bool below = first.y < lo;
  bool above = first.y > hi;
  first.y = std::clamp(first.y, lo, hi);
  // The count is read again on each turn, since inserted crossings lengthen the path during the
  // walk.
  for (uint32_t i = 1; i < sub->GetCount(); i++) {
    const VtPoint2f v = sub->GetVertex(i);
    if (below && v.y > lo) {
      below = false;
      // After an insertion i moves on to stay on v. With a band of 0 to 100, a step from (0, -50)
      // to (10, 150) gets (2.5, 0) here and (7.5, 100) in the last test, and v itself is then laid
      // at 100.
      i += insert_crossing(sub, i, p, v, lo);
    }
    if (above && v.y < hi) {
      above = false;
      i += insert_crossing(sub, i, p, v, hi);
    }
    if (!below && v.y < lo) {
      below = true;
      i += insert_crossing(sub, i, p, v, lo);
    }
    if (!above && v.y > hi) {
      above = true;
      i += insert_crossing(sub, i, p, v, hi);
    }
    // p keeps the unclamped height. Taking the stored one would tilt the next segment and shift
    // its crossing.
    p = v;
    // Fetched only now, as the insertions above may have moved v to a higher index.
    VtPathVertex &stored = sub->GetVertex(i);
    if (below) stored.y = lo;
    if (above) stored.y = hi;
  }
}

// Moves vertices without inserting crossings, so the count stays the same and an index into the
// point path still names its point.
void clamp_path(VtPath2f *path, float lo, float hi) {
  for (uint32_t i = 0; i < path->GetCount(); i++) {
    VtPathVertex &v = path->GetVertex(i);
    v.y = std::clamp(v.y, lo, hi);
  }
}

}  // namespace

// The value pass: it touches only the series' running totals and the axis range, and needs no
// element or paths. A null argument or a series without a value axis counts as nothing to do, not
// as an error.
int VtLine3dMethod::ComputeSeries(VtChartPlot *plot, VtSeries *series, VtChartDataSource *source,
                                  int absolute) {
  if (plot == nullptr || series == nullptr || source == nullptr) return VT_OK;
  VtAxis *value = value_axis_of(plot, series);
  if (value == nullptr) return VT_OK;
  const int column = series->GetIndex();
  const int points = source->GetCellCount();
  for (int i = 0; i < points; i++) {
    double v = 0;
    const bool present = value->GetDataValue(source, i, column, &v, nullptr) != 0;
    // A gap adds nothing to the total and feeds nothing to the axis. Without gaps the cell goes on
    // with the 0 that v starts from.
    if (!present && breaks_at_gaps(series)) continue;
    // The sign is dropped before stacking, so -5 enters the total as 5.
    if (absolute != 0) v = std::fabs(v);
    const double total = series->AccumulateValue(i, v);
    value->FeedRange(i, column, total, total);
  }
  return VT_OK;
}

// The layout pass, whose order matters: BeginLayout sets the count and step, AddSeriesElement
// points the path members at a new element, BeginSeries empties those paths, the loop fills the
// point path, and BuildOutline derives the line and markers from it.
void VtLine3dMethod::LayoutSeries(VtRenderDriverBase *driver, VtChartPlot *plot, VtChart *chart,
                                  VtSeries *series, int absolute) {
  if (driver == nullptr || plot == nullptr || chart == nullptr || series == nullptr) return;
  VtChartDataSource *source = chart->GetDataSource();
  const VtAxis *x = plot->GetXAxis();
  if (source == nullptr || x == nullptr || plot->GetZAxis() == nullptr ||
      value_axis_of(plot, series) == nullptr) {
    return;
  }
  const float unit = x->GetUnitLength();
  BeginLayout(*driver, plot, source);
  // Without an element the path pointers would be null or still those of an earlier layout, so
  // nothing below may run.
  if (!AddSeriesElement(*driver, plot, chart, series)) return;
  BeginSeries(plot, chart, series, source);
  // On a reversed axis five points are visited as 4, 3, 2, 1, 0. With no points the loop is not
  // entered, so the start of -1 is never used.
  int point = categoryStep < 1 ? pointCount - 1 : 0;
  for (int k = 0; k < pointCount; k++, point += categoryStep) {
    VtPathVertex vertex;
    ComputeVertex(point, series->GetIndex(), plot, source, series, &vertex, absolute);
    AddVertex(vertex, unit);
  }
  BuildOutline(plot, series, 0);
  // This has to follow BuildOutline, because the face is stroked from the finished and clipped
  // line.
  if (series->IsInStack() && !series->IsHidden()) {
    AddToStackOutline(*driver, series);
  }
}

void VtLine3dMethod::BeginLayout(VtRenderDriverBase &, VtChartPlot *plot,
                                 VtChartDataSource *source) {
  pointCount = source->GetCellCount();
  // The row's unit is shared between the ribbon and the gap after it: a unit of 60 with a gap of 1
  // leaves a ribbon 30 deep.
  ribbonDepth = plot->GetZAxis()->GetUnitLength() / (1 + plot->GetDepthGap());
  categoryStep = plot->GetXAxis()->GetDirectionSign() < 0 ? -1 : 1;
}

// Creates the element, gives it to the chart's list and only then attaches it. False means that
// the members still don't point at a new element and the caller must stop.
bool VtLine3dMethod::AddSeriesElement(VtRenderDriverBase &driver, VtChartPlot *plot, VtChart *chart,
                                      VtSeries *series) {
  VtChartDataSource *source = chart->GetDataSource();
  if (source == nullptr) return false;
  const VtAxis *z = plot->GetZAxis();
  const VtPoint3f row = z->PositionToPoint(z->ValueToPosition(series->GetSlot()), VtPoint3f());
  const float depth = plot->GetPointDepth(driver, row);
  // Seen from behind, the series' last point comes first.
  const int back = chart->GetRotation() > 180.0f ? -1 : 0;
  VtPolyline3dElement *element = NewElement(source, plot, series, depth, ribbonDepth, back);
  if (element == nullptr) return false;
  // Linked before the add, while the chart's list does not yet hold this element.
  element->LinkToStack(chart->GetSeriesList(), *chart->GetElementList());
  const int status = chart->GetElementList()->AddObject(element);
  // Released before the status is tested, so a failed add does not leak the element. From here on
  // it may be used only if the add succeeded.
  element->Release();  // the list holds the only reference now
  if (status != VT_OK) return false;
  AttachElement(driver, plot, chart, series, element);
  return true;
}

VtPolyline3dElement *VtLine3dMethod::NewElement(VtChartDataSource *source, VtChartPlot *,
                                                VtSeries *series, float depth, float ribbon,
                                                int backFacing) {
  return vt_new<VtPolyline3dElement>(source, series, depth, ribbon, backFacing);
}

VtPolyline3dElement *VtLine2dMethod::NewElement(VtChartDataSource *source, VtChartPlot *plot,
                                                VtSeries *series, float depth, float ribbon, int) {
  auto *element = vt_new<VtPolyline2dElement>(source, series, depth, ribbon);
  // The plot rectangle is set here, before AttachElement, and the regression line later takes its
  // two x ends from it.
  if (element != nullptr) line_method_set_plot_rect(element, plot, series);
  return element;
}

// The corners are passed as the axes give them, start and end, without sorting. Code that needs
// left and right or low and high has to order them itself.
void line_method_set_plot_rect(VtPolyline2dElement *element, const VtChartPlot *plot,
                               const VtSeries *series) {
  const VtAxis *x = plot->GetXAxis();
  const VtAxis *value = value_axis_of(plot, series);
  element->SetPlotRect(VtRect2f(VtPoint2f(x->GetOffset(), value->GetOffset()),
                                VtPoint2f(x->GetEndPosition(), value->GetEndPosition())));
}

void VtLine3dMethod::AttachElement(VtRenderDriverBase &driver, VtChartPlot *plot, VtChart *,
                                   VtSeries *series, VtPolyline3dElement *element) {
  const VtAxis *x = plot->GetXAxis();
  const VtAxis *z = plot->GetZAxis();
  const VtAxis *value = value_axis_of(plot, series);
  // A driver without a view transform is treated as not oblique.
  const VtViewTransform3 *view = driver.GetViewTransform();
  const int oblique = view != nullptr && view->GetProjection() == VT_PROJECTION_OBLIQUE ? -1 : 0;
  // The box turned a quarter lays the categories along the depth and the
  // rows across it: the ribbon then grows from the row's far side.
  const float half = VtPolyline3dElement::PlaneTurnsToDepth(x->GetDirection(), oblique)
                         ? -ribbonDepth / 2
                         : ribbonDepth / 2;
  // The plane lies half a ribbon from the row's centre. With the row at 100 and a ribbon of 40 it
  // is at 80, or at 120 when the box is turned.
  const float front = z->ValueToPosition(series->GetSlot()) - half;
  element->SetPlane(z->PositionToPoint(front, VtPoint3f()), x->GetDirection(), oblique);
  // These pointers reach into the element and are not owned. They hold only as long as the element
  // lives, and the next layout replaces them.
  linePath = &element->GetLinePath();
  pointPath = &element->GetPointPath();
  markerPath = &element->GetMarkerPath();
  missingFlag = &element->GetMissingFlag();
  // Each element keeps its own sink, so that a plot of several stacks
  // resolves the faces of every one.
  tagSink = &element->GetTagSink();
  element->AttachTagSink(driver);
  // The drop lines end on the X axis's base line at the value 0, or at
  // the bound nearer to it.
  const double zero = std::clamp(0.0, std::min(value->GetMinimum(), value->GetMaximum()),
                                 std::max(value->GetMinimum(), value->GetMaximum()));
  // An axis from 20 to 100 gives 20 as the base value, and one from -80 to -10 gives -10.
  element->SetAxesOrigin(VtPoint2f(x->GetOffset(), value->PointToPosition(&zero)));
}

void VtLine3dMethod::BeginSeries(VtChartPlot *, VtChart *, VtSeries *series, VtChartDataSource *) {
  // Emptied so that the outline BuildOutline appends at the end is this series' line alone, not
  // joined to that of the series before.
  if (VtSeriesStack *stack = series->GetStack()) stack->GetTopOutline().Clear();
  // A negative count would turn into a huge unsigned size, so it is raised to 0 first.
  const uint32_t room = static_cast<uint32_t>(std::max(pointCount, 0));
  for (VtPath2f *path : {linePath, pointPath, markerPath}) {
    path->Clear();
    path->Reserve(room);
  }
}

void VtLine3dMethod::ComputeVertex(int point, int column, VtChartPlot *plot,
                                   VtChartDataSource *source, VtSeries *series,
                                   VtPathVertex *vertex, int absolute) {
  const VtAxis *x = plot->GetXAxis();
  const VtAxis *value = value_axis_of(plot, series);
  const bool gaps = breaks_at_gaps(series);
  int missing = 0;
  float px = 0;
  const int dates = plot->GetDateSeriesIndex();
  // A negative index means that no series supplies dates, and the points are then placed by their
  // index.
  if (dates < 0) {
    px = IndexToX(x, point);
  } else {
    double date = 0;
    // Only a series that breaks at gaps loses a point for want of a date. Otherwise the point is
    // kept and placed with the value date holds.
    if (x->GetDataValue(source, point, dates, &date, nullptr) == 0 && gaps) missing = -1;
    px = PointToX(x, point, date, missing);
  }
  double v = 0;
  if (value->GetDataValue(source, point, column, &v, nullptr) == 0) {
    if (gaps) missing = -1;
  } else if (absolute != 0) {
    v = std::fabs(v);
  }
  // A missing point takes part with whatever v holds, so it too has a position and the path keeps
  // one vertex per point.
  const double total = series->AccumulateValue(point, v);
  *vertex = VtPathVertex(VtPoint2f(px, PointToY(value, point, total, missing)));
  // This flag is how a gap travels on: AddVertex reads it to mark the element, and BuildOutline to
  // cut the line.
  vertex->SetFlag1To(missing);
}

// The axis's position already carries its scale's sign.
float VtLine3dMethod::PointToX(const VtAxis *axis, int, double value, int) {
  return axis->PointToPosition(&value);
}

float VtLine3dMethod::IndexToX(const VtAxis *axis, int point) {
  return axis->ValueToPosition(point);
}

float VtLine3dMethod::PointToY(const VtAxis *axis, int, double value, int) {
  return axis->PointToPosition(&value);
}

void VtLine3dMethod::AddVertex(const VtPathVertex &vertex, float) {
  // One vertex per point, equal neighbours too, so indexes stay points.
  pointPath->AppendVertex(vertex);
  if (vertex.TestFlag1() != 0) *missingFlag = -1;
}

// Without smoothing the points go straight into the line. With it, present points gather in run,
// and each gap hands the run to SmoothRun, so that no curve bends towards a missing point.
void VtLine3dMethod::BuildOutline(VtChartPlot *plot, VtSeries *series, int closed) {
  int kind = 0;
  int steps = 0;
  series->GetSmoothing(&kind, &steps);
  VtPath2f run;
  bool broken = false;
  for (uint32_t i = 0; i < pointPath->GetCount(); i++) {
    const VtPathVertex &v = pointPath->GetVertex(i);
    const bool missing = v.TestFlag1() != 0;
    if (kind != 0) {
      if (!missing) {
        run.AppendVertex(v);
        continue;
      }
      // Neighbouring gaps lead here with an empty run, which SmoothRun ignores. The missing vertex
      // follows the run's own markers, which keeps the marker path in point order.
      SmoothRun(&run, series, closed);
      run.Clear();
      markerPath->AppendVertex(v);
      continue;
    }
    markerPath->AppendVertex(v);
    if (missing) {
      // Gaps before the first present point leave the line empty and so start no sub-path. With
      // point 2 of 0 to 4 missing, 0 and 1 form the first part and 3 opens the second.
      broken = linePath->GetCount() > 0;
    } else if (broken) {
      linePath->StartSubPath(v, 0);
      broken = false;
    } else {
      linePath->AddVertex(v);
    }
  }
  // The last run has no gap after it to flush it.
  if (kind != 0) SmoothRun(&run, series, closed);
  // Clipping comes before the copy to the stack, so the next series meets the line as it is drawn.
  ClipToValueRange(plot, series);
  if (VtSeriesStack *stack = series->GetStack()) {
    stack->GetTopOutline().AppendPath(*linePath, 0, 1, nullptr, nullptr, nullptr);
  }
}

void VtLine3dMethod::SmoothRun(VtPath2f *run, VtSeries *series, int closed) {
  if (run->GetCount() == 0) return;
  int kind = 0;
  int steps = 0;
  series->GetSmoothing(&kind, &steps);
  VtPath2f curve;
  vt_smooth_path_into(*run, &curve, kind, steps, GetSmoothingMatch(), closed,
                      IsClosedOutline() ? -1 : 0);
  // A lone point still draws: a short upright stroke.
  if (curve.GetCount() == 1) {
    // Copied out first, because appending to the curve may move the storage a reference would
    // point to.
    const VtPathVertex only = curve.GetVertex(0);
    curve.AppendVertex(VtPathVertex(VtPoint2f(only.x, only.y + 5.0f), 0));
  }
  linePath->AppendPath(curve, -1, 1, nullptr, nullptr, nullptr);
  for (uint32_t i = 0; i < run->GetCount(); i++) {
    // Only run vertices that carry flag 0 get a marker. The points added by smoothing are in curve
    // and never reach the marker path.
    if (run->GetVertex(i).TestFlag0() != 0) markerPath->AppendVertex(run->GetVertex(i));
  }
}

void VtLine3dMethod::ClipToValueRange(VtChartPlot *plot, VtSeries *series) {
  float lo = 0;
  float hi = 0;
  value_band(value_axis_of(plot, series), &lo, &hi);
  // Gaps and smoothed runs split the line into several sub-paths, and each is clipped by itself so
  // that no crossing is sought across a gap.
  for (VtPath2f *sub = linePath; sub != nullptr; sub = sub->GetNextSubPath()) {
    clip_sub_path(sub, lo, hi);
  }
  clamp_path(pointPath, lo, hi);
  clamp_path(markerPath, lo, hi);
}

// The line's stroke outline is its face in the stack: the stack's top
// draws every face, each with its own series' brush and pen.
void VtLine3dMethod::AddToStackOutline(VtRenderDriverBase &driver, VtSeries *series) {
  VtSeriesStack *stack = series->GetStack();
  // A series outside a stack has no one to hand its face to, and without a layout there is no line
  // to stroke.
  if (stack == nullptr || linePath == nullptr) return;
  VtPath2f outline;
  VtLineStroker(&driver).Stroke(*linePath, series->GetLinePen(), 0, outline, 0);
  stack->AddFaceOutlines(outline, &series->GetPointBrush(-1), &series->GetPointPen(-1), tagSink);
}

VtChartMethod *line_method_create(int methodId) {
  if (methodId == 5) return vt_new<VtLine3dMethod>();
  if (methodId == 6) return vt_new<VtLine2dMethod>();
  return nullptr;
}

// Must accept the same ids as line_method_create, because the method set asks here first and
// returns the other's result without a further choice.
bool line_method_is_line(int methodId) { return methodId == 5 || methodId == 6; }

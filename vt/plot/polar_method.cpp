// The polar and radar methods' passes: radii into the radial axis, then
// the series' element with its paths placed in (angle, radius) space,
// outlined there and turned about the centre.
#include "vt/plot/polar_method.h"

#include <utility>

#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart_data_source.h"
#include "vt/lib/polar.h"
#include "vt/lib/units.h"
#include "vt/plot/plot.h"
#include "vt/plot/polar_element.h"
#include "vt/plot/series.h"

VT_CONCRETE(VtPolar2dMethod)
VT_CONCRETE(VtRadarLine2dMethod)
VT_CONCRETE(VtRadarArea2dMethod)

namespace {

bool is_missing(const VtPathVertex &v) { return v.TestFlag1() != 0; }

// Whole vertices are swapped, so the missing flag travels with its position. `to` itself is left
// out, and a range of fewer than two vertices stays as it is.
void reverse_range(VtPath2f *path, uint32_t from, uint32_t to) {
  while (from + 1 < to) std::swap(path->GetVertex(from++), path->GetVertex(--to));
}

// Vertex `by` comes first, the ones before it follow the last.
void rotate_left(VtPath2f *path, uint32_t by) {
  // Three reversals rotate in place without a second path. By 2, A B C D E becomes B A C D E, then
  // B A E D C, then C D E A B.
  const uint32_t n = path->GetCount();
  reverse_range(path, 0, by);
  reverse_range(path, by, n);
  reverse_range(path, 0, n);
}

// Overwrites each vertex in place, so a path may pass through here once: a second pass would read
// plot coordinates as angle and radius.
void convert_path(VtPath2f *path) {
  for (uint32_t i = 0; i < path->GetCount(); i++) {
    VtPathVertex &v = path->GetVertex(i);
    vt_polar_to_point2(v, &v);
  }
}

}  // namespace

uint32_t polar_open_ring(VtPath2f *path, float turn) {
  const uint32_t n = path->GetCount();
  uint32_t start = 0;
  while (start < n && !is_missing(path->GetVertex(start))) start++;
  if (start == n) return 0;
  start++;  // just after the gap
  // The gap is the last vertex, so the ring already starts just after it and there is nothing to
  // turn or undo.
  if (start == n) return 0;
  rotate_left(path, start);
  // With six spokes 60 degrees apart and point 2 missing, start is 3 and the order becomes 3 4 5 0
  // 1 2. Adding 360 to the last three gives 180, 240, 300, 360, 420, 480, so the angles run on
  // without a jump back at the start angle.
  for (uint32_t i = n - start; i < n; i++) path->GetVertex(i).x += turn;
  return start;
}

void polar_close_ring(VtPath2f *path, uint32_t start) {
  const uint32_t n = path->GetCount();
  if (start == 0 || start >= n) return;
  // Left by `start` and then by n - start makes one whole rotation. The added turn is not taken
  // off, as the paths are converted by then and a full turn leads to the same place.
  rotate_left(path, n - start);
}

void VtPolar2dMethod::FeedColumn(VtChartPlot *plot, VtSeries *series, VtChartDataSource *source,
                                 int column) {
  if (plot == nullptr || series == nullptr || source == nullptr) return;
  VtAxis *radial = plot->GetYAxis();
  if (radial == nullptr) return;
  const int points = source->GetCellCount();
  for (int i = 0; i < points; i++) {
    double v = 0;
    const bool present = radial->GetDataValue(source, i, column, &v, nullptr) != 0;
    if (present || series->HasLayoutFlagB() == 0) radial->FeedRange(i, column, v, v);
  }
}

int VtPolar2dMethod::ComputeSeries(VtChartPlot *plot, VtSeries *series, VtChartDataSource *source,
                                   int) {
  // The radius is in the second of the series' two columns: a series at index 2 feeds column 3.
  if (series != nullptr) FeedColumn(plot, series, source, series->GetIndex() + 1);
  return VT_OK;
}

int VtRadarLine2dMethod::ComputeSeries(VtChartPlot *plot, VtSeries *series,
                                       VtChartDataSource *source, int) {
  if (series != nullptr) FeedColumn(plot, series, source, series->GetIndex());
  return VT_OK;
}

bool VtPolar2dMethod::GetXValue(VtChartPlot *plot, VtChartDataSource *source, int point, int column,
                                double *value) {
  if (!VtXYMethod::GetXValue(plot, source, point, column, value)) return false;
  *value =
      static_cast<double>(VtUnits::ToDegrees(static_cast<float>(*value), plot->GetAngleUnits()));
  return true;
}

void VtRadarLine2dMethod::ComputeVertex(int point, int column, VtChartPlot *plot,
                                        VtChartDataSource *source, VtSeries *, VtPathVertex *vertex,
                                        int) {
  const VtAxis *radial = plot->GetYAxis();
  const float x = plot->GetXAxis()->ValueToPosition(point);
  double v = 0;
  const bool present = radial->GetDataValue(source, point, column, &v, nullptr) != 0;
  // A missing value, or one at or below the minimum, sits at the centre.
  const float y =
      present && v > radial->GetMinimum() ? radial->PointToPosition(&v) : radial->GetOffset();
  *vertex = VtPathVertex(VtPoint2f(x, y));
  // A present value at the minimum shares the centre with missing ones but is not flagged, so it
  // does not count as a gap and can still get its label.
  vertex->SetFlag1To(present ? 0 : -1);
}

void VtRadarArea2dMethod::ComputeVertex(int point, int column, VtChartPlot *plot,
                                        VtChartDataSource *source, VtSeries *series,
                                        VtPathVertex *vertex, int absolute) {
  VtRadarLine2dMethod::ComputeVertex(point, column, plot, source, series, vertex, absolute);
  vertex->ClearFlag1();
}

void VtPolar2dMethod::BuildOutline(VtChartPlot *plot, VtSeries *series, int closed) {
  const uint32_t n = pointPath->GetCount();
  if (closed == 0 && *missingFlag == 0 && n > 0) {
    // Ends can meet though their angles differ by a full turn, such as 0 and 360, so converted
    // copies are compared and the path itself stays in (angle, radius) space. A single point
    // counts as closed.
    VtPathVertex first;
    VtPathVertex last;
    vt_polar_to_point2(pointPath->GetVertex(0), &first);
    vt_polar_to_point2(pointPath->GetVertex(n - 1), &last);
    if (static_cast<VtPoint2f>(first) == static_cast<VtPoint2f>(last)) closed = -1;
  }
  // The base must run before the conversion, because it works on angles and radii and ConvertPaths
  // overwrites them.
  VtXYMethod::BuildOutline(plot, series, closed);
  ConvertPaths();
}

void VtPolar2dMethod::ConvertPaths() {
  for (VtPath2f *sub = linePath; sub != nullptr; sub = sub->GetNextSubPath()) convert_path(sub);
  convert_path(pointPath);
  convert_path(markerPath);
}

void VtRadarLine2dMethod::BuildOutline(VtChartPlot *plot, VtSeries *series, int) {
  const uint32_t n = pointPath->GetCount();
  const bool gaps = *missingFlag != 0;
  uint32_t start = 0;
  // A run crosses the start angle when the first and last points are both present; otherwise a gap
  // already breaks the line there.
  if (gaps && n > 0 && !is_missing(pointPath->GetVertex(0)) &&
      !is_missing(pointPath->GetVertex(n - 1))) {
    // The run across the start angle goes on past the full turn.
    start = polar_open_ring(pointPath, plot->GetClockwise() != 0 ? -360.0f : 360.0f);
  }
  // The caller's `closed` is not used. With gaps the 0 passed here stays 0, since the test for
  // meeting ends is skipped while the missing flag is set.
  VtPolar2dMethod::BuildOutline(plot, series, gaps ? 0 : -1);
  if (start == 0) return;
  polar_close_ring(pointPath, start);
  // Markers can be put back in order when there is one for each point. DrawLabel and GetTopPoint
  // depend on this, as they take marker k for point k.
  if (markerPath->GetCount() == n) polar_close_ring(markerPath, start);
}

VtPolyline2dElement *VtPolar2dMethod::NewXYElement(VtChartPlot *plot, VtChartDataSource *source,
                                                   VtSeries *series, float depth, float ribbon) {
  return vt_new<VtPolar2dElement>(plot, source, series, depth, ribbon);
}

VtPolyline3dElement *VtRadarLine2dMethod::NewElement(VtChartDataSource *source, VtChartPlot *,
                                                     VtSeries *series, float depth, float ribbon,
                                                     int) {
  // IsFilled is virtual, so this one body makes the outline for the radar line and the filled
  // polygon for the radar area.
  return vt_new<VtRadar2dElement>(source, series, depth, ribbon, IsFilled());
}

int VtRadarArea2dMethod::DrawLegendSymbol(VtDrawDriver *driver, VtSeries *series,
                                          const VtRect2f &rect) {
  // Naming VtChartMethod goes past the classes in between; PlaceLabel does the same, so symbol and
  // label come from one class.
  return VtChartMethod::DrawLegendSymbol(driver, series, rect);
}

int VtRadarArea2dMethod::PlaceLabel(VtDrawDriver *driver, VtSeries *series, float pair[2],
                                    VtPoint2f *point) {
  return VtChartMethod::PlaceLabel(driver, series, pair, point);
}

VtChartMethod *polar_method_create(int methodId) {
  if (methodId == 12) return vt_new<VtPolar2dMethod>();
  if (methodId == 13) return vt_new<VtRadarLine2dMethod>();
  if (methodId == 14) return vt_new<VtRadarArea2dMethod>();
  return nullptr;
}

// This range must match the ids polar_method_create knows and GetMethodId answers; a new id
// outside it needs a change in each place.
bool polar_method_is_polar(int methodId) { return methodId >= 12 && methodId <= 14; }

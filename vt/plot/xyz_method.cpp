// The 3D scatter method's value pass, its marker elements and its legend
// key.
#include "vt/plot/xyz_method.h"

#include <algorithm>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/graphics/draw_driver.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/plot/xyz_element.h"

VT_CONCRETE(VtXYZ3dMethod)

namespace {

// Legend keys keep a sample's size whatever the series draws with.
constexpr float kMaxKeyPenWidth = 100;
constexpr float kMaxKeyMarker = 200;

// The point's values of the three columns from `column` through the X, Y
// and Z axes; whether each is there.
struct PointValues {
  double value[3] = {};
  bool present[3] = {};
};

// The axes are used unchecked, so call this only after axes_of has returned true. An absent value
// is reset to 0, with present telling it apart from a real 0.
PointValues point_values(VtAxis *const axes[3], const VtChartDataSource *source, int point,
                         int column) {
  PointValues out;
  for (int k = 0; k < 3; k++) {
    out.present[k] = axes[k]->GetDataValue(source, point, column + k, &out.value[k], nullptr) != 0;
    if (!out.present[k]) out.value[k] = 0;
  }
  return out;
}

// The array is filled even when the result is false and may then hold nulls, so callers must test
// the result before using it.
bool axes_of(const VtChartPlot *plot, VtAxis *out[3]) {
  out[0] = plot->GetXAxis();
  out[1] = plot->GetYAxis();
  out[2] = plot->GetZAxis();
  return out[0] != nullptr && out[1] != nullptr && out[2] != nullptr;
}

}  // namespace

int VtXYZ3dMethod::ComputeSeries(VtChartPlot *plot, VtSeries *series, VtChartDataSource *source,
                                 int) {
  VtAxis *axes[3];
  if (plot == nullptr || series == nullptr || source == nullptr || !axes_of(plot, axes)) {
    return VT_OK;
  }
  const int column = series->GetIndex();
  const bool gaps = series->HasLayoutFlagB() != 0;
  const int points = source->GetCellCount();
  for (int i = 0; i < points; i++) {
    const PointValues v = point_values(axes, source, i, column);
    // One absent value drops the whole point: with column 4, an empty cell in column 5 also keeps
    // columns 4 and 6 out of their axes' ranges.
    if (gaps && !(v.present[0] && v.present[1] && v.present[2])) continue;
    for (int k = 0; k < 3; k++) axes[k]->FeedRange(i, column + k, v.value[k], v.value[k]);
  }
  return VT_OK;
}

void VtXYZ3dMethod::LayoutSeries(VtRenderDriverBase *driver, VtChartPlot *plot, VtChart *chart,
                                 VtSeries *series, int) {
  VtAxis *axes[3];
  if (driver == nullptr || plot == nullptr || chart == nullptr || series == nullptr ||
      !axes_of(plot, axes)) {
    return;
  }
  VtChartDataSource *source = chart->GetDataSource();
  if (source == nullptr) return;
  double low[3];
  double high[3];
  // The limits are read once and hold for the whole pass, so the axis ranges must be final before
  // layout starts.
  for (int k = 0; k < 3; k++) {
    low[k] = axes[k]->GetMinimum();
    high[k] = axes[k]->GetMaximum();
  }
  // The floor of the drop lines is the position of the Y axis's crossing value, shared by all
  // points of the series.
  const double cross = axes[1]->GetCrossesAt();
  const float floor = axes[1]->PointToPosition(&cross);
  const int column = series->GetIndex();
  const int points = source->GetCellCount();
  for (int i = 0; i < points; i++) {
    const PointValues v = point_values(axes, source, i, column);
    VtPoint3f at;
    bool inside = true;
    for (int k = 0; k < 3 && inside; k++) {
      // Both ends are inclusive: on a range of 0 to 10, a value of 10 is kept and 10.5 is dropped.
      // A point with an absent value gets no element here, whether or not the series breaks at
      // gaps, although ComputeSeries may have fed that value as 0.
      inside = v.present[k] && v.value[k] >= low[k] && v.value[k] <= high[k];
      // Each pass hands the point built so far to the next axis, so at is complete only after all
      // three. The loop stops at the first value that fails, and the partial point is then
      // discarded.
      if (inside) at = axes[k]->ValueToPoint(v.value[k], at);
    }
    if (!inside) continue;
    // This needs the finished point, so it follows the inside test. The result goes to the
    // element's order parameter, while its depth parameter is given 0.
    const float depth = plot->GetPointDepth(*driver, at);
    auto *element = vt_new<VtMarker3dElement>(source, series, i, 0.0f, depth, at);
    // A point that cannot be made is skipped; the others still are.
    if (element == nullptr) continue;
    element->SetFloorPosition(floor);
    chart->GetElementList()->AddObject(element);
    element->Release();  // the list holds the only reference now
  }
}

int VtXYZ3dMethod::DrawLegendSymbol(VtDrawDriver *driver, VtSeries *series, const VtRect2f &rect) {
  // A copy, so that the limits applied below do not alter the series' own marker.
  VtMarker marker = series->GetPointMarker(-1);
  marker.size = std::min(marker.size, kMaxKeyMarker);
  marker.pen.width = std::min(marker.pen.width, kMaxKeyPenWidth);
  // The casts drop the fraction: edges at 10 and 25 give 17.5, which becomes 17.
  const VtPoint2i centre(static_cast<int>((rect.min.x + rect.max.x) / 2),
                         static_cast<int>((rect.min.y + rect.max.y) / 2));
  if (marker.size > 0) driver->DrawMarker(centre, marker);
  return VT_OK;
}

int VtXYZ3dMethod::PlaceLabel(VtDrawDriver *driver, VtSeries *series, float pair[2],
                              VtPoint2f *point) {
  // The base runs first because the steps below only enlarge the pair it leaves and read the point
  // it fills.
  const int status = VtChartMethod::PlaceLabel(driver, series, pair, point);
  const VtMarker &marker = series->GetPointMarker(-1);
  if (marker.flag != 0) {
    const float m = std::min(marker.size, kMaxKeyMarker);
    // Growing by maximum keeps whatever is already larger. A pair of 12 and 30 with a marker of
    // size 20 becomes 20 and 30; if point->y is 25, the first then rises to 25. The size is capped
    // as in DrawLegendSymbol, so the room kept matches the symbol drawn.
    pair[0] = std::max(pair[0], m);
    pair[1] = std::max(pair[1], m);
  }
  pair[0] = std::max(pair[0], point->y);
  return status;
}

// Null means either an id other than 34 or a failed creation, and the caller cannot tell which
// from the result alone.
VtChartMethod *xyz_method_create(int methodId) {
  return methodId == 34 ? vt_new<VtXYZ3dMethod>() : nullptr;
}

// The high-low methods' two passes, their legend symbol and label room.
#include "vt/plot/hilo_method.h"

#include <algorithm>
#include <utility>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/lib/btree.h"
#include "vt/plot/hilo_element.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

VT_CONCRETE(VtHiLo2dMethod)
VT_CONCRETE(VtHLC2dMethod)
VT_CONCRETE(VtHLCRight2dMethod)
VT_CONCRETE(VtOHLC2dMethod)
VT_CONCRETE(VtOHLCBar2dMethod)

namespace {

// The size of the value arrays; both passes cap columnCount with it so that reads stay inside
// them.
constexpr int kMaxColumns = 4;
// Legend symbols and label room take line pens of at most this width.
constexpr float kSymbolPenLimit = 100.0f;

// The result can be null, which both callers check; `plot` and `series` must not be.
VtAxis *value_axis_of(const VtChartPlot *plot, const VtSeries *series) {
  return series->UsesSecondAxis() ? plot->GetSecondYAxis() : plot->GetYAxis();
}

// The point's values from the series' column on; the count read, which
// is short of `count` at the first missing cell.
int read_values(const VtAxis *axis, const VtChartDataSource *source, int point, int column,
                int count, double values[kMaxColumns]) {
  // With four columns and the third missing this returns 2: the first two values are filled, and
  // the caller sees a count short of four.
  for (int k = 0; k < count; k++) {
    if (axis->GetDataValue(source, point, column + k, &values[k], nullptr) == 0) return k;
  }
  return count;
}

// Widens low..high (low <= high) to take in `at`.
void widen(float at, float *low, float *high) {
  // One test for each side is enough because low <= high on entry: 320 against 100..300 gives
  // 100..320.
  if (at < *low) {
    *low = at;
  } else if (at > *high) {
    *high = at;
  }
}

}  // namespace

int VtHiLo2dMethod::ComputeSeries(VtChartPlot *plot, VtSeries *series, VtChartDataSource *source,
                                  int) {
  // Nothing to scale is not an error: the axis simply gets no values from this series.
  if (plot == nullptr || series == nullptr || source == nullptr) return VT_OK;
  VtAxis *value = value_axis_of(plot, series);
  if (value == nullptr) return VT_OK;
  const int column = series->GetIndex();
  const int points = source->GetCellCount();
  const int count = std::min(columnCount, kMaxColumns);
  for (int i = 0; i < points; i++) {
    // A missing cell stops the reads only for a series that asks for it;
    // otherwise it counts as the 0 it reads as.
    double values[kMaxColumns] = {};
    // Starts as complete, so the branch that ignores missing cells passes the check below.
    int read = count;
    if (series->HasLayoutFlagB() != 0) {
      read = read_values(value, source, i, column, count, values);
    } else {
      for (int k = 0; k < count; k++) {
        value->GetDataValue(source, i, column + k, &values[k], nullptr);
      }
    }
    // An incomplete point feeds nothing, not even the cells read before the gap, just as
    // LayoutSeries draws nothing for it.
    if (read < count) continue;
    for (int k = 0; k < count; k++) value->FeedRange(i, column + k, values[k], values[k]);
  }
  return VT_OK;
}

void VtHiLo2dMethod::LayoutSeries(VtRenderDriverBase *, VtChartPlot *plot, VtChart *chart,
                                  VtSeries *series, int) {
  if (plot == nullptr || chart == nullptr || series == nullptr) return;
  VtChartDataSource *source = chart->GetDataSource();
  const VtAxis *value = value_axis_of(plot, series);
  const VtAxis *x = plot->GetXAxis();
  if (source == nullptr || value == nullptr || x == nullptr) return;
  // The gap is counted in element widths: a unit of 600 with a gap of 1 leaves 300 for the element
  // and 300 free.
  const float w = x->GetUnitLength() / (plot->GetClusterGap() + 1);
  const int dates = plot->GetDateSeriesIndex();
  const int column = series->GetIndex();
  const int count = std::min(columnCount, kMaxColumns);
  // Index of the high value. Four columns are open, high, low, close, so it is 1; with two or
  // three the high comes first. Low and close follow at d + 1 and d + 2.
  const int d = count > 3 ? 1 : 0;
  const int points = source->GetCellCount();
  bool first = true;
  float previous = 0;
  for (int i = 0; i < points; i++) {
    double values[kMaxColumns] = {};
    // Unlike the scale pass, this stops at a missing cell whatever the series' layout flag says.
    if (read_values(value, source, i, column, count, values) < count) continue;
    double date = 0;
    // A point without its date has no place along the axis and is skipped.
    if (dates >= 0 && x->GetDataValue(source, i, dates, &date, nullptr) == 0) continue;
    // Without dates the element is centred on its category: position 1000 and width 300 give
    // 850..1150. With dates the position found is taken as the left edge as it stands.
    const float x0 = dates < 0 ? x->ValueToPosition(i) - w / 2 : x->PointToPosition(&date);
    float y1 = value->PointToPosition(&values[d]);
    float y0 = value->PointToPosition(&values[d + 1]);
    // The high column may map below the low one; the order is restored because widen and the stem
    // range rely on it.
    if (y1 < y0) std::swap(y0, y1);
    // With two columns this stays 0 at every point, so the change is 0 too and the fill colour
    // keeps the point's own background.
    float close = 0;
    if (count > 2) {
      close = value->PointToPosition(&values[d + 2]);
      // A close outside high..low lengthens the stem, so its tick still touches it; the open is
      // treated alike below.
      widen(close, &y0, &y1);
    }
    float open = y0;
    if (count > 3) {
      open = value->PointToPosition(&values[0]);
      widen(open, &y0, &y1);
    }
    // The change runs between drawn points: a skipped one keeps the close.
    if (first) previous = close;
    // The first drawn point has just been compared with itself, giving a change of 0. Later ones
    // use the last close: positions 200, then 260, give 60.
    first = false;
    VtDataElement *element =
        CreateElement(source, series, i, VtRect2f(VtPoint2f(x0, y0), VtPoint2f(x0 + w, y1)), close,
                      open, close - previous);
    // Taken over before the null check, so a point whose element could not be created still counts
    // as the previous close.
    previous = close;
    if (element == nullptr) continue;
    chart->GetElementList()->AddObject(element);
    element->Release();  // the list holds the only reference now
  }
}

void VtHiLo2dMethod::DrawSymbol(VtDrawDriver *driver, VtSeries *series, const VtRect2f &rect) {
  // A driver of another kind gives null here, and no symbol is drawn.
  auto *render = dynamic_cast<VtRenderDriverBase *>(driver);
  if (render == nullptr || series == nullptr) return;
  VtRect2f r = rect;
  r.Normalize();
  // A quarter of the width also sets the heights of the ticks: a rectangle 200 wide and 300 high
  // puts the close at 250 and the open at 50, which the candle shows as a rise.
  const float a = (r.max.x - r.min.x) / 4;
  VtDataElement *element = CreateElement(nullptr, series, -1, r, r.max.y - a, r.min.y + a, 0);
  if (element == nullptr) return;
  // The cast is unchecked, so every CreateElement override must return a VtHiLo2dElement or a
  // class derived from it. The limit has to be set before DrawShape, which applies it.
  static_cast<VtHiLo2dElement *>(element)->SetPenWidthLimit(kSymbolPenLimit);
  element->DrawShape(*render);
  // The sample never enters an element list, so its one reference is given up here.
  element->Release();
}

int VtHiLo2dMethod::PlaceLabel(VtDrawDriver *driver, VtSeries *series, float pair[2],
                               VtPoint2f *point) {
  const int status = VtChartMethod::PlaceLabel(driver, series, pair, point);
  const float least = 5 * std::min(series->GetLinePen().width, kSymbolPenLimit);
  pair[0] = std::max(pair[0], least);
  pair[1] = std::max(pair[1], least);
  return status;
}

// LayoutSeries and DrawSymbol both create through this hook, so a subclass changes the look of
// points and legend together by returning another element type.
VtDataElement *VtHiLo2dMethod::CreateElement(VtChartDataSource *source, VtSeries *series, int point,
                                             const VtRect2f &range, float close, float open,
                                             float change) {
  return vt_new<VtHiLo2dElement>(source, series, point, range, close, open, change);
}

VtDataElement *VtHLC2dMethod::CreateElement(VtChartDataSource *source, VtSeries *series, int point,
                                            const VtRect2f &range, float close, float open,
                                            float change) {
  return vt_new<VtHLC2dElement>(source, series, point, range, close, open, change);
}

VtDataElement *VtHLCRight2dMethod::CreateElement(VtChartDataSource *source, VtSeries *series,
                                                 int point, const VtRect2f &range, float close,
                                                 float open, float change) {
  return vt_new<VtHLCRight2dElement>(source, series, point, range, close, open, change);
}

VtDataElement *VtOHLC2dMethod::CreateElement(VtChartDataSource *source, VtSeries *series, int point,
                                             const VtRect2f &range, float close, float open,
                                             float change) {
  return vt_new<VtOHLC2dElement>(source, series, point, range, close, open, change);
}

VtDataElement *VtOHLCBar2dMethod::CreateElement(VtChartDataSource *source, VtSeries *series,
                                                int point, const VtRect2f &range, float close,
                                                float open, float change) {
  // The change is handed on for the common signature only; the candle's constructor works out its
  // own.
  return vt_new<VtOHLCBar2dElement>(source, series, point, range, close, open, change);
}

VtChartMethod *hilo_method_create(int methodId) {
  // Each id must match the GetMethodId of the class created for it.
  switch (methodId) {
    case 16:
      return vt_new<VtHiLo2dMethod>();
    case 17:
      return vt_new<VtHLC2dMethod>();
    case 18:
      // Keeps the three columns set by its parent's constructor.
      return vt_new<VtHLCRight2dMethod>();
    case 19:
      return vt_new<VtOHLC2dMethod>();
    case 20:
      // Inherits four columns from the open-high-low-close method, which the candle needs for its
      // open.
      return vt_new<VtOHLCBar2dMethod>();
    default:
      return nullptr;
  }
}

// The bubble method's two passes over the series' (X, Y, size) columns.
#include "vt/plot/bubble_method.h"

#include <algorithm>
#include <cmath>

#include "vt/base/status.h"
#include "vt/base/value.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/lib/btree.h"
#include "vt/plot/bubble_element.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

VT_CONCRETE(VtBubble2dMethod)

namespace {

// One point's three values; false when a cell is missing or the size is
// not a number.
struct BubblePoint {
  double x = 0;
  double y = 0;
  double size = 0;
};

// The point's three values, each 0 where its cell is missing or the size
// is not a number; whether all three were there.
bool read_point(const VtChartPlot *plot, const VtChartDataSource *source, int point, int column,
                BubblePoint *out) {
  bool whole = plot->GetXAxis()->GetDataValue(source, point, column, &out->x, nullptr) != 0;
  whole = plot->GetYAxis()->GetDataValue(source, point, column + 1, &out->y, nullptr) != 0 && whole;
  const VtValue *cell = source->GetCell(point, column + 2);
  if (cell == nullptr || cell->GetDouble(&out->size) != VT_OK) {
    out->size = 0;
    whole = false;
  }
  return whole;
}

bool has_axes(const VtChartPlot *plot) {
  return plot != nullptr && plot->GetXAxis() != nullptr && plot->GetYAxis() != nullptr;
}

}  // namespace

float bubble_radius(double size, double scale, float length, float ratio, int sizeByWidth) {
  // A series of sizes all 0 leaves the scale 0: its bubbles get no size.
  if (!(scale > 0)) return 0.0f;
  double r = std::fabs(size) / scale;
  if (sizeByWidth == 0) r = std::sqrt(r);
  return static_cast<float>(length * ratio * r);
}

int VtBubble2dMethod::ComputeSeries(VtChartPlot *plot, VtSeries *series, VtChartDataSource *source,
                                    int) {
  if (!has_axes(plot) || series == nullptr || source == nullptr) return VT_OK;
  const int column = series->GetIndex();
  const int points = source->GetCellCount();
  for (int i = 0; i < points; i++) {
    BubblePoint p;
    // A missing cell counts as 0 unless the series skips such points.
    if (!read_point(plot, source, i, column, &p) && series->HasLayoutFlagB() != 0) continue;
    plot->GetXAxis()->FeedRange(i, column, p.x, p.x);
    plot->GetYAxis()->FeedRange(i, column + 1, p.y, p.y);
    // Only ever raised here: the painter empties it before the pass.
    if (std::fabs(p.size) > plot->GetBubbleScale()) {
      plot->SetBubbleScale(static_cast<float>(std::fabs(p.size)));
    }
  }
  return VT_OK;
}

void VtBubble2dMethod::LayoutSeries(VtRenderDriverBase *, VtChartPlot *plot, VtChart *chart,
                                    VtSeries *series, int) {
  if (!has_axes(plot) || chart == nullptr || series == nullptr) return;
  VtChartDataSource *source = chart->GetDataSource();
  if (source == nullptr) return;
  const VtAxis *x = plot->GetXAxis();
  const VtAxis *y = plot->GetYAxis();
  const float length = std::min(x->GetLength(), y->GetLength());
  const int column = series->GetIndex();
  const int points = source->GetCellCount();
  for (int i = 0; i < points; i++) {
    BubblePoint p;
    if (!read_point(plot, source, i, column, &p)) continue;
    const float radius = bubble_radius(p.size, plot->GetBubbleScale(), length,
                                       plot->GetBubbleSizeRatio(), plot->GetSizeByWidth());
    VtSegment2f bubble;
    bubble.first = VtPoint2f(x->PointToPosition(&p.x), y->PointToPosition(&p.y));
    bubble.second = VtPoint2f(radius, radius);
    auto *element = vt_new<VtBubble2dElement>(source, series, i, bubble);
    if (element == nullptr) return;
    chart->GetElementList()->AddObject(element);
    element->Release();  // the list holds the only reference now
  }
}

// The statistic lines of a flat line series: the method measures the
// plotted points, the element draws the lines across its plot rectangle.
// Levels are taken in plot units, the positions the axes give the values.
#include <algorithm>

#include "vt/base/status.h"
#include "vt/chart/item_tag.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/line_element.h"
#include "vt/plot/line_method.h"
#include "vt/plot/plot.h"

namespace {

enum : int {
  kStatLow = 1,
  kStatHigh = 2,
  kStatMean = 4,
  kStatDeviation = 8,
  kStatRegression = 16,
};

// Vertex i of the point path, 1102 for a missing point.
int vertex_source(int index, void *context, double *x, double *y, double *u, double *v) {
  const auto *path = static_cast<const VtPath2f *>(context);
  const VtPathVertex &vertex = path->GetVertex(static_cast<uint32_t>(index));
  if (vertex.TestFlag1() != 0) return VT_NOT_FOUND;
  *x = *u = vertex.x;
  *y = *v = vertex.y;
  return VT_OK;
}

// The segment from a to b kept between the heights lo and hi; false when
// nothing of it is left.
bool cut_to_band(VtPoint2f *a, VtPoint2f *b, float lo, float hi) {
  if (a->y > b->y) std::swap(*a, *b);
  if (b->y < lo || a->y > hi) return false;
  const float dy = b->y - a->y;
  const auto at = [&](float y) { return VtPoint2f(a->x + (b->x - a->x) * (y - a->y) / dy, y); };
  if (dy != 0 && a->y < lo) *a = at(lo);
  if (dy != 0 && b->y > hi) *b = at(hi);
  return true;
}

}  // namespace

void VtPolyline2dElement::DrawMarkers(VtRenderDriverBase &driver) {
  DrawStatisticLines(driver);
  VtPolyline3dElement::DrawMarkers(driver);
}

void VtPolyline2dElement::DrawStatisticLines(VtRenderDriverBase &driver) {
  VtSeries *owner = GetSeries();
  const int mask = owner != nullptr ? owner->GetStatisticLines() : 0;
  if (hasStatistics == 0 || mask == 0) return;
  VtChPointTag tag;
  tag.dataSource = GetDataSource();
  tag.series = owner;
  // A statistic line stands for no point: a press on it names the series
  // every time, never a point of it.
  tag.seriesOnly = -1;
  tag.tagCode = VT_TAG_STATISTIC_LINE;
  VtItemScope scope(driver, &tag);
  const float left = std::min(plotRect.min.x, plotRect.max.x);
  const float right = std::max(plotRect.min.x, plotRect.max.x);
  const auto level = [&](int kind, double y) {
    const auto h = static_cast<float>(y);
    driver.DrawLineF(VtPoint2f(left, h), VtPoint2f(right, h), owner->GetStatisticPen(kind));
  };
  const VtPointStatistics &s = statistics;
  if ((mask & kStatLow) != 0) level(kStatLow, s.minY);
  if ((mask & kStatHigh) != 0) level(kStatHigh, s.maxY);
  if ((mask & kStatMean) != 0) level(kStatMean, s.meanY);
  if ((mask & kStatDeviation) != 0) {
    level(kStatDeviation, s.meanY - s.sdY);
    level(kStatDeviation, s.meanY + s.sdY);
  }
  if ((mask & kStatRegression) == 0) return;
  VtPoint2f a(static_cast<float>(s.fitX0), static_cast<float>(s.fitY0));
  VtPoint2f b(static_cast<float>(s.fitX1), static_cast<float>(s.fitY1));
  const float lo = std::min(plotRect.min.y, plotRect.max.y);
  const float hi = std::max(plotRect.min.y, plotRect.max.y);
  if (cut_to_band(&a, &b, lo, hi)) driver.DrawLineF(a, b, owner->GetStatisticPen(kStatRegression));
}

void VtLine2dMethod::AttachElement(VtRenderDriverBase &driver, VtChartPlot *plot, VtChart *chart,
                                   VtSeries *series, VtPolyline3dElement *element) {
  VtLine3dMethod::AttachElement(driver, plot, chart, series, element);
  flatElement = dynamic_cast<VtPolyline2dElement *>(element);
}

void VtLine2dMethod::BuildOutline(VtChartPlot *plot, VtSeries *series, int closed) {
  BuildStatistics(plot, series);
  VtLine3dMethod::BuildOutline(plot, series, closed);
}

void VtLine2dMethod::BuildStatistics(VtChartPlot *, VtSeries *series) {
  if (flatElement == nullptr || series->GetStatisticLines() == 0) return;
  VtPointStatistics record{};
  record.options = VT_STAT_SD_Y;
  if ((series->GetStatisticLines() & kStatRegression) != 0) {
    const VtRect2f &rect = flatElement->GetPlotRect();
    record.options |= VT_STAT_FIT;
    record.fitX0 = rect.min.x;
    record.fitX1 = rect.max.x;
  }
  const int status = vt_point_statistics(static_cast<int>(pointPath->GetCount()), vertex_source,
                                         pointPath, &record);
  if (status == VT_OK) flatElement->SetStatistics(record);
}

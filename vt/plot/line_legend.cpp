// The line methods' legend key: a short line with the series' marker.
#include <algorithm>

#include "vt/base/status.h"
#include "vt/graphics/draw_driver.h"
#include "vt/plot/line_method.h"
#include "vt/plot/series.h"

namespace {

// Legend keys keep a sample's size whatever the series draws with.
constexpr float kMaxKeyPenWidth = 100;
constexpr float kMaxKeyMarker = 200;

}  // namespace

// Draws from copies of the series' pen and marker, so the limits below change this key and leave
// the series as it is.
int VtLine3dMethod::DrawLegendSymbol(VtDrawDriver *driver, VtSeries *series, const VtRect2f &rect) {
  VtPen pen = series->GetLinePen();
  VtMarker marker = series->GetPointMarker(-1);
  pen.width = std::min(pen.width, kMaxKeyPenWidth);
  marker.size = std::min(marker.size, kMaxKeyMarker);
  // The marker's own outline pen is held to the same limit as the line's, since a small marker can
  // still carry a very wide pen.
  marker.pen.width = std::min(marker.pen.width, kMaxKeyPenWidth);
  const float y = (rect.min.y + rect.max.y) / 2;
  // Capped ends reach past the line's ends by half its width.
  const float inset = pen.cap != 0 ? (pen.width - 1) / 2 : 0.0f;
  // With a capped pen 9 wide the inset is 4, so a key from x 10 to 50 gets a line from 14 to 46.
  VtPath2i line;
  line.AddPoint(VtPoint2f(rect.min.x + inset, y));
  line.AddPoint(VtPoint2f(rect.max.x - inset, y));
  driver->DrawPolyline(line, pen);
  const VtPoint2i middle(static_cast<int>((rect.min.x + rect.max.x) / 2), static_cast<int>(y));
  if (marker.size > 0) driver->DrawMarker(middle, marker);
  return VT_OK;
}

int VtLine3dMethod::PlaceLabel(VtDrawDriver *driver, VtSeries *series, float pair[2],
                               VtPoint2f *point) {
  // The base call comes first because the height it leaves in point is the starting size for both
  // measures.
  const int status = VtChartMethod::PlaceLabel(driver, series, pair, point);
  const float h = point->y;
  const VtPen &pen = series->GetLinePen();
  const VtMarker &marker = series->GetPointMarker(-1);
  float width = h;
  float height = h;
  if (pen.style != 0) {
    height = std::clamp(pen.width, 1.0f, kMaxKeyPenWidth);
    width = std::max(pen.GetPatternLength(), h);
  }
  if (marker.size > 0) {
    const float m = std::min(marker.size, kMaxKeyMarker);
    width = std::max(width, 2 * m);
    height = std::max(height, m);
  }
  // With h 12, a styled pen 2 wide with a pattern of 8 and a marker of 10, the pair ends as 20 by
  // 10.
  pair[0] = std::max(width, h);
  pair[1] = height;
  return status;
}

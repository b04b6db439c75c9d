/*
 * Draws one stock-price point from axis positions worked out beforehand, and offers the same
 * positions as handles and hit points. The base DrawShape prepares the stem pen, draws the stem
 * and then calls the tick hooks, passing them the x from the virtual GetStemX so that ticks meet
 * the stem. The handle lists grow by inheritance: an override calls its parent's, then appends its
 * own point at the returned count. The candle reuses the base drawing for its stem and adds a body
 * whose fill depends on the sign of its change.
 */
#include "vt/plot/hilo_element.h"

#include <algorithm>
#include <cmath>

#include "vt/base/status.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/element_points.h"

namespace {

bool is_set(const VtColor &colour) { return (colour.GetFlag() & VtSeries::kAutomaticColor) == 0; }

// The colour of a change: the series' down colour for a fall, its up
// colour for a rise, each only when set; else `colour` unchanged.
VtColor changed_colour(const VtSeries *series, float change, VtColor colour) {
  // A change of 0 picks the rising colour here, but the next test then leaves `colour` alone.
  const VtColor &chosen = change < 0 ? series->GetFallingColor() : series->GetRisingColor();
  if (change != 0 && is_set(chosen)) VtSeries::SetCandleColor(&colour, chosen);
  return colour;
}

// The width in twips of a whole number of pixels at `resolution` pixels
// an inch, rounding half away from zero.
float snapped_width(float width, int resolution) {
  // Without a resolution there is no pixel size to snap to, and the division below would be by
  // zero.
  if (resolution <= 0) return width;
  // At 96 pixels an inch, 20 twips are 1.33 pixels, so 1 pixel or 15 twips; 6 twips are 0.4 pixels
  // and become 0.
  const float pixels = std::round(static_cast<float>(resolution) * width / 1440.0f);
  return pixels * 1440.0f / static_cast<float>(resolution);
}

}  // namespace

VtHiLo2dElement::VtHiLo2dElement(VtChartDataSource *source, VtSeries *owner, int point,
                                 const VtRect2f &stemRange, float close, float open,
                                 float changeValue)
    : VtDataElement(source, owner, point, 0.0f, 0.0f),
      range(stemRange),
      closePosition(close),
      openPosition(open),
      change(changeValue) {}

int VtHiLo2dElement::CopyFrom(const VtObject *other) {
  // The cast gives null for a null `other` as well as for another type, so both leave this element
  // unchanged.
  const auto *peer = dynamic_cast<const VtHiLo2dElement *>(other);
  if (peer == nullptr) return VT_INCOMPATIBLE;
  range = peer->range;
  closePosition = peer->closePosition;
  openPosition = peer->openPosition;
  return VT_NOT_SUPPORTED;
}

// The reference is to the member that DrawShape fills, so outside picking it is current only once
// DrawShape has set the pen.
const VtPen &VtHiLo2dElement::GetDrawingPen(VtRenderDriverBase &driver) const {
  return driver.GetPickMode() != 0 ? VtPen::Black : stemPen;
}

void VtHiLo2dElement::DrawShape(VtRenderDriverBase &driver) {
  stemPen = GetSeries()->GetLinePen();
  // The limit goes before the snapping so that the final width is still whole pixels: 200 limited
  // to 100 at 72 pixels an inch is 5 pixels, again 100 twips.
  if (penWidthLimit >= 0) stemPen.width = std::min(stemPen.width, penWidthLimit);
  stemPen.width = snapped_width(stemPen.width, driver.GetOutputDriver()->GetResolution().x);
  const float x = GetStemX();
  driver.DrawLineF(VtPoint2f(x, range.min.y), VtPoint2f(x, range.max.y), GetDrawingPen(driver));
  DrawOpenTick(driver, x);
  DrawCloseTick(driver, x);
}

// The plain high-low kind has no ticks; both hooks stay empty for subclasses to override.
void VtHiLo2dElement::DrawCloseTick(VtRenderDriverBase &, float) {}

void VtHiLo2dElement::DrawOpenTick(VtRenderDriverBase &, float) {}

VtColor VtHiLo2dElement::GetFillColor() const {
  const VtSeries *owner = GetSeries();
  return changed_colour(owner, change, owner->GetPointBrush(GetPointIndex()).background);
}

float VtHiLo2dElement::GetStemX() const { return (range.min.x + range.max.x) / 2; }

// High end first, then low. An override may append at most two more, since callers pass arrays of
// four.
int VtHiLo2dElement::GetHandlePoints(VtPoint3f out[4]) const {
  const float x = GetStemX();
  out[0] = VtPoint3f(x, range.max.y, 0);
  out[1] = VtPoint3f(x, range.min.y, 0);
  return 2;
}

void VtHiLo2dElement::AddHandles(VtRenderDriverBase &driver, int, VtPath2i *out) {
  VtPoint3f points[4];
  element_points_add(driver, points, GetHandlePoints(points), out);
}

bool VtHiLo2dElement::HitTest(VtRenderDriverBase &driver, int x, int y, int *point, int tolerance) {
  VtPoint3f points[4];
  // `*point` is written only on a hit; a miss leaves the caller's value.
  if (!element_points_hit(driver, points, GetHandlePoints(points), x, y, tolerance)) return false;
  *point = GetPointIndex();
  return true;
}

void VtHLC2dElement::DrawCloseTick(VtRenderDriverBase &driver, float) {
  driver.DrawLineF(VtPoint2f(range.min.x, closePosition), VtPoint2f(range.max.x, closePosition),
                   GetDrawingPen(driver));
}

// The inherited call asks the virtual GetStemX, so the right-tick kind gets its stem handles at
// its own x without another override.
int VtHLC2dElement::GetHandlePoints(VtPoint3f out[4]) const {
  const int count = VtHiLo2dElement::GetHandlePoints(out);
  out[count] = VtPoint3f(range.max.x, closePosition, 0);
  return count + 1;
}

void VtHLCRight2dElement::DrawCloseTick(VtRenderDriverBase &driver, float stemX) {
  driver.DrawLineF(VtPoint2f(stemX, closePosition), VtPoint2f(range.max.x, closePosition),
                   GetDrawingPen(driver));
}

float VtHLCRight2dElement::GetStemX() const { return range.min.x + 20.0f; }

void VtOHLC2dElement::DrawOpenTick(VtRenderDriverBase &driver, float stemX) {
  driver.DrawLineF(VtPoint2f(range.min.x, openPosition), VtPoint2f(stemX, openPosition),
                   GetDrawingPen(driver));
}

// High, low, close and open fill the four places exactly.
int VtOHLC2dElement::GetHandlePoints(VtPoint3f out[4]) const {
  const int count = VtHLC2dElement::GetHandlePoints(out);
  out[count] = VtPoint3f(range.min.x, openPosition, 0);
  return count + 1;
}

// The caller's change is dropped for the distance between this point's own positions: close 240
// and open 300 give -60, a fall.
VtOHLCBar2dElement::VtOHLCBar2dElement(VtChartDataSource *source, VtSeries *owner, int point,
                                       const VtRect2f &stemRange, float close, float open, float)
    : VtHiLo2dElement(source, owner, point, stemRange, close, open, close - open) {}

VtBrush VtOHLCBar2dElement::GetBodyBrush() const {
  const VtSeries *owner = GetSeries();
  VtBrush brush = owner->GetPointBrush(GetPointIndex());
  if (change == 0) return brush;
  VtColor colour = changed_colour(owner, change, brush.background);
  // Still automatic means that neither the series' colour for this direction nor the point's own
  // background is set; a set background would have been kept.
  if (!is_set(colour)) {
    VtSeries::SetCandleColor(&colour, change < 0 ? VtColor(0, 0, 0) : VtColor(255, 255, 255));
  }
  VtSeries::SetCandleColor(&brush.background, colour);
  return brush;
}

void VtOHLCBar2dElement::DrawShape(VtRenderDriverBase &driver) {
  // This must come first: it sets the pen that the body's outline uses, and the body then paints
  // over the stem.
  VtHiLo2dElement::DrawShape(driver);
  const VtPoint2f from(range.min.x, closePosition);
  const VtPoint2f to(range.max.x, openPosition);
  // Equal open and close would give a body without height, so a line across the width stands for
  // it.
  if (closePosition == openPosition) {
    driver.DrawLineF(from, to, GetDrawingPen(driver));
    return;
  }
  // The close was put in as the minimum; for a close of 300 and an open of 240 the two must be
  // exchanged.
  VtRect2f body(from, to);
  body.Normalize();
  driver.DrawRectF(body, GetBodyBrush(), GetDrawingPen(driver));
}

// The plain point background, whatever the change; the direction colours enter only through
// GetBodyBrush.
VtColor VtOHLCBar2dElement::GetFillColor() const {
  return GetSeries()->GetPointBrush(GetPointIndex()).background;
}

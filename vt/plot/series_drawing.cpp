// A series' own look: pens, fill, marker flag, high-low colours, bar
// shape, statistic lines and the automatic colours that follow the line
// pen.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "vt/base/status.h"
#include "vt/plot/series.h"

namespace {

// Kinds 1, 2, 4, 8, 16 in entries 0..4; any other kind is kind 1's.
int statistic_entry(int kind) {
  // The style getter and setter index statisticStyles with this result unchecked, so each branch
  // must stay within 0 to 4. A combined mask such as 6 matches no case and gives entry 0.
  switch (kind) {
    case 2:
      return 1;
    case 4:
      return 2;
    case 8:
      return 3;
    case 16:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

// An equal pen returns early, so setting the same pen again sends no notice. The other pen and
// brush setters here follow the same pattern.
void VtSeries::SetLinePen(const VtPen &next) {
  if (linePen.IsSame(next)) return;
  linePen = next;
  NotifyChanged(kVtSeriesLooks);
}

void VtSeries::SetPointPenDefault(const VtPen &next) {
  if (pointPen.IsSame(next)) return;
  pointPen = next;
  NotifyChanged(kVtSeriesLooks);
}

void VtSeries::SetBrush(const VtBrush &next) {
  if (brush.IsSame(next)) return;
  brush = next;
  NotifyChanged(kVtSeriesLooks);
}

// The edge pen reports a redraw, where the line pen, point pen and brush report changed looks.
void VtSeries::SetEdgePen(const VtPen &next) {
  if (edgePen.IsSame(next)) return;
  edgePen = next;
  NotifyChanged(kVtSeriesRedraw);
}

void VtSeries::SetPointFlag(int flag) { Change(automaticMarker, flag, kVtSeriesLooks); }

// A nonzero flag marks an automatic colour. Assign copies red, green and blue but leaves the flag,
// so the colour goes on following the line pen the next time too.
void VtSeries::ApplyAutomaticColor(VtColor *colour) const {
  if (colour->GetFlag() != 0) colour->Assign(linePen.colour);
}

// `colour` only decides whether there is work to do; the value handed out is linePen.colour. The
// line pen must therefore hold its new colour before this is called.
void VtSeries::ApplyAutomaticColors(const VtColor &colour) {
  const VtColor *followers[] = {&brush.foreground, &pointPen.colour, &risingColor, &fallingColor};
  const bool differs = std::any_of(std::begin(followers), std::end(followers),
                                   [&](const VtColor *c) { return c->Differs(colour); });
  if (!differs) return;
  ApplyAutomaticColor(&brush.foreground);
  ApplyAutomaticColor(&pointPen.colour);
  ApplyAutomaticColor(&risingColor);
  ApplyAutomaticColor(&fallingColor);
  NotifyChanged(kVtSeriesLooks);
}

// The high-low drawing tells a set colour from an automatic one by the
// flag, so the setter takes the flag with the colour.
void VtSeries::SetRisingColor(const VtColor &colour) {
  // The flag is compared as well, so turning an automatic red into a set red counts as a change
  // although the colour looks the same.
  if (risingColor.IsSame(colour) != 0 && risingColor.GetFlag() == colour.GetFlag()) return;
  SetCandleColor(&risingColor, colour);
  NotifyChanged(kVtSeriesLooks);
}

void VtSeries::SetFallingColor(const VtColor &colour) {
  if (fallingColor.IsSame(colour) != 0 && fallingColor.GetFlag() == colour.GetFlag()) return;
  SetCandleColor(&fallingColor, colour);
  NotifyChanged(kVtSeriesLooks);
}

// The count is held to 1 to 30: 0 is stored as 1 and 45 as 30.
void VtSeries::SetBarSides(int n) { Change(barSides, std::clamp(n, 1, 30), kVtSeriesRedraw); }

void VtSeries::SetBarTaper(float x) {
  // A taper that is not a number stays straight.
  const float clamped = std::isnan(x) ? 1.0f : std::clamp(x, 0.0f, 100.0f);
  // The limited value is compared, so asking for 150 when the taper is already 100 changes nothing
  // and sends no notice.
  if (clamped == barTaper) return;
  barTaper = clamped;
  NotifyChanged(kVtSeriesRedraw);
}

void VtSeries::SetStatisticLines(int bits) { Change(statisticLines, bits, kVtSeriesLayout); }

int VtSeries::GetStatisticStyle(int kind) const { return statisticStyles[statistic_entry(kind)]; }

void VtSeries::SetStatisticStyle(int kind, int style) {
  Change(statisticStyles[statistic_entry(kind)], style, kVtSeriesRedraw);
}

// Assign leaves the flag alone, so it is cleared separately to mark the colour as set. Without
// that, GetStatisticPen would replace it with the line pen's colour.
void VtSeries::SetStatisticColor(const VtColor &colour) {
  if (statisticPen.colour.IsSame(colour) != 0) return;
  statisticPen.colour.Assign(colour);
  statisticPen.colour.SetFlag(0);
  NotifyChanged(kVtSeriesRedraw);
}

void VtSeries::SetStatisticWidth(float width) {
  if (statisticPen.width == width) return;
  statisticPen.width = width;
  NotifyChanged(kVtSeriesRedraw);
}

void VtSeries::SetStatisticPenFrom(const VtPen &pen) {
  SetStatisticColor(pen.colour);
  SetStatisticWidth(pen.width);
}

// Not a plain getter: it fills in missing values on demand and may send redraw notices. The kinds
// share one pen and differ only in style, so the next call with another kind changes the style
// seen through an earlier reference.
const VtPen &VtSeries::GetStatisticPen(int kind) {
  // Taking over a differing colour clears the automatic flag, so later changes of the line pen's
  // colour are no longer followed.
  if ((statisticPen.colour.GetFlag() & kAutomaticColor) != 0) SetStatisticColor(linePen.colour);
  statisticPen.style = GetStatisticStyle(kind);
  // A negative width means none was chosen. The line pen's width is taken, at most 30: 12 stays
  // 12, and 45 becomes 30.
  if (statisticPen.width < 0) SetStatisticWidth(std::min(30.0f, linePen.width));
  return statisticPen;
}

// An automatic marker is rebuilt from the line pen on each draw, even when there is no method to
// draw with. Its fields are assigned directly, without NotifyChanged.
void VtSeries::Draw(VtRenderDriverBase &driver, VtChartPlot *plot, VtChart *owner) {
  if (automaticMarker != 0) {
    // Symbols repeat after 15 series: group index 0 gives 1, 13 gives 14, 14 gives 0 and 15 gives
    // 1 again.
    marker.symbol = static_cast<float>((GetGroupIndex() + 1) % 15);
    marker.pen.colour.Assign(linePen.colour);
    marker.pen.width = linePen.width;
    marker.size = 240.0f;
    marker.picture = VtPicture();
  }
  if (!method) return;
  UpdateSelections();
  method->LayoutSeries(&driver, plot, owner, this, AbsoluteFlag());
}

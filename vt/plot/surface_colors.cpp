// How a surface description colours its bands and lines.
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/graphics/color.h"
#include "vt/plot/series.h"
#include "vt/plot/surface_desc.h"

namespace {

// Automatic levels keep no user look: plain brush, standard width, no label.
void plain_look(VtCLineItem *item) {
  // Level, position and colours are left alone, so the callers can set their colours before or
  // after this.
  item->brush.pattern = 1;
  item->pen.width = 20.0f;
  item->SetLabel(nullptr);
}

}  // namespace

// The corrected range is written back into the gradient items, so a later call starts from it.
// When a band cannot be made, the table is emptied instead of keeping unfilled slots.
int VtSurfaceDesc::BuildGradientBands() {
  if (bandTable.SetSize(kGradientBands) != VT_OK) return VT_NO_MEMORY;
  double lo = gradientStart.level;
  double hi = gradientEnd.level;
  if (automaticLevels != 0 || lo >= hi) {
    lo = levelAxis->GetMinimum();
    hi = levelAxis->GetMaximum();
  }
  // A logarithm of 0 or less has no value: such a start is the axis minimum.
  if (levelAxis->GetScaleType() == VT_SCALE_LOG && lo <= 0.0) lo = levelAxis->GetMinimum();
  // This must follow the logarithm correction, which can lift the start past the end: 0 to 0.5
  // with an axis minimum of 1 becomes 1 to 2.
  if (hi <= lo) hi = lo + 1;
  gradientStart.level = lo;
  gradientEnd.level = hi;
  const double plo = levelAxis->MapValue(lo);
  const double d = levelAxis->MapValue(hi) - plo;
  const VtColor &from = gradientStart.pen.colour;
  const VtColor &to = gradientEnd.pen.colour;
  for (int i = 0; i < kGradientBands; i++) {
    VtCBandItem *band = vt_new<VtCBandItem>(vt_color_interpolate(from, to, i, kGradientBands - 1));
    if (band == nullptr) {
      bandTable.RemoveAll();
      return VT_NO_MEMORY;
    }
    const bool last = i == kGradientBands - 1;
    // A band's level is its upper edge, spaced evenly in mapped values: on a linear axis from 0 to
    // 74, band 0 ends at 2. The last band takes hi itself, without rounding from the mapping.
    band->level = last ? hi : levelAxis->UnmapValue(plo + (i + 1) * d / kGradientBands);
    band->position = levelAxis->PointToPosition(&band->level);
    bandTable.SetAt(i, band);
    band->Release();
  }
  RecolorGradientLines();
  return VT_OK;
}

void VtSurfaceDesc::RecolorGradientLines() {
  const int n = lineTable.GetSize();
  const VtColor &from = gradientStart.pen.colour;
  const VtColor &to = gradientEnd.pen.colour;
  for (int i = 0; i < n; i++) {
    auto *line = static_cast<VtCLineItem *>(lineTable.GetAt(i));
    line->brush.foreground =
        n > 1 ? vt_color_interpolate(from, to, i, n - 1) : gradientStart.brush.foreground;
    line->pen.colour = n > 2 ? vt_color_interpolate(from, to, i, n - 2) : from;
    if (automaticLevels != 0) plain_look(line);
  }
}

void VtSurfaceDesc::ApplySeriesColors() {
  if (colorMode != VT_SURFACE_SERIES_COLORS) return;
  // The walk ends at the first empty slot, so it relies on SortLevels having put those last.
  for (int i = 0; LevelAt(i) != nullptr; i++) {
    VtCLineItem *item = LevelAt(i);
    const VtColor color = VtSeries::MakeAutomaticColor(i);
    item->brush.background = color;
    item->brush.foreground = color;
    item->pen.colour = color;
    item->pen.backColour = color;
    item->pen.style = 9;
    if (automaticLevels != 0) plain_look(item);
  }
}

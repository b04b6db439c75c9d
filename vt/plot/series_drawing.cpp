// What the drawing methods read of a series besides its fill and pens:
// the point label block, the marker, the picture and the bar shape.
#include <algorithm>

#include "vt/plot/series.h"

VtMarker vt_series_no_marker() {
  VtMarker marker;
  marker.size = 0.0f;
  return marker;
}

void VtSeries::SetPointMarker(const VtMarker &next) {
  if (pointMarker.IsSame(next) != 0) return;
  pointMarker = next;
  Notify(VT_SERIES_CHANGED, 0, nullptr);
}

const VtPicture *VtSeries::GetPointPicture(int) const {
  return pointPicture.GetImage() != nullptr ? &pointPicture : nullptr;
}

void VtSeries::SetPointPicture(const VtPicture &next) {
  pointPicture = next;
  Notify(VT_SERIES_CHANGED, 0, nullptr);
}

void VtSeries::SetBarShape(int sides, float taper) {
  const int clampedSides = std::clamp(sides, 0, 30);
  // A ratio that is not a number stays straight.
  const float clampedTaper = taper >= 0.0f ? std::min(taper, 100.0f) : (taper < 0.0f ? 0.0f : 1.0f);
  if (clampedSides == barSides && clampedTaper == barTaper) return;
  barSides = clampedSides;
  barTaper = clampedTaper;
  Notify(VT_SERIES_CHANGED, 0, nullptr);
}

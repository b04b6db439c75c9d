// What the line methods read of a series: the line, guide lines and
// smoothing.
#include <algorithm>

#include "vt/plot/series.h"

// Reported as a change of looks, whereas the guide lines ask only for a redraw.
void VtSeries::SetShowLine(int flag) { Change(showLine, flag, kVtSeriesLooks); }

void VtSeries::SetGuideLines1(int flag) { Change(guideLines[0], flag, kVtSeriesRedraw); }

void VtSeries::SetGuideLines2(int flag) { Change(guideLines[1], flag, kVtSeriesRedraw); }

void VtSeries::SetGuideLines3(int flag) { Change(guideLines[2], flag, kVtSeriesRedraw); }

void VtSeries::GetSmoothing(int *kind, int *segments) const {
  *kind = smoothingKind;
  *segments = smoothingSegments;
}

void VtSeries::SetSmoothing(int kind, int segments) {
  // An unknown kind becomes 0, so 3 with 80 segments is stored as 0 with 50.
  const int k = kind >= 0 && kind <= 2 ? kind : 0;
  const int n = std::clamp(segments, 2, 50);
  // Compared after the limits are applied, so repeating an out-of-range request notifies no one.
  if (k == smoothingKind && n == smoothingSegments) return;
  smoothingKind = k;
  smoothingSegments = n;
  NotifyChanged(kVtSeriesOffsets);
}

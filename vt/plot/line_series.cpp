// What the line methods read of a series: the line, drop lines and
// smoothing.
#include "vt/plot/series.h"

void VtSeries::SetShowLine(int value) { Change(showLine, value != 0 ? -1 : 0); }

void VtSeries::SetDropLines(int vertical, int horizontal) {
  Change(guideLines[0], vertical != 0 ? -1 : 0);
  Change(guideLines[1], horizontal != 0 ? -1 : 0);
}

void VtSeries::GetSmoothing(int *kind, int *steps) const {
  *kind = smoothingKind;
  *steps = smoothingSegments;
}

void VtSeries::SetSmoothing(int kind, int steps) {
  Change(smoothingKind, kind);
  Change(smoothingSegments, steps);
}

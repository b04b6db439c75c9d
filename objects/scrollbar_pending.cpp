// Least form of the scroll bar's value operations until the scroll bar
// control is built: the value moves between the limits, nothing is drawn.
#include <algorithm>

#include "foundation/precondition.h"
#include "objects/control.h"
#include "objects/scrollbar.h"

void scrollbar_scroll_by(ControlRecord *bar, double delta, ControlDrawHook) {
  PRECONDITION(bar != nullptr);
  double lo = std::min(bar->reals[1], bar->reals[2]), hi = std::max(bar->reals[1], bar->reals[2]);
  bar->reals[0] = std::clamp(bar->reals[0] + delta, lo, hi);
}

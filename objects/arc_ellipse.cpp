// The ellipse of an arc from its frame: the arc is the part of the
// ellipse that the frame encloses, so each half extent follows from the
// frame edge the arc reaches on that side.
#include "objects/arc_ellipse.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/fixed_trig.h"
#include "objects/draw_object.h"
#include "objects/object_style.h"

namespace {

constexpr int64_t kUnits = 16383;
constexpr int64_t kOne = 65536;

int64_t scale_half_away(int64_t value, int64_t span) {
  const int64_t product = value * span;
  return product >= 0 ? (product + kUnits / 2) / kUnits : -((-product + kUnits / 2) / kUnits);
}

// The arc from `start` to `end` (either order) passes the angle.
bool passes(int angle, int start, int end) {
  const int lo = std::min(start, end), hi = std::max(start, end);
  const int offset = ((angle - lo) % 3600 + 3600) % 3600;
  return lo + offset <= hi;
}

// A half extent from the edge distances `ahead` (towards positive
// values of the trig function) and `behind`.
int64_t half_extent(int64_t ahead, int64_t behind, int32_t f1, int32_t f2) {
  const int32_t larger = std::max(f1, f2), smaller = std::min(f1, f2);
  if (larger > 0) return ahead * kOne / larger;
  if (smaller < 0) return behind * kOne / smaller;
  return 0;
}

}  // namespace

void arc_ellipse_rect(int32_t frame[4], const DrawObject *arc) {
  const int start = arc_start_angle(arc), end = start + arc_sweep(arc);
  const int64_t cv = frame[0] + scale_half_away(arc->arc_point.a, int64_t{frame[2]} - frame[0]);
  const int64_t ch = frame[1] + scale_half_away(arc->arc_point.b, int64_t{frame[3]} - frame[1]);
  int64_t rh = 0, rv = 0;
  if (passes(0, start, end))
    rh = frame[3] - ch;
  else if (passes(1800, start, end))
    rh = ch - frame[1];
  else
    rh = half_extent(frame[3] - ch, frame[1] - ch, fixed_cos(start), fixed_cos(end));
  if (passes(900, start, end))
    rv = cv - frame[0];
  else if (passes(2700, start, end))
    rv = frame[2] - cv;
  else
    rv = half_extent(cv - frame[0], cv - frame[2], fixed_sin(start), fixed_sin(end));
  rh = std::llabs(rh);
  rv = std::llabs(rv);
  frame[0] = static_cast<int32_t>(cv - rv);
  frame[1] = static_cast<int32_t>(ch - rh);
  frame[2] = static_cast<int32_t>(cv + rv);
  frame[3] = static_cast<int32_t>(ch + rh);
}

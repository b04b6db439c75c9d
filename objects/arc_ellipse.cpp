// The ellipse of an arc from its frame: the arc is the part of the
// ellipse that the frame encloses, so each half extent follows from the
// frame edge the arc reaches on that side.
#include "objects/arc_ellipse.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/fixed_trig.h"
#include "objects/frames/anchor.h"
#include "objects/frames/tool_geometry.h"
#include "objects/object_style.h"
#include "sheet/draw_object.h"
#include "sheetwin/axis.h"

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

// The centre's place within the frame (0..16383), rounded half away
// from zero; 0 for a frame without extent on the axis.
int32_t centre_units(int64_t centre, int32_t near, int32_t far) {
  const int64_t span = int64_t{far} - near;
  if (span == 0) return 0;
  const int64_t product = (centre - near) * kUnits;
  return static_cast<int32_t>(product >= 0 ? (product + span / 2) / span
                                           : -((-product + span / 2) / span));
}

// Angles in degrees as the arc keeps them: the start taken round the
// circle, the sweep at most a full turn either way (so that tenths fit).
int16_t start_tenths(int degrees) { return static_cast<int16_t>(degrees % 360 * 10); }
int16_t sweep_tenths(int degrees) {
  return static_cast<int16_t>(std::clamp(degrees, -360, 360) * 10);
}

}  // namespace

int arc_set_angles(DrawObject *arc, int start_degrees, int sweep_degrees) {
  const int16_t start = start_tenths(start_degrees), sweep = sweep_tenths(sweep_degrees);
  int32_t ellipse[4];
  anchor_pixel_rect(object_anchor(arc), ellipse);
  arc_ellipse_rect(ellipse, arc);
  int32_t frame[4] = {ellipse[0], ellipse[1], ellipse[2], ellipse[3]};
  arc_bounds(frame, start, sweep);
  AnchorCells anchor = object_anchor(arc);
  const bool placed =
      sheetwin_y_to_row(frame[0], &anchor.top_row, &anchor.fractions[ANCHOR_TOP]) &&
      sheetwin_x_to_col(frame[1], &anchor.left_column, &anchor.fractions[ANCHOR_LEFT]) &&
      sheetwin_y_to_row(frame[2], &anchor.bottom_row, &anchor.fractions[ANCHOR_BOTTOM]) &&
      sheetwin_x_to_col(frame[3], &anchor.right_column, &anchor.fractions[ANCHOR_RIGHT]);
  if (!placed) return 0;
  const int64_t cv = (int64_t{ellipse[0]} + ellipse[2]) / 2,
                ch = (int64_t{ellipse[1]} + ellipse[3]) / 2;
  if (frame[3] != frame[1]) arc->arc_point.b = centre_units(ch, frame[1], frame[3]);
  if (frame[2] != frame[0]) arc->arc_point.a = centre_units(cv, frame[0], frame[2]);
  arc->words[0] = start;
  arc->words[1] = sweep;
  anchor_normalize(&anchor);
  object_set_anchor(arc, anchor);
  return 1;
}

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

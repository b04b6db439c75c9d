// Shape hit tests in window pixels. Tolerances follow what the eye
// allows: a steep or shallow line is as easy to hit along its length as
// across it.
#include "objects/object_shape_hit.h"

#include <cstdlib>
#include <utility>

#include "docfile/serializer.h"
#include "foundation/fixed_trig.h"
#include "graphics/spline.h"
#include "objects/frames/anchor.h"

namespace {

// num / den rounded half up; den > 0.
int64_t div_round_half_up(int64_t num, int64_t den) {
  // Adding half the divisor turns rounding into a floor, but C++ division truncates towards zero,
  // so a negative quotient with a remainder is stepped down once. For -5 / 3, twice is -7, -7 / 6
  // gives -1 and the step makes it -2; -3 / 2 leaves no remainder and gives -1.
  int64_t twice = 2 * num + den;
  int64_t q = twice / (2 * den);
  if (twice % (2 * den) != 0 && twice < 0) q--;
  return q;
}

double square(double x) { return x * x; }

// One point of a polygon in pixels of the frame.
struct PixelPoint {
  int32_t v, h;
};

// The index may lie outside the points: a closed shape wraps it round and an open one repeats its
// end point, so curve segments at the ends can ask for neighbours that do not exist.
PixelPoint polygon_point(const int32_t frame[4], const PolygonShape &shape, int index) {
  const RecPoint &p = shape.points[polygon_index_wrap(index, shape.count, shape.closed)];
  return {rel_to_abs(p.a, frame[0], frame[2]), rel_to_abs(p.b, frame[1], frame[3])};
}

// Pushes the four control points of the curve segment `i` (points i - 2
// to i + 1) in the coordinates `at` gives.
template <typename At>
void push_curve_points(int i, At at) {
  // The spline takes its control points from these calls, so all four must be pushed, in order,
  // before spline_point_at is asked for the segment.
  for (int k = i - 2; k <= i + 1; k++) {
    PixelPoint p = at(k);
    spline_push_point(p.v, p.h);
  }
}

// The edge from a to b crosses the ray from (v, h) towards increasing h;
// b's end is excluded so that a vertex shared by two edges counts once.
int edge_crossing(PixelPoint a, PixelPoint b, int32_t v, int32_t h) {
  // An edge parallel to the ray never counts, which also keeps the division below from having a
  // zero divisor.
  if (a.v == b.v) return 0;
  if (a.v < b.v ? !(v >= a.v && v < b.v) : !(v <= a.v && v > b.v)) return 0;
  double at_h = a.h + static_cast<double>(b.h - a.h) * (v - a.v) / (b.v - a.v);
  return at_h > h ? 1 : 0;
}

// Crossings of the flattened curve segment `i` (5 pieces).
template <typename At>
int curve_segment_crossings(int i, At at, int32_t v, int32_t h) {
  push_curve_points(i, at);
  int crossings = 0;
  Point previous{};
  spline_point_at(&previous, 5, 0);
  for (int k = 1; k <= 5; k++) {
    Point next{};
    spline_point_at(&next, 5, k);
    crossings += edge_crossing({previous.v, previous.h}, {next.v, next.h}, v, h);
    previous = next;
  }
  return crossings;
}

// The flattened curve segment `i` (10 pieces) within the segment slack.
template <typename At>
int curve_segment_hit(int i, At at, int32_t v, int32_t h) {
  push_curve_points(i, at);
  Point previous{};
  spline_point_at(&previous, 10, 0);
  for (int k = 1; k <= 10; k++) {
    Point next{};
    spline_point_at(&next, 10, k);
    if (segment_hit(previous.v, previous.h, next.v, next.h, v, h)) return 1;
    previous = next;
  }
  return 0;
}

// Works in the frame's own units, so the point is converted once instead of every vertex. Edge i
// runs from point i - 1 to point i, and index -1 wraps to the last point, which supplies the
// closing edge. An odd number of crossings means inside, so an area the outline encloses twice
// counts as outside.
int polygon_inside(const int32_t frame[4], const PolygonShape &shape, int smoothed, int v, int h) {
  auto unit_at = [&](int index) {
    const RecPoint &p = shape.points[polygon_index_wrap(index, shape.count, 1)];
    return PixelPoint{p.a, p.b};
  };
  int32_t uv = abs_to_rel(v, frame[0], frame[2]);
  int32_t uh = abs_to_rel(h, frame[1], frame[3]);
  int crossings = 0;
  for (int i = 0; i < shape.count; i++) {
    crossings += smoothed ? curve_segment_crossings(i, unit_at, uv, uh)
                          : edge_crossing(unit_at(i - 1), unit_at(i), uv, uh);
  }
  return crossings & 1;
}

// The first point of the first edge (straight or curved) within the
// slack of the point, or -1.
int outline_edge(const int32_t frame[4], const PolygonShape &shape, int smoothed, int closed, int v,
                 int h) {
  // The copy carries the caller's `closed`, which can be 0 although the shape's own field is set,
  // so that polygon_point wraps or clamps to match.
  PolygonShape wrapped = shape;
  wrapped.closed = closed;
  auto pixel_at = [&](int index) { return polygon_point(frame, wrapped, index); };
  if (smoothed) {
    // An open curve has extra segments at its ends, built from clamped points. With 4 points,
    // segment 0 uses points 0, 0, 0, 1 and segment 5 uses point 3 four times. A hit on segment 0
    // reports point 0 when open, but the last point when closed.
    int last = closed ? shape.count - 1 : shape.count + 1;
    for (int i = 0; i <= last; i++) {
      // Curve segment i runs from point i - 1 to point i.
      if (curve_segment_hit(i, pixel_at, v, h))
        return i == 0 && !closed ? 0 : polygon_index_wrap(i - 1, shape.count, closed);
    }
    return -1;
  }
  // The closed shape's last edge runs from point count - 1 back to point 0. A single point has no
  // edge and so is never hit.
  int edges = closed ? shape.count : shape.count - 1;
  for (int i = 0; i < edges; i++) {
    PixelPoint a = pixel_at(i), b = pixel_at(i + 1);
    if (segment_hit(a.v, a.h, b.v, b.h, v, h)) return i;
  }
  return -1;
}

// a lies between the two ends in either order.
bool between(int a, int s, int e) { return s <= e ? (a >= s && a <= e) : (a >= e && a <= s); }

}  // namespace

int segment_hit(int va, int ha, int vb, int hb, int v, int h) {
  // Mirroring the point together with the segment leaves their distances unchanged and makes both
  // extents non-negative, as the rounding division and the slack ratios below require.
  if (hb < ha) {
    h = ha + hb - h;
    std::swap(ha, hb);
  }
  if (vb < va) {
    v = va + vb - v;
    std::swap(va, vb);
  }
  if (h < ha - OBJHIT_SLACK || h > hb + OBJHIT_SLACK || v < va - OBJHIT_SLACK ||
      v > vb + OBJHIT_SLACK)
    return 0;
  int64_t dv = vb - va, dh = hb - ha;
  // For a horizontal or vertical segment the widened box above is already the whole tolerance, and
  // the divisions below would fail.
  if (dv == 0 || dh == 0) return 1;
  int64_t across_h = std::llabs((h - ha) - div_round_half_up(dh * (v - va), dv));
  int64_t across_v = std::llabs((v - va) - div_round_half_up(dv * (h - ha), dh));
  // The slack grows along the longer axis only. For (0, 0) to (10, 40), slack_h is 3 * 4 = 12 and
  // slack_v stays 3; the point v = 7, h = 20 is 8 off across h and 2 across v, so it hits.
  int64_t slack_h = OBJHIT_SLACK, slack_v = OBJHIT_SLACK;
  if (dv < dh) slack_h = OBJHIT_SLACK * div_round_half_up(dh, dv);
  if (dh < dv) slack_v = OBJHIT_SLACK * div_round_half_up(dv, dh);
  return across_h <= slack_h && across_v <= slack_v;
}

int ellipse_contains_point(const int32_t rect[4], int v, int h) {
  if (rect[1] == rect[3]) return h == rect[1] && v >= rect[0] && v <= rect[2];
  if (rect[0] == rect[2]) return v == rect[0] && h >= rect[1] && h <= rect[3];
  // The centre is kept in floating point so that an odd width or height does not shift it by half
  // a pixel. Points exactly on the boundary count as inside.
  double cv = (static_cast<double>(rect[0]) + rect[2]) / 2;
  double ch = (static_cast<double>(rect[1]) + rect[3]) / 2;
  return square((h - ch) / (rect[3] - ch)) + square((v - cv) / (rect[2] - cv)) <= 1.0;
}

int ellipse_outline_hit(const int32_t rect[4], int v, int h, int pen) {
  int64_t cv = (static_cast<int64_t>(rect[0]) + rect[2]) >> 1;
  int64_t ch = (static_cast<int64_t>(rect[1]) + rect[3]) >> 1;
  int64_t rv = rect[2] - cv, rh = rect[3] - ch;
  int64_t t = pen + OBJHIT_SLACK;
  // Keeps the inner radii at 1 or more, so a small ellipse cannot divide by zero. With pen 1, t is
  // 4 and a radius of 2 becomes 5, giving an inner radius of 1 and an outer one of 8.
  if (rh <= t) rh = t + 1;
  if (rv <= t) rv = t + 1;
  double dv = static_cast<double>(v - cv), dh = static_cast<double>(h - ch);
  double inner =
      square(dh / static_cast<double>(rh - t)) + square(dv / static_cast<double>(rv - t));
  double outer = square(dh / static_cast<double>(rh + OBJHIT_SLACK)) +
                 square(dv / static_cast<double>(rv + OBJHIT_SLACK));
  return inner >= 1.0 && outer <= 1.0;
}

int ellipse_point_angle(const int32_t rect[4], int v, int h) {
  int64_t cv = (static_cast<int64_t>(rect[0]) + rect[2]) >> 1;
  int64_t ch = (static_cast<int64_t>(rect[1]) + rect[3]) >> 1;
  if (rect[1] == rect[3]) return v < cv ? 900 : v > cv ? 2700 : 0;
  int64_t dx = h - ch, dy = cv - v;
  if (dy == 0) return dx < 0 ? 1800 : 0;
  if (dx == 0) return dy > 0 ? 900 : 2700;
  // Points on the axes have returned already, so the search stays strictly inside one quadrant,
  // where the tangent rises steadily and bisection works.
  int lower = dx > 0 ? (dy > 0 ? 1 : 2701) : (dy > 0 ? 901 : 1801);
  int upper = lower + 898;
  double width = static_cast<double>(rect[3]) - rect[1];
  double height = static_cast<double>(rect[2]) - rect[0];
  // Scaling by width over height measures the angle as if the ellipse were a circle: at twice the
  // width, dx = 50 and dy = 25 give nearly 45 degrees, not 27. The added 1 also avoids a zero
  // divisor for a flat rectangle.
  double target = static_cast<double>(dy) / static_cast<double>(dx) * (width + 1) / (height + 1);
  while (lower < upper - 1) {
    int mid = (lower + upper) / 2;
    double tangent = static_cast<double>(fixed_sin(mid)) / fixed_cos(mid);
    if (target >= tangent)
      lower = mid;
    else
      upper = mid;
  }
  return lower;
}

int arc_shape_hit(const int32_t ellipse[4], int start, int sweep, int filled, int pen, int v,
                  int h) {
  int on = filled ? ellipse_contains_point(ellipse, v, h) : ellipse_outline_hit(ellipse, v, h, pen);
  if (!on) return 0;
  // The angle stays within one turn while the sweep may pass its ends, so it is also tried a turn
  // away. Start 3000 with sweep 1200 ends at 4200, and angle 300 matches as 3900; start 300 with
  // sweep -600 ends at -300, and 3400 matches as -200.
  int a = ellipse_point_angle(ellipse, v, h);
  int s = start, e = start + sweep;
  return between(a, s, e) || (s <= e && between(a + 3600, s, e)) ||
         (e <= s && between(a - 3600, s, e));
}

// The point is not checked against the frame's extent: a filled box accepts any point, and a point
// level with a border hits however far along it lies. The answer is meaningful only for a point
// already known to be in or near the frame.
int box_shape_hit(const int32_t frame[4], const int32_t insets[4], int filled, int v, int h) {
  if (filled) return 1;
  return std::abs(h - frame[1]) <= insets[1] + OBJHIT_SLACK ||
         std::abs(frame[3] - h) <= insets[3] + OBJHIT_SLACK ||
         std::abs(v - frame[0]) <= insets[0] + OBJHIT_SLACK ||
         std::abs(frame[2] - v) <= insets[2] + OBJHIT_SLACK;
}

int polygon_index_wrap(int index, int count, int closed) {
  if (count <= 0) return 0;
  // The remainder of a negative index is negative in C++, hence the added count: with 4 points, -1
  // becomes 3. Clamping an open shape gives 0 for -1 and 3 for 5.
  if (closed) return ((index % count) + count) % count;
  return index < 0 ? 0 : index >= count ? count - 1 : index;
}

int point_in_polygon(const int32_t frame[4], const PolygonShape &shape, int v, int h) {
  if (shape.points == nullptr || shape.count <= 0) return 0;
  int closed = shape.closed && shape.count > 2;
  int smoothed = shape.smoothed && shape.count > 2;
  // The inside test has no slack, so a near miss outside a filled closed polygon does not hit; a
  // filled but open one is tested by its outline.
  if (closed && shape.filled) return polygon_inside(frame, shape, smoothed, v, h);
  return outline_edge(frame, shape, smoothed, closed, v, h) >= 0;
}

// Tests the outline even when the polygon is filled, so a point well inside gives -1 here although
// point_in_polygon reports a hit.
int polygon_edge_at(const int32_t frame[4], const PolygonShape &shape, int v, int h) {
  if (shape.points == nullptr || shape.count <= 0) return -1;
  return outline_edge(frame, shape, shape.smoothed && shape.count > 2,
                      shape.closed && shape.count > 2, v, h);
}

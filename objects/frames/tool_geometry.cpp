// Tool and reshaping arithmetic, in 64 bits: sheets reach past what a
// 32-bit product of a pixel distance and a 16.16 or frame-unit factor holds.
#include "objects/frames/tool_geometry.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/fixed_trig.h"

namespace {

// Saturates instead of wrapping when a result leaves the 32-bit range.
int32_t clamp32(int64_t x) {
  return static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
}

// The rows of the quarter-arc table: each edge is one of the start or
// end coordinates, moved by one of the distances.
struct QuarterRow {
  int8_t top_from_end, top_sign;  // the coordinate (start 0, end 1) and +-dv
  int8_t left_from_end, left_sign;
  int8_t bottom_from_end, bottom_sign;
  int8_t right_from_end, right_sign;
  int16_t start_angle;
};

// Indexed by (mode 2 ? 4 : 0) + (end right of start ? 2 : 0) + (end below ? 1 : 0).
constexpr QuarterRow quarter_rows[8] = {
    {1, -1, 1, 0, 0, 0, 0, 1, 1800},  {0, 0, 1, 0, 1, 1, 0, 1, 900},
    {1, -1, 0, -1, 0, 0, 1, 0, 2700}, {0, 0, 0, -1, 1, 1, 1, 0, 0},
    {1, 0, 1, -1, 0, 1, 0, 0, 0},     {0, -1, 1, -1, 1, 0, 0, 0, 2700},
    {1, 0, 0, 0, 0, 1, 1, 1, 900},    {0, -1, 0, 0, 1, 0, 1, 1, 1800},
};

// A 16.16 factor times a length, rounded half away from zero.
int32_t fixed_times(int32_t factor, int32_t length) { return muldiv_round(factor, length, 65536); }

}  // namespace

int32_t muldiv_round(int32_t a, int32_t b, int32_t c) {
  if (c == 0 || a == 0) return 0;
  int64_t x = a, y = c;
  // Moving the divisor's sign into x leaves y positive, so the rounding below only has to look at
  // the sign of x.
  if (y < 0) {
    x = -x;
    y = -y;
  }
  const int64_t product = x * b;
  // Division truncates toward zero, so half the divisor is first added away from zero. For -5 x 1
  // / 2 the product -5 becomes -6, giving -3.
  return clamp32(x > 0 ? (product + y / 2) / y : (product - y / 2) / y);
}

int32_t arc_quarter_geometry(const int32_t start[2], const int32_t end[2], int mode,
                             int32_t out[4]) {
  // Example in mode 1 from {100, 100} to {60, 150}: the end is right of and above the start, so
  // the code is 2, with dv 40 and dh 50. Row 2 gives top 60 - 40 = 20, left 100 - 50 = 50, bottom
  // 100 and right 150, with the arc starting at 2700, the bottom of that ellipse.
  const int code =
      (mode == 2 ? 4 : 0) + (end[1] >= start[1] ? 2 : 0) + (end[0] >= start[0] ? 1 : 0);
  const QuarterRow &row = quarter_rows[code];
  const int32_t dv = std::abs(start[0] - end[0]), dh = std::abs(start[1] - end[1]);
  const int32_t *points[2] = {start, end};
  out[0] = points[row.top_from_end][0] + row.top_sign * dv;
  out[1] = points[row.left_from_end][1] + row.left_sign * dh;
  out[2] = points[row.bottom_from_end][0] + row.bottom_sign * dv;
  out[3] = points[row.right_from_end][1] + row.right_sign * dh;
  return row.start_angle;
}

// The end angle is not reduced to one turn, hence the tests a full 3600 away: start 3000 with
// sweep 1500 ends at 4500 and so passes 900. The start angle itself does not count as passed,
// which arc_bounds can afford because it also considers both end points.
bool arc_passes(int32_t start, int32_t sweep, int32_t x) {
  const int32_t e = start + sweep;
  if (x == 0) return e <= 0 || e >= 3600;
  return (start < x && x <= e) || (start > x && x >= e) || e <= x - 3600 || e >= x + 3600;
}

void arc_bounds(int32_t rect[4], int32_t start, int32_t sweep) {
  const int32_t cv = (rect[0] + rect[2]) / 2, ch = (rect[1] + rect[3]) / 2;
  const int32_t rv = (rect[2] - rect[0]) / 2, rh = (rect[3] - rect[1]) / 2;
  const int32_t e = start + sweep;
  // Pixels grow downward while angles run counter-clockwise, so the sine is subtracted from the
  // centre and the cosine added.
  const int32_t v[3] = {cv - fixed_times(fixed_sin(start), rv), cv - fixed_times(fixed_sin(e), rv),
                        cv};
  const int32_t h[3] = {ch + fixed_times(fixed_cos(start), rh), ch + fixed_times(fixed_cos(e), rh),
                        ch};
  // Where the arc crosses an axis direction the ellipse's own edge is the extreme; elsewhere it is
  // the furthest of the two ends and the centre. For {0, 0, 100, 200} from 0 sweeping 900 the
  // frame becomes {0, 100, 50, 200}.
  const int32_t out[4] = {
      arc_passes(start, sweep, 900) ? rect[0] : std::min({v[0], v[1], v[2]}),
      arc_passes(start, sweep, 1800) ? rect[1] : std::min({h[0], h[1], h[2]}),
      arc_passes(start, sweep, 2700) ? rect[2] : std::max({v[0], v[1], v[2]}),
      arc_passes(start, sweep, 0) ? rect[3] : std::max({h[0], h[1], h[2]}),
  };
  std::copy(out, out + 4, rect);
}

int32_t resize_map_edge(const ResizeAxis &axis, int32_t p, int32_t edge, int high_side) {
  // Without an extent there is no ratio to scale by, so the high edge simply shifts by the
  // distance the moving edge travels.
  if (axis.zero_extent != 0)
    return high_side != 0 ? clamp32(int64_t{edge} + p - axis.moving) : edge;
  if (axis.moving == axis.fixed) return edge;
  const int64_t d = int64_t{edge} - axis.fixed, q = int64_t{p} - axis.fixed,
                m = int64_t{axis.moving} - axis.fixed;
  // An edge on F stays there, and a pointer on F collapses every edge onto it.
  if (d == 0 || q == 0) return axis.fixed;
  // The magnitude is rounded first and the sign applied after, so both sides of F round alike.
  // With F 100, M 200, p 150 and edge 180 it is 80 x 50 / 100 = 40, and the edge goes to 140.
  const int64_t num = std::llabs(d * q), den = std::llabs(m);
  const int64_t magnitude = (num + den / 2) / den;
  const bool negative = ((d < 0) != (q < 0)) != (m < 0);
  return clamp32(axis.fixed + (negative ? -magnitude : magnitude));
}

void resize_clamp_axis(const ResizeAxis &axis, const int32_t selection[2], const int32_t area[2],
                       int32_t limit, int frozen, int32_t bounds[2]) {
  double low, high;
  // No ratio exists here either, so the moving edge is held within `limit` pixels of where it
  // started and inside the area, or pinned when frozen.
  if (axis.moving == axis.fixed) {
    low = frozen != 0 ? axis.moving
                      : std::max<double>(area[0], static_cast<double>(axis.moving) - limit);
    high = frozen != 0 ? axis.moving
                       : std::min<double>(area[1], static_cast<double>(axis.moving) + limit);
  } else {
    // The ratio r = (p - F) / (M - F) that every edge and the extent allow.
    double r_low = -1e18, r_high = 1e18;
    for (int i = 0; i < 2; i++) {
      const double d = static_cast<double>(selection[i]) - axis.fixed;
      // An edge lying on F never moves, so it sets no bound and must not become a divisor.
      if (d == 0) continue;
      const double a = (area[0] - static_cast<double>(axis.fixed)) / d,
                   b = (area[1] - static_cast<double>(axis.fixed)) / d;
      // An edge before F has a negative d, which swaps the two quotients; min and max put them
      // back in order.
      r_low = std::max(r_low, std::min(a, b));
      r_high = std::min(r_high, std::max(a, b));
    }
    const double extent = static_cast<double>(selection[1]) - selection[0];
    if (extent > 0) {
      // Negative ratios are allowed as well, so the selection may flip over F as long as its
      // mirrored extent keeps to the limit.
      r_low = std::max(r_low, -limit / extent);
      r_high = std::min(r_high, limit / extent);
    }
    const double m = static_cast<double>(axis.moving) - axis.fixed;
    // When M lies before F, a growing ratio moves the edge down, so the ends of the interval trade
    // places.
    low = axis.fixed + (m > 0 ? r_low : r_high) * m;
    high = axis.fixed + (m > 0 ? r_high : r_low) * m;
  }
  // Subtracting the offset turns positions of the moving edge into pointer positions. With F 100,
  // M 200, selection {100, 200}, area {0, 400}, limit 1000 and offset 3, the ratio runs from -1 to
  // 3, the edge from 0 to 400 and the pointer from -3 to 397.
  const double from = static_cast<double>(static_cast<int64_t>(low)) - axis.offset;
  const double to = static_cast<double>(static_cast<int64_t>(high)) - axis.offset;
  bounds[0] = clamp32(static_cast<int64_t>(std::max<double>(bounds[0], from)));
  bounds[1] = clamp32(static_cast<int64_t>(std::min<double>(bounds[1], to)));
}

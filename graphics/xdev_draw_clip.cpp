/*
 * Turns 64-bit device coordinates into what Xlib calls accept. Clamping moves each edge
 * independently, which is enough for boxes, while segments and polygons are cut at the line box so
 * that their slopes survive. Segments go through a parametric clip, and the polyline drawer
 * compares each clipped end with the original to decide where one X polyline stops and the next
 * begins. Polygons go through four half-plane passes, each fed by the result of the one before.
 * Nothing is kept between calls.
 */
#include "graphics/xdev_draw_clip.h"

#include <algorithm>
#include <cmath>

#include "graphics/xl_draw.h"

namespace {

int64_t round_half_away(double v) { return static_cast<int64_t>(v >= 0 ? v + 0.5 : v - 0.5); }

// Liang-Barsky step: narrows [t0, t1] by the edge p * t <= q.
bool clip_edge(double p, double q, double *t0, double *t1) {
  // The segment runs parallel to this edge, so there is no crossing to compute and q alone tells
  // which side it is on.
  if (p == 0) return q >= 0;
  double t = q / p;
  // A negative p means the line enters through this edge and can only raise t0; a positive p means
  // it leaves and can only lower t1. An entry beyond t1, or an exit before t0, leaves nothing.
  if (p < 0) {
    if (t > *t1) return false;
    *t0 = std::max(*t0, t);
  } else {
    if (t < *t0) return false;
    *t1 = std::min(*t1, t);
  }
  return true;
}

bool in_line_box(WidePoint p) {
  return p.x >= XDEV_LINE_MIN && p.x <= XDEV_LINE_MAX && p.y >= XDEV_LINE_MIN &&
         p.y <= XDEV_LINE_MAX;
}

XPoint to_xpoint(WidePoint p) { return XPoint{xdev_clamp16(p.x), xdev_clamp16(p.y)}; }

// One Sutherland-Hodgman pass against the edge of the box on `axis` (0 x,
// 1 y) at `limit`; `keep_below` tells which side stays.
std::vector<WidePoint> clip_pass(const std::vector<WidePoint> &in, int axis, int64_t limit,
                                 bool keep_below) {
  std::vector<WidePoint> out;
  auto coord = [axis](WidePoint p) { return axis == 0 ? p.x : p.y; };
  auto inside = [&](WidePoint p) { return keep_below ? coord(p) <= limit : coord(p) >= limit; };
  // Called only with one point inside and one outside, so the two coordinates differ and the
  // division is never by zero. The clipped axis is set to the limit itself, not computed, so
  // rounding can't push it back outside.
  auto cross = [&](WidePoint a, WidePoint b) {
    double t = static_cast<double>(limit - coord(a)) / static_cast<double>(coord(b) - coord(a));
    WidePoint r{};
    if (axis == 0) {
      r.x = limit;
      r.y = a.y + round_half_away(t * static_cast<double>(b.y - a.y));
    } else {
      r.y = limit;
      r.x = a.x + round_half_away(t * static_cast<double>(b.x - a.x));
    }
    return r;
  };
  for (size_t i = 0; i < in.size(); i++) {
    // The first point's predecessor is the last one, which closes the polygon without a repeated
    // point. An empty input never reaches this line.
    WidePoint cur = in[i], prev = in[(i + in.size() - 1) % in.size()];
    if (inside(cur)) {
      if (!inside(prev)) out.push_back(cross(prev, cur));
      out.push_back(cur);
    } else if (inside(prev)) {
      out.push_back(cross(prev, cur));
    }
  }
  return out;
}

}  // namespace

int16_t xdev_clamp16(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
}

XRectangle xdev_clamp_xrect(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  // Clamping comes before the size is taken, so a box wholly beyond the range shrinks to one pixel
  // at the limit: x from 40000 to 50000 gives left 32767, width 1. The full range would be 65536
  // wide, hence the cap at 65535.
  int64_t left = std::clamp<int64_t>(std::min(x1, x2), -32768, 32767);
  int64_t right = std::clamp<int64_t>(std::max(x1, x2), -32768, 32767);
  int64_t top = std::clamp<int64_t>(std::min(y1, y2), -32768, 32767);
  int64_t bottom = std::clamp<int64_t>(std::max(y1, y2), -32768, 32767);
  return XRectangle{static_cast<short>(left), static_cast<short>(top),
                    static_cast<unsigned short>(std::min<int64_t>(right - left + 1, 65535)),
                    static_cast<unsigned short>(std::min<int64_t>(bottom - top + 1, 65535))};
}

// The ends are changed only when something had to be cut; on false they keep their old values.
// From (0, 0) to (57342, 0), t1 becomes 28671 / 57342 = 0.5 and the end moves to (28671, 0).
bool xdev_clip_segment(WidePoint *a, WidePoint *b) {
  if (in_line_box(*a) && in_line_box(*b)) return true;
  double dx = static_cast<double>(b->x - a->x), dy = static_cast<double>(b->y - a->y);
  double t0 = 0, t1 = 1;
  auto lo = static_cast<double>(XDEV_LINE_MIN), hi = static_cast<double>(XDEV_LINE_MAX);
  double ax = static_cast<double>(a->x), ay = static_cast<double>(a->y);
  if (!clip_edge(-dx, ax - lo, &t0, &t1) || !clip_edge(dx, hi - ax, &t0, &t1) ||
      !clip_edge(-dy, ay - lo, &t0, &t1) || !clip_edge(dy, hi - ay, &t0, &t1))
    return false;
  // Both ends are computed from the old *a, so neither is stored until both are done. An uncut end
  // has t0 = 0 or t1 = 1.
  WidePoint start{a->x + round_half_away(t0 * dx), a->y + round_half_away(t0 * dy)};
  WidePoint end{a->x + round_half_away(t1 * dx), a->y + round_half_away(t1 * dy)};
  *a = start;
  *b = end;
  return true;
}

void xdev_draw_clipped_polyline(Drawable d, GC gc, const WidePoint *points, int count) {
  std::vector<XPoint> run;
  // A run of fewer than two points has no line to draw and is dropped.
  auto flush = [&]() {
    if (run.size() >= 2) xl_draw_lines(d, gc, run.data(), static_cast<int>(run.size()));
    run.clear();
  };
  for (int i = 1; i < count; i++) {
    WidePoint a = points[i - 1], b = points[i];
    if (!xdev_clip_segment(&a, &b)) {
      flush();
      continue;
    }
    // A segment that starts outside the box starts a new polyline, and one
    // that ends outside ends it.
    if (a.x != points[i - 1].x || a.y != points[i - 1].y) flush();
    // When the run isn't empty, its last point is already this segment's start, so only the end is
    // added.
    if (run.empty()) run.push_back(to_xpoint(a));
    run.push_back(to_xpoint(b));
    if (b.x != points[i].x || b.y != points[i].y) flush();
  }
  flush();
}

void xdev_clip_polygon(const WidePoint *points, int count, std::vector<XPoint> *out) {
  out->clear();
  // The usual case, which skips the passes. With a count of 0 it also holds, and the result stays
  // empty.
  if (std::all_of(points, points + count, in_line_box)) {
    for (int i = 0; i < count; i++) out->push_back(to_xpoint(points[i]));
    return;
  }
  std::vector<WidePoint> poly(points, points + count);
  poly = clip_pass(poly, 0, XDEV_LINE_MIN, false);
  poly = clip_pass(poly, 0, XDEV_LINE_MAX, true);
  poly = clip_pass(poly, 1, XDEV_LINE_MIN, false);
  poly = clip_pass(poly, 1, XDEV_LINE_MAX, true);
  for (const WidePoint &p : poly) out->push_back(to_xpoint(p));
}

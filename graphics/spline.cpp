/*
 * Draws uniform cubic B-spline curves piece by piece. Each new control point replaces the oldest
 * in a ring of four, and the ring then defines one segment, which is sampled by forward
 * differences and drawn as straight lines. The plane version thins its samples and joins them to
 * the previous segment before using the device; the version with depth passes its samples to the
 * gfx calls. Both share the ring and the difference registers, so one segment's samples must be
 * finished before another's begin.
 */
#include "graphics/spline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "graphics/device.h"
#include "graphics/gfx_project.h"

SplineRing spline_ring;
Point spline_last_end;

namespace {

enum { COORD_H, COORD_V, COORD_DEPTH, COORD_COUNT };

// The forward-difference registers per coordinate.
SplineRegisters registers[COORD_COUNT];

double *ring_of(int coordinate) {
  switch (coordinate) {
    case COORD_H:
      return spline_ring.h;
    case COORD_V:
      return spline_ring.v;
    default:
      return spline_ring.depth;
  }
}

// Without a depth the slot keeps its old one. The index wraps from 3 to 0 and so names the oldest
// point, the next to be replaced.
int push(double h, double v, const double *depth) {
  const int slot = spline_ring.index & 3;
  spline_ring.h[slot] = h;
  spline_ring.v[slot] = v;
  if (depth != nullptr) spline_ring.depth[slot] = *depth;
  spline_ring.index = static_cast<int16_t>((slot + 1) & 3);
  return slot;
}

// Offset 0 is the oldest point and 3 the newest: after a push into slot 1 the index is 2, and
// offset 3 reads (2 + 3) & 3 = 1.
double ring_at(int coordinate, int offset) {
  return ring_of(coordinate)[(spline_ring.index + offset) & 3];
}

// Point i of n for the first `count` coordinates.
void eval(int count, int n, int i, double out[COORD_COUNT]) {
  // A single piece skips the curve and uses the two newest control points themselves as its ends.
  if (n <= 1) {
    for (int c = 0; c < count; c++) out[c] = ring_at(c, i == 0 ? 2 : 3);
    return;
  }
  for (int c = 0; c < count; c++) {
    SplineRegisters &r = registers[c];
    // Point 0 loads the registers; any other i just advances them one step, so points must be
    // asked for in order from 0.
    if (i == 0) {
      const double h = 1.0 / n;
      spline_coefficients(ring_at(c, 0), ring_at(c, 1), ring_at(c, 2), ring_at(c, 3), &r);
      spline_diff_setup(h, h * h, h * h * h, &r);
    } else {
      // Each register adds the next one's value from before this step, so this order matters.
      r.value += r.first;
      r.first += r.second;
      r.second += r.third;
    }
    out[c] = r.value;
  }
}

// Truncates toward zero; coordinates beyond 32 bits stop at its ends.
int32_t truncate(double x) {
  // Clamping lets NaN through, and converting it to an integer is undefined.
  if (std::isnan(x)) return 0;
  return static_cast<int32_t>(std::clamp(x, -2147483648.0, 2147483647.0));
}

int pieces(int n) { return std::clamp(n, 1, SPLINE_MAX_PIECES); }

// Drops points that lie too close to their neighbours: forward, every
// point nearer than sqrt(65) to the one before except the last; backward,
// every point within 8 units of the one after it, the first kept.
void thin(std::vector<Point> *points) {
  std::vector<Point> &p = *points;
  size_t k = 1;
  while (k < p.size()) {
    if (k + 1 < p.size() && point_dist2(&p[k - 1], &p[k]) < 65) {
      p.erase(p.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      k++;
    }
  }
  // The point compared against stays the same after an erase, since j and the size both drop by
  // one. In a row at 0, 5, 9, 12 the forward pass drops 5 and this one drops 9.
  for (size_t j = p.size(); j >= 3; j--) {
    if (point_dist2(&p[j - 2], &p[j - 1]) <= 64)
      p.erase(p.begin() + static_cast<std::ptrdiff_t>(j - 2));
  }
}

}  // namespace

int spline_push_point(int32_t v, int32_t h) { return push(h, v, nullptr); }

int spline_push_real_point(double h, double v) { return push(h, v, nullptr); }

int spline_push_point3(int32_t v, int32_t h, int32_t depth) {
  const double d = depth;
  return push(h, v, &d);
}

// The piece is third*t^3 + second*t^2 + first*t + value for t from 0 to 1. Points 0, 6, 12, 18
// give 0, 0, 6, 6: a straight run from 6 to 12.
void spline_coefficients(double p0, double p1, double p2, double p3, SplineRegisters *out) {
  // Dividing (not multiplying by a sixth) keeps whole results exact.
  out->third = (-p0 + 3 * p1 - 3 * p2 + p3) / 6.0;
  out->second = (3 * p0 - 6 * p1 + 3 * p2) / 6.0;
  out->first = (-3 * p0 + 3 * p2) / 6.0;
  out->value = (p0 + 4 * p1 + p2) / 6.0;
}

void spline_diff_setup(double h, double h2, double h3, SplineRegisters *reg) {
  // The differences overwrite the coefficients in place, so these are copied first.
  const double a3 = reg->third, a2 = reg->second, a1 = reg->first;
  reg->first = a3 * h3 + a2 * h2 + a1 * h;
  reg->second = 6 * a3 * h3 + 2 * a2 * h2;
  reg->third = 6 * a3 * h3;
}

void spline_eval(int n, int i, double *h, double *v) {
  double out[COORD_COUNT];
  eval(2, n, i, out);
  *h = out[COORD_H];
  *v = out[COORD_V];
}

void spline_point_at(Point *out, int n, int i) {
  double h, v;
  spline_eval(n, i, &h, &v);
  *out = Point{truncate(v), truncate(h)};
}

void spline_point3_at(Point3 *out, int n, int i) {
  double p[COORD_COUNT];
  eval(COORD_COUNT, n, i, p);
  *out = Point3{truncate(p[COORD_V]), truncate(p[COORD_H]), truncate(p[COORD_DEPTH])};
}

void spline_draw_segment(int n, int32_t v, int32_t h) {
  spline_push_point(v, h);
  n = pieces(n);
  std::vector<Point> points(static_cast<size_t>(n) + 1);
  for (int i = 0; i <= n; i++) spline_point_at(&points[i], n, i);
  // A start less than 8 units from the previous segment's end is moved onto it, so the two join
  // without a gap.
  if (point_dist2(&spline_last_end, &points[0]) <= 63) points[0] = spline_last_end;
  spline_last_end = points.back();
  thin(&points);
  dev_ops->move_pen(points[0].v, points[0].h);
  for (size_t k = 1; k < points.size(); k++) dev_ops->line_to(points[k].v, points[k].h);
}

void spline_draw_segment3(int n, int32_t v, int32_t h, int32_t depth) {
  spline_push_point3(v, h, depth);
  n = pieces(n);
  for (int i = 0; i <= n; i++) {
    Point3 p;
    spline_point3_at(&p, n, i);
    if (i == 0) {
      gfx_move_to(&p);
    } else {
      gfx_line_to(&p);
    }
  }
}

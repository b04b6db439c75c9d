// Strokes of a recorded polyline: thin lines through the device, wide
// lines as filled quadrilaterals with their joins and caps, and pen dots.
#include <cmath>
#include <initializer_list>

#include "graphics/device.h"
#include "graphics/gfx_polyline.h"
#include "graphics/gfx_state.h"
#include "graphics/port.h"
#include "graphics/zoom.h"

namespace {

GfxPointF operator+(GfxPointF a, GfxPointF b) { return GfxPointF{a.x + b.x, a.y + b.y}; }
GfxPointF operator-(GfxPointF a, GfxPointF b) { return GfxPointF{a.x - b.x, a.y - b.y}; }
GfxPointF operator*(GfxPointF a, double k) { return GfxPointF{a.x * k, a.y * k}; }
double cross(GfxPointF a, GfxPointF b) { return a.x * b.y - a.y * b.x; }
GfxPointF midpoint(GfxPointF a, GfxPointF b) { return (a + b) * 0.5; }

// One segment's two edges, left and right of its direction.
struct Edges {
  GfxPointF left_start, left_end, right_start, right_end;
};

// The perpendicular of half the pen's width; exact for the horizontal and
// vertical segments that most lines are made of.
GfxPointF edge_offset(GfxPointF a, GfxPointF b, double w) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  if (dy == 0) return GfxPointF{0, dx < 0 ? -w / 2 : w / 2};
  if (dx == 0) return GfxPointF{dy < 0 ? w / 2 : -w / 2, 0};
  return GfxPointF{-dy, dx} * (w / (2 * std::hypot(dx, dy)));
}

Edges edges_of(GfxPointF a, GfxPointF b, double w) {
  const GfxPointF o = edge_offset(a, b, w);
  return Edges{a + o, b + o, a - o, b - o};
}

// Where the lines through two edges meet; false when they are parallel.
bool intersect(GfxPointF a0, GfxPointF a1, GfxPointF b0, GfxPointF b1, GfxPointF *out) {
  const GfxPointF da = a1 - a0, db = b1 - b0;
  const double e = cross(da, db);
  if (std::fabs(e) < 1e-7) return false;
  *out = a0 + da * (cross(b0 - a0, db) / e);
  return true;
}

Point device_point(const GfxStroke &s, GfxPointF p) {
  Point q{gfx_round_coord(p.y), gfx_round_coord(p.x)};
  if (s.map != nullptr) s.map(&q);
  return q;
}

// The pen moves to the first point of a path and draws to the others.
void pen_to(int32_t index, Point p) {
  if (index == 0)
    dev_ops->move_pen(p.v, p.h);
  else
    dev_ops->line_to(p.v, p.h);
}

// A filled quadrilateral: from the last corner round to the third.
void fill_quad(const GfxStroke &s, GfxPointF a, GfxPointF b, GfxPointF c, GfxPointF d) {
  dev_ops->begin_polygon();
  int32_t index = 0;
  for (GfxPointF corner : {d, a, b, c}) pen_to(index++, device_point(s, corner));
  dev_ops->polygon(1, 0);
}

// Joins the segment ending at a vertex to the one starting there: a dot, a
// miter (both edge pairs moved to their meeting points) when the points
// are near enough or forced, else a bevel filling the notch.
void join(const GfxStroke &s, int type, Edges *before, Edges *after) {
  if (type == LINE_JOIN_ROUND) {
    gfx_pen_dot(s, midpoint(before->left_end, before->right_end));
    return;
  }
  GfxPointF left, right;
  if (type == LINE_JOIN_MITER &&
      intersect(before->left_start, before->left_end, after->left_start, after->left_end, &left) &&
      intersect(before->right_start, before->right_end, after->right_start, after->right_end,
                &right) &&
      (s.force_miter != 0 || std::hypot(left.x - right.x, left.y - right.y) < 3 * s.width)) {
    before->left_end = after->left_start = left;
    before->right_end = after->right_start = right;
    return;
  }
  fill_quad(s, before->left_end, after->left_start, after->right_start, before->right_end);
}

void cap_start(const GfxStroke &s, int type, GfxPointF a, GfxPointF b, Edges *e) {
  if (type == LINE_CAP_ROUND) gfx_pen_dot(s, midpoint(e->left_start, e->right_start));
  if (type < 2) return;
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  if (length == 0) return;
  const GfxPointF back = (a - b) * (s.width / 2 / length);
  e->left_start = e->left_start + back;
  e->right_start = e->right_start + back;
}

void cap_end(const GfxStroke &s, int type, GfxPointF a, GfxPointF b, Edges *e) {
  if (type == LINE_CAP_ROUND) gfx_pen_dot(s, midpoint(e->left_end, e->right_end));
  if (type < 2) return;
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  if (length == 0) return;
  const GfxPointF on = (b - a) * (s.width / 2 / length);
  e->left_end = e->left_end + on;
  e->right_end = e->right_end + on;
}

}  // namespace

void gfx_stroke_thin(const GfxStroke &s, const Point *points, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    Point p = points[i];
    if (s.map != nullptr) s.map(&p);
    pen_to(i, p);
  }
}

void gfx_stroke_thin(const GfxStroke &s, const GfxPointF *points, int32_t count) {
  for (int32_t i = 0; i < count; i++) pen_to(i, device_point(s, points[i]));
}

void gfx_stroke_wide(const GfxStroke &s, const GfxPointF *p, int32_t n, bool closed, int join_type,
                     int cap) {
  if (n < 2) return;
  closed = closed && n > 2;
  Edges current = edges_of(p[0], p[1], s.width);
  Edges closing{};
  if (closed) {
    closing = edges_of(p[n - 2], p[0], s.width);
    join(s, join_type, &closing, &current);
  } else {
    cap_start(s, cap, p[0], p[1], &current);
  }
  for (int32_t i = 1; i < n; i++) {
    Edges next{};
    if (i + 1 < n) {
      next = edges_of(p[i], p[i + 1], s.width);
      join(s, join_type, &current, &next);
    } else if (closed) {
      current.left_end = closing.left_end;
      current.right_end = closing.right_end;
    } else {
      cap_end(s, cap, p[i - 1], p[i], &current);
    }
    fill_quad(s, current.left_start, current.left_end, current.right_end, current.right_start);
    current = next;
  }
}

void gfx_pen_dot(const GfxStroke &s, GfxPointF at) {
  Point p = device_point(s, at);
  const bool unmap =
      gfx_mapping_on != 0 && gfx_device_mapping != nullptr && zoom_inactive(current_port) != 0;
  // The dot has the pen's size in pixels: it is placed through the
  // mapping here and drawn unmapped.
  if (unmap) {
    gfx_map_point(gfx_device_mapping, &p);
    gfx_mapping_on = 0;
  }
  const int32_t top = p.v - s.half.v, left = p.h - s.half.h;
  dev_ops->oval(top, left, top + s.device_width.v, left + s.device_width.h, 1, 0);
  if (unmap) gfx_mapping_on = 1;
}

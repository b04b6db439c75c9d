// Solid pie slices of 3D pie charts: flat faces, the curved wall and the
// two caps, drawn in an order that with the back-face test paints one
// convex slice correctly without a depth buffer.
#include <algorithm>

#include "foundation/fixed_trig.h"
#include "foundation/hooks.h"
#include "graphics/device.h"
#include "graphics/gfx_project.h"
#include "graphics/path3d.h"

namespace {

// Angles are in tenths of a degree, so the 1800 tested below is a half turn.
constexpr int32_t kFullTurn = 3600;

// One slice being drawn: its rim in the base plane and how to draw it.
struct SliceDraw {
  const PieSlice3D *slice;
  const ColorPair *fill;
  const PenRecord *pen;  // in the edge shade; null: no outlines
  Point centre;
  int32_t bottom, top;
  bool full;  // a whole turn: no flat faces, no radial edges
  Point rim[PIE3D_RIM_MAX];
  int rim_count;
};

// Step in tenths of a degree between rim points: a larger radius gets finer steps, so that its
// chords stay short. A radius of 200 still takes 18 degrees, 201 takes 9.
int32_t angular_step(int32_t radius) {
  if (radius > 1000) return 60;
  return radius > 200 ? 90 : 180;
}

Point3 at_depth(Point p, int32_t depth) { return Point3{p.v, p.h, depth}; }

// Takes a 64-bit depth so that callers can add 1000 to an int32_t without overflow; the sum is
// clamped here.
Point3 turned_at(Point p, int64_t depth) {
  const Point3 in{p.v, p.h, gfx_clamp32(depth)};
  Point3 out;
  gfx_rotate_3d(&in, &out);
  return out;
}

void pen_to(const Point3 *turned, int (*step)(int32_t v, int32_t h)) {
  Point image;
  if (gfx_perspective(turned, &image)) step(image.v, image.h);
}

void edge(const Point3 &from, const Point3 &to) {
  pen_to(&from, dev_ops->move_pen);
  pen_to(&to, dev_ops->line_to);
}

// A flat face standing on the base-plane points p and q.
void draw_flat_face(const SliceDraw &s, Point p, Point q) {
  const Point3 pb = at_depth(p, s.bottom), qb = at_depth(q, s.bottom);
  // The facing test takes a point 1000 in depth from the bottom instead of the top corner, so that
  // equal bottom and top still leave it a plane to test.
  const Point3 qu = at_depth(q, gfx_clamp32(int64_t{s.bottom} + 1000));
  const int32_t shade = gfx_is_front_facing(&pb, &qb, &qu, 0, 1);
  if (shade == -1) return;
  gfx_begin_path();
  const Point3 corners[4] = {at_depth(p, s.top), at_depth(q, s.top), qb, pb};
  for (const Point3 &c : corners) gfx_path_add_point(&c);
  ColorPair shaded{};
  gfx_fill_path(color_scale_shade(s.fill, &shaded, shade), s.pen);
}

void draw_flat_faces(const SliceDraw &s) {
  const PieSlice3D &slice = *s.slice;
  const Point first = s.rim[0], last = s.rim[s.rim_count - 1];
  // The two faces of a half turn lie in one plane, so they are drawn as one from rim end to rim
  // end, which leaves no outline at the centre.
  if (slice.start_face && slice.end_face && slice.end_angle - slice.start_angle == 1800) {
    draw_flat_face(s, last, first);
    return;
  }
  // The faces go on round the slice where the wall ends: last rim point, centre, first rim point.
  // Swapping the two points of a face would reverse its facing test.
  if (slice.end_face) draw_flat_face(s, last, s.centre);
  if (slice.start_face) draw_flat_face(s, s.centre, first);
}

// The wall piece between rim points k - 1 and k, when it faces the eye.
void draw_wall_piece(const SliceDraw &s, int k, const Point3 &up) {
  const Point3 b0 = turned_at(s.rim[k - 1], s.bottom), t0 = turned_at(s.rim[k - 1], s.top);
  const Point3 b1 = turned_at(s.rim[k], s.bottom), t1 = turned_at(s.rim[k], s.top);
  const Point3 u1 = turned_at(s.rim[k], int64_t{s.bottom} + 1000);
  // This result decides only visibility; the shade itself comes from the piece's normal below.
  if (gfx_face_shade(&b0, &b1, &u1, 1, 1) == -1) return;
  const Point3 across = vec_cross(vec_direction(b0, b1), up);
  const int32_t shade =
      gfx_shading()->light_count ? gfx_light_shade(&across) : gfx_shading()->ambient;
  ColorPair shaded{};
  if (color_scale_shade(s.fill, &shaded, shade) != nullptr) {
    dev_ops->set_fill(shaded.color, shaded.second);
    dev_ops->begin_polygon();
    pen_to(&t0, dev_ops->move_pen);
    for (const Point3 *p : {&t1, &b1, &b0, &t0}) pen_to(p, dev_ops->line_to);
    dev_ops->polygon(1, 0);
  }
  if (s.pen == nullptr) return;
  // Each piece draws only its rim edges, since lines at the joints would show the wall's facets.
  // Upright edges come at the first and last piece alone, where a flat face meets the wall.
  edge(t0, t1);
  edge(b1, b0);
  if (s.full) return;
  if (k == 1 && s.slice->start_face) edge(b0, t0);
  if (k == s.rim_count - 1 && s.slice->end_face) edge(t1, b1);
}

void draw_wall(const SliceDraw &s) {
  // The depth axis as the projection turns it, offsets left out.
  Point3 up = turned_at(Point{0, 0}, 1000);
  up.h = gfx_clamp32(int64_t{up.h} + gfx_projection()->offset_h);
  up.v = gfx_clamp32(int64_t{up.v} + gfx_projection()->offset_v);
  up = vec_normalize(up);
  for (int k = 1; k < s.rim_count; k++) draw_wall_piece(s, k, up);
}

void draw_cap(const SliceDraw &s, int32_t depth, int32_t shade) {
  if (shade == -1) return;
  const Point3 centre = at_depth(s.centre, depth);
  gfx_begin_path();
  // A whole turn leaves the centre out, since the path would otherwise run in to the centre and
  // back.
  if (!s.full) gfx_path_add_point(&centre);
  for (int k = 0; k < s.rim_count; k++) {
    const Point3 p = at_depth(s.rim[k], depth);
    gfx_path_add_point(&p);
  }
  ColorPair shaded{};
  // Filled without a pen: the outline follows by hand, so that a radial edge can be left out where
  // the slice has no flat face.
  gfx_fill_path(color_scale_shade(s.fill, &shaded, shade), nullptr);
  if (s.pen == nullptr) return;
  for (int k = 0; k < s.rim_count; k++) {
    const Point3 p = at_depth(s.rim[k], depth);
    (k == 0 ? gfx_move_to : gfx_line_to)(&p);
  }
  if (s.full) return;
  const Point3 first = at_depth(s.rim[0], depth), last = at_depth(s.rim[s.rim_count - 1], depth);
  if (s.slice->start_face) {
    gfx_move_to(&centre);
    gfx_line_to(&first);
  }
  if (s.slice->end_face) {
    gfx_move_to(&last);
    gfx_line_to(&centre);
  }
}

void draw_caps(const SliceDraw &s) {
  // The two caps list the same base-plane positions in opposite order, which makes them face
  // opposite ways.
  const Point3 bottom[3] = {{0, 1000, s.bottom}, {0, 0, s.bottom}, {1000, 0, s.bottom}};
  draw_cap(s, s.bottom, gfx_is_front_facing(&bottom[0], &bottom[1], &bottom[2], 4, 1));
  const Point3 top[3] = {{1000, 0, s.top}, {0, 0, s.top}, {0, 1000, s.top}};
  draw_cap(s, s.top, gfx_is_front_facing(&top[0], &top[1], &top[2], 1, 1));
}

}  // namespace

int gfx_pie_rim_angles(int32_t radius, int32_t start, int32_t end, int32_t angles[PIE3D_RIM_MAX]) {
  if (start > end) return 0;
  end = static_cast<int32_t>(std::min(int64_t{end}, int64_t{start} + kFullTurn));
  const int32_t step = angular_step(radius);
  int count = 0;
  int32_t a = start;
  while (count < PIE3D_RIM_MAX) {
    a = std::min(a, end);
    angles[count++] = a;
    if (a == end) break;
    // After the exact start, angles fall on multiples of the step and the last is cut to the end:
    // radius 300 from 100 to 400 gives 100, 180, 270, 360, 400.
    if (count == 1) a = a / step * step;
    a += step;
  }
  return count;
}

int gfx_draw_3d_pie_slice(const PieSlice3D *slice, const ColorPair *fill, const PenRecord *pen,
                          int32_t centre_v, int32_t centre_h, int32_t bottom, int32_t top) {
  if (foundation_hooks.interrupt_pending()) return 1;
  int32_t angles[PIE3D_RIM_MAX];
  SliceDraw s{slice, fill, nullptr, {centre_v, centre_h}, bottom, top, false, {}, 0};
  s.rim_count = gfx_pie_rim_angles(slice->radius, slice->start_angle, slice->end_angle, angles);
  if (s.rim_count == 0) return 1;
  // Taken from the limited angles, so a sweep of more than 3600 also counts as whole.
  s.full = angles[s.rim_count - 1] - angles[0] == kFullTurn;
  for (int k = 0; k < s.rim_count; k++) {
    // Sine and cosine carry 16 fraction bits: 32768 with radius 100 gives 50. The product needs 64
    // bits before the shift.
    s.rim[k].v = gfx_clamp32(centre_v + ((int64_t{fixed_sin(angles[k])} * slice->radius) >> 16));
    s.rim[k].h = gfx_clamp32(centre_h + ((int64_t{fixed_cos(angles[k])} * slice->radius) >> 16));
  }
  PenRecord shaded_pen{};
  s.pen = gfx_shade_fill(pen, &shaded_pen);
  if (s.pen != nullptr) {
    dev_ops->set_pen(s.pen->colors.color, s.pen->colors.second, s.pen->width);
  }
  if (!s.full) draw_flat_faces(s);
  draw_wall(s);
  draw_caps(s);
  return 1;
}

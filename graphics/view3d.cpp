// The projection of 3D world points: turning, perspective and fitting the
// projected box into the viewport.
#include "graphics/view3d.h"

#include <cmath>

#include "foundation/fixed_trig.h"
#include "graphics/gfx_state.h"
#include "graphics/port.h"

namespace {

// Until a view is set a point is seen from the front: h and v stay, the
// depth is dropped.
Projection3D projection = {65536, 0, 0, 0, 65536, 0, 0, 65536, 0, 0, 0, 0, 0.0, 0};

// Multiplies two 16.16 numbers, truncating toward zero: 32768 * 32768 / 65536 = 16384. The double
// holds products such as 65536 * 65536 that overflow 32 bits.
int32_t product_ratio(int32_t x, int32_t y) {
  return static_cast<int32_t>(std::trunc(static_cast<double>(x) * y / 65536.0));
}

void set_coefficients(const View3D *view) {
  const int32_t turn = view->rotation * 10;
  // Elevation 0 becomes 270 degrees, with cosine 0 and sine -1. With rotation 0 that makes g 65536
  // and f -65536, so the input depth becomes the image's v and the input v becomes negative depth.
  // At elevation 90 v stays v.
  const int32_t tilt = view->elevation * 10 + 2700;
  const int32_t c1 = fixed_cos(turn), s1 = fixed_sin(turn);
  const int32_t c2 = fixed_cos(tilt), s2 = fixed_sin(tilt);
  projection.a = c1;
  projection.d = -s1;
  projection.b = product_ratio(s1, c2);
  projection.e = product_ratio(c1, c2);
  projection.g = -s2;
  projection.c = product_ratio(s1, s2);
  projection.f = product_ratio(c1, s2);
  projection.h = c2;
}

// Bits 0, 1 and 2 of k add the extent in v, h and depth, so k = 5 is the corner moved in v and
// depth. The bounds depend on the projection in force, so the coefficients must be set first.
void box_bounds(const Point3 *origin, const Point3 *extent, Point3 *min, Point3 *max) {
  Point3 corners[8];
  for (int k = 0; k < 8; k++) {
    corners[k].v = gfx_clamp32(int64_t{origin->v} + ((k & 1) ? extent->v : 0));
    corners[k].h = gfx_clamp32(int64_t{origin->h} + ((k & 2) ? extent->h : 0));
    corners[k].depth = gfx_clamp32(int64_t{origin->depth} + ((k & 4) ? extent->depth : 0));
  }
  gfx_3d_box_bounds(corners, min, max);
}

// Between 100 and 300, 50 percent gives 200.
int32_t percent_between(int32_t low, int32_t high, int32_t percent) {
  return gfx_clamp32(low + (int64_t{high} - low) * percent / 100);
}

// The size at which 3D text is drawn for the mapping just set.
void set_text_scale() {
  projection.text_scale = 0;
  const GraphicsMapping *m = gfx_local_mapping;
  // Leaves the text scale at 0, which also makes the size computed by gfx_set_font_scaled 0.
  if (m == nullptr || current_port == nullptr || m->viewport_width == 0) return;
  // With a reference scale taken by gfx_update_3d_scale from this same mapping, the other factors
  // cancel and leave 1440.
  const double scale = static_cast<double>(m->world_width) * current_port->zoomed_resolution_x *
                           projection.reference_scale / m->viewport_width +
                       0.5;
  // The clamp keeps the double within what the integer cast can represent.
  projection.text_scale = gfx_clamp32(static_cast<int64_t>(std::clamp(scale, -2e9, 2e9)));
}

}  // namespace

const Projection3D *gfx_projection() { return &projection; }

void gfx_set_3d_view(const Point3 *origin, const Point3 *extent, const View3D *view,
                     int16_t keep_aspect) {
  set_coefficients(view);
  gfx_set_shading(nullptr);
  // Perspective and offsets are cleared so that the first bounds are those of the parallel image,
  // from which the eye is placed.
  projection.perspective = 0;
  projection.offset_h = projection.offset_v = 0;
  Point3 min, max;
  box_bounds(origin, extent, &min, &max);
  // A box without depth would put the eye exactly on its nearest plane, so it stays parallel.
  if (view->eye_distance < VIEW3D_PARALLEL && min.depth != max.depth) {
    projection.perspective = 1;
    projection.offset_h = percent_between(min.h, max.h, view->eye_h_percent);
    projection.offset_v = percent_between(min.v, max.v, view->eye_v_percent);
    // Greater turned depth is nearer the eye. Depths -1000 to 1000 at 300 percent put the eye at
    // 1000 + 2000 * 3 = 7000.
    projection.eye_distance =
        gfx_clamp32(max.depth + (int64_t{max.depth} - min.depth) * view->eye_distance / 100);
    // Measured again, because the offsets and the division have changed the image that must fit
    // the viewport.
    box_bounds(origin, extent, &min, &max);
  }
  gfx_set_mapping(min.v, min.h, max.v, max.h, keep_aspect);
  // Follows gfx_set_mapping because it reads the local mapping.
  set_text_scale();
}

void gfx_update_3d_scale() {
  const GraphicsMapping *m = gfx_local_mapping;
  if (m == nullptr || current_port == nullptr || current_port->zoomed_resolution_x == 0) return;
  const double world_inches = m->world_width / 1440.0;
  if (world_inches == 0) return;
  // Viewport inches over world inches: 960 pixels at 96 per inch and a world of 14400 are both 10
  // inches, giving 1.0.
  projection.reference_scale =
      (static_cast<double>(m->viewport_width) / current_port->zoomed_resolution_x) / world_inches;
}

void gfx_rotate_3d(const Point3 *in, Point3 *out) {
  // Copying the coordinates first is what lets in and out be the same point.
  const int64_t h = in->h, v = in->v, z = in->depth;
  const Projection3D &p = projection;
  const int64_t turned_h = ((h * p.a + v * p.d) >> 16) - p.offset_h;
  const int64_t turned_v = ((h * p.b + v * p.e + z * p.g) >> 16) - p.offset_v;
  const int64_t turned_z = (h * p.c + v * p.f + z * p.h) >> 16;
  out->h = gfx_clamp32(turned_h);
  out->v = gfx_clamp32(turned_v);
  out->depth = gfx_clamp32(turned_z);
}

int gfx_perspective(const Point3 *turned, Point *out) {
  if (projection.perspective == 0) {
    out->v = turned->v;
    out->h = turned->h;
    return 1;
  }
  const int64_t d = projection.eye_distance;
  const int64_t gap = d - turned->depth;
  // Also keeps the divisor below positive. With the eye at 7000 and h 600, depth 1000 gives 600 *
  // 7000 / 6000 = 700 and depth -1000 gives 525.
  if (gap <= 0) return 0;
  out->h = gfx_clamp32(d * turned->h / gap);
  out->v = gfx_clamp32(d * turned->v / gap);
  return 1;
}

int gfx_project_3d(const Point3 *in, Point *out) {
  Point3 turned;
  gfx_rotate_3d(in, &turned);
  return gfx_perspective(&turned, out);
}

int gfx_project_point(Point3 *point) {
  Point image;
  if (!gfx_project_3d(point, &image)) return 0;
  point->v = image.v;
  point->h = image.h;
  return 1;
}

int gfx_map_point_3d(Point3 *point) {
  if (!gfx_project_point(point)) return 0;
  if (gfx_mapping_on && gfx_local_mapping != nullptr) {
    point->h = gfx_map_x(gfx_local_mapping, point->h);
    point->v = gfx_map_y(gfx_local_mapping, point->v);
  }
  return 1;
}

void gfx_3d_box_bounds(const Point3 corners[8], Point3 *min, Point3 *max) {
  for (int k = 0; k < 8; k++) {
    Point3 turned;
    gfx_rotate_3d(&corners[k], &turned);
    Point image{turned.v, turned.h};
    // A corner at the eye has no image: its turned place stands in.
    gfx_perspective(&turned, &image);
    const Point3 p{image.v, image.h, turned.depth};
    // The first corner seeds both bounds, so the callers need not initialise them.
    if (k == 0) *min = *max = p;
    min->v = std::min(min->v, p.v);
    min->h = std::min(min->h, p.h);
    min->depth = std::min(min->depth, p.depth);
    max->v = std::max(max->v, p.v);
    max->h = std::max(max->h, p.h);
    max->depth = std::max(max->depth, p.depth);
  }
}

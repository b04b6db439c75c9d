// The path of a 3D face: turned points in a built-in array or a heap block
// that grows with the path, drawn as one projected polygon.
#include "graphics/path3d.h"

#include <algorithm>
#include <cstring>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/device.h"

namespace {

struct Path3D {
  int16_t recording;
  Point3 *points;  // built_in or a heap block
  int32_t count, capacity;
};

Point3 built_in[PATH3D_BUILT_IN];
Path3D path = {0, built_in, 0, 0};

void free_block() {
  if (path.points != built_in) mem_free_and_null(&path.points);
  path.points = built_in;
}

// The room after `capacity`: 64 points more up to 1,024, then twice as
// much (long paths copy linearly, not quadratically); 0 at the limit.
int32_t next_capacity(int32_t capacity) {
  if (capacity >= PATH3D_POINT_LIMIT) return 0;
  if (capacity < PATH3D_LINEAR_GROWTH_END) return capacity + PATH3D_BUILT_IN;
  return std::min(capacity * 2, PATH3D_POINT_LIMIT);
}

// Makes room for one more point; on failure the path is emptied.
bool grow() {
  if (path.capacity == 0) {
    free_block();
    path.capacity = PATH3D_BUILT_IN;
    return true;
  }
  const int32_t capacity = next_capacity(path.capacity);
  Point3 *block = nullptr;
  if (capacity == 0) {
    mem_report_out_of_memory();
  } else {
    block = static_cast<Point3 *>(mem_alloc_raw(sizeof(Point3) * static_cast<size_t>(capacity)));
  }
  if (block == nullptr) {
    free_block();
    path.count = path.capacity = 0;
    return false;
  }
  std::memcpy(block, path.points, sizeof(Point3) * static_cast<size_t>(path.count));
  free_block();
  path.points = block;
  path.capacity = capacity;
  return true;
}

// Whether every point has an image (none lies at or behind the eye).
bool all_seen() {
  Point image;
  for (int32_t k = 0; k < path.count; k++) {
    if (!gfx_perspective(&path.points[k], &image)) return false;
  }
  return true;
}

void pen_to(const Point3 *point, int (*step)(int32_t v, int32_t h)) {
  Point image;
  gfx_perspective(point, &image);
  step(image.v, image.h);
}

void draw_polygon(int16_t fill, int16_t frame) {
  dev_ops->begin_polygon();
  pen_to(&path.points[0], dev_ops->move_pen);
  for (int32_t k = 1; k < path.count; k++) pen_to(&path.points[k], dev_ops->line_to);
  pen_to(&path.points[0], dev_ops->line_to);
  dev_ops->end_polygon();
  if (fill || frame) dev_ops->polygon(fill, frame);
}

void reset_path() {
  gfx_begin_path();
  gfx_stop_path();
}

}  // namespace

void gfx_begin_path() {
  path.recording = 1;
  path.count = path.capacity = 0;
  free_block();
}

void gfx_stop_path() { path.recording = 0; }

int gfx_path_recording() { return path.recording; }

const Point3 *gfx_path_points() { return path.points; }
int32_t gfx_path_count() { return path.count; }
int32_t gfx_path_capacity() { return path.capacity; }

int gfx_path_add_point(const Point3 *point) {
  if (path.count == path.capacity && !grow()) return 0;
  gfx_rotate_3d(point, &path.points[path.count++]);
  return 1;
}

int gfx_fill_path(const ColorPair *fill, const PenRecord *pen) {
  if (path.count == 0) return 1;
  if (fill != nullptr) dev_ops->set_fill(fill->color, fill->second);
  if (pen != nullptr) dev_ops->set_pen(pen->colors.color, pen->colors.second, pen->width);
  if (all_seen()) draw_polygon(fill != nullptr, pen != nullptr);
  reset_path();
  return 1;
}

int32_t gfx_path_shade(int index, int reverse, int back_face) {
  if (path.count == 0) return -1;
  // A path of fewer than three points repeats its last one: it has no
  // area and takes the ambient shade.
  const Point3 *p[3];
  for (int32_t k = 0; k < 3; k++) p[k] = &path.points[std::min(k, path.count - 1)];
  if (reverse) std::swap(p[0], p[2]);
  return gfx_face_shade(p[0], p[1], p[2], index, back_face);
}

int gfx_end_path(const ColorPair *fill, const PenRecord *pen, int index, int reverse,
                 int back_face) {
  const int32_t shade = gfx_path_shade(index, reverse, back_face);
  if (shade == -1) {
    reset_path();
    return 1;
  }
  ColorPair shaded_fill{};
  PenRecord shaded_pen{};
  return gfx_fill_path(color_scale_shade(fill, &shaded_fill, shade),
                       gfx_shade_fill(pen, &shaded_pen));
}

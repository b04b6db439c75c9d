// The polyline buffer and the drawing of a recorded polyline: the fill of
// the closed shape, then the outline thin, wide or dashed.
#include "graphics/gfx_polyline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/gfx_state.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "graphics/zoom.h"

int16_t gfx_polyline_recording;

namespace {

// Long lines would copy quadratically in steps of 64: past 1,024 points
// the buffer doubles. Past the limit a point fails as a failed growth
// would, so that no size wraps.
constexpr int32_t kGrowStep = 64;
constexpr int32_t kLinearLimit = 1024;
constexpr int32_t kMaxPoints = int32_t{1} << 24;

struct PolylineBuffer {
  Point *points;
  int32_t count, capacity;
  int16_t force_miter;
};

PolylineBuffer buffer;

void buffer_free() {
  mem_free_and_null(&buffer.points);
  buffer.count = buffer.capacity = 0;
}

int32_t next_capacity(int32_t capacity) {
  if (capacity < kLinearLimit) return capacity + kGrowStep;
  return capacity <= kMaxPoints / 2 ? capacity * 2 : kMaxPoints;
}

bool buffer_grow() {
  const int32_t capacity = next_capacity(buffer.capacity);
  if (capacity <= buffer.capacity) return false;
  auto *grown = static_cast<Point *>(mem_alloc_zero_quiet(sizeof(Point) * size_t(capacity)));
  if (grown == nullptr) return false;
  if (buffer.count > 0) std::memcpy(grown, buffer.points, sizeof(Point) * size_t(buffer.count));
  mem_free_and_null(&buffer.points);
  buffer.points = grown;
  buffer.capacity = capacity;
  return true;
}

// The pen's size in pixels and in the units of the points, and its
// thickness class (0 at most a pixel, 2 above three, else 1). Lengths
// under the graphics mapping go through the device mapping, which leads
// to port pixels also inside nested viewports.
struct PenSize {
  double width;
  Point device;
  int thickness_class;
};

int thickness_class(Point width) {
  if (width.v <= 1 && width.h <= 1) return 0;
  return width.v > 3 || width.h > 3 ? 2 : 1;
}

Point mapped_width(int32_t w) {
  return Point{gfx_scale_len_y(gfx_device_mapping, w), gfx_scale_len_x(gfx_device_mapping, w)};
}

PenSize pen_size(int32_t w, GfxPointMap map_size) {
  const Port *port = current_port;
  const bool mapped = gfx_mapping_on != 0 && gfx_device_mapping != nullptr;
  PenSize size{double(w), Point{w, w}, 0};
  if (map_size != nullptr) {
    map_size(&size.device);
  } else if (!mapped) {
    if (port != nullptr)
      size.device = Point{twips_to_pixels(port->zoomed_resolution_y, w),
                          twips_to_pixels(port->zoomed_resolution_x, w)};
    size.width = size.device.h;
  } else if (zoom_inactive(port)) {
    size.device = mapped_width(w);
  }
  size.thickness_class = thickness_class(mapped ? mapped_width(w) : size.device);
  return size;
}

GfxPointF to_double(Point p) { return GfxPointF{double(p.h), double(p.v)}; }

// Fill of the closed shape: filled only, its outline left to the pen.
void fill_shape(const ColorSpec *fill, const GfxStroke &s) {
  dev_ops->set_fill(fill[0], fill[1]);
  dev_ops->begin_polygon();
  gfx_stroke_thin(s, buffer.points, buffer.count);
  dev_ops->polygon(1, 0);
}

void set_pen(const GfxPen &pen) { dev_ops->set_pen(pen.color, pen.second, pen.width); }

// The outline as the device draws lines; closing back to the first point
// when `close_back`.
void outline_thin(const GfxPen &pen, const GfxStroke &s, bool close_back) {
  set_pen(pen);
  gfx_stroke_thin(s, buffer.points, buffer.count);
  if (!close_back) return;
  Point first = buffer.points[0];
  if (s.map != nullptr) s.map(&first);
  dev_ops->line_to(first.v, first.h);
}

void outline(const GfxPen &pen, int16_t close, GfxPointMap map, GfxPointMap map_size) {
  const Point first = buffer.points[0], last = buffer.points[buffer.count - 1];
  const bool ends_meet = first.v == last.v && first.h == last.h;
  const bool close_back = !ends_meet && close != 0;
  int dash = pen.second.flag & LINE_STYLE_DASH_MASK;
  GfxStroke s{double(pen.width), Point{pen.width, pen.width}, Point{}, map, buffer.force_miter};
  PenSize size{};
  if (dash != LINE_DASH_SOLID) {
    size = pen_size(pen.width, map_size);
    s.width = size.width;
    s.device_width = size.device;
    s.half = Point{size.device.v / 2, size.device.h / 2};
  }
  const int32_t n = buffer.count + (close_back ? 1 : 0);
  GfxPointF *points = nullptr;
  if (dash != LINE_DASH_SOLID && (dash != LINE_DASH_WIDE || size.thickness_class == 2))
    points = static_cast<GfxPointF *>(mem_alloc_zero_quiet(sizeof(GfxPointF) * size_t(n)));
  if (points == nullptr) {
    outline_thin(pen, s, close_back);
    return;
  }
  for (int32_t i = 0; i < buffer.count; i++) points[i] = to_double(buffer.points[i]);
  if (close_back) points[n - 1] = points[0];
  const int join = (pen.second.flag >> LINE_STYLE_JOIN_SHIFT) & 3;
  const int cap = (pen.second.flag >> LINE_STYLE_CAP_SHIFT) & 3;
  dev_ops->set_fill(pen.color, pen.second);  // wide lines are filled shapes
  set_pen(pen);
  if (dash == LINE_DASH_WIDE)
    gfx_stroke_wide(s, points, n, ends_meet || close != 0, join, cap);
  else
    gfx_stroke_dashed(s, points, n, std::min<int>(dash, LINE_DASH_LAST), join,
                      size.thickness_class);
  mem_free_and_null(&points);
}

}  // namespace

void gfx_begin_polyline() {
  buffer.count = 0;
  gfx_polyline_recording = 1;
}

void gfx_stop_polyline() { gfx_polyline_recording = 0; }

int gfx_polyline_add_point(int32_t v, int32_t h) {
  if (buffer.count > 0) {
    const Point &last = buffer.points[buffer.count - 1];
    if (last.v == v && last.h == h) return 1;
  }
  if (buffer.count == buffer.capacity && !buffer_grow()) {
    buffer_free();
    return 0;
  }
  buffer.points[buffer.count++] = Point{v, h};
  return 1;
}

int32_t gfx_polyline_count() { return buffer.count; }
int32_t gfx_polyline_capacity() { return buffer.capacity; }

void gfx_set_force_miter(int16_t flag) { buffer.force_miter = flag; }

void gfx_draw_polyline(const ColorSpec *fill, const GfxPen *pen, int16_t close, GfxPointMap map,
                       GfxPointMap map_size) {
  gfx_polyline_recording = 0;
  if (buffer.count >= 2 && dev_ops != nullptr) {
    const GfxStroke plain{0, Point{}, Point{}, map, buffer.force_miter};
    if (close != 0 && fill != nullptr && fill[0].flag != PATTERN_NONE) fill_shape(fill, plain);
    if (pen != nullptr && pen->color.flag != PATTERN_NONE && pen->width > 0)
      outline(*pen, close, map, map_size);
  }
  buffer_free();
}

int32_t gfx_round_coord(double value) {
  if (!std::isfinite(value)) return 0;
  const double r = value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5);
  return static_cast<int32_t>(std::clamp(r, double(INT32_MIN), double(INT32_MAX)));
}

#include "graphics/marker.h"

#include <algorithm>

#include "foundation/fixed_trig.h"
#include "graphics/device.h"
#include "graphics/gfx_state.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "graphics/zoom.h"

namespace {

// The shapes a marker is made of, in drawing order.
enum : uint8_t {
  SHAPE_X = 1 << 0,
  SHAPE_CORNER_X = 1 << 1,
  SHAPE_PLUS = 1 << 2,
  SHAPE_CIRCLE = 1 << 3,
  SHAPE_SQUARE = 1 << 4,
  SHAPE_TRIANGLE_UP = 1 << 5,
  SHAPE_TRIANGLE_DOWN = 1 << 6,
  SHAPE_DIAMOND = 1 << 7,
};

constexpr uint8_t kKindShapes[MARKER_KIND_COUNT + 1] = {
    0,
    SHAPE_X,
    SHAPE_PLUS,
    SHAPE_CIRCLE,
    SHAPE_SQUARE,
    SHAPE_TRIANGLE_UP,
    SHAPE_TRIANGLE_DOWN,
    SHAPE_DIAMOND,
    SHAPE_TRIANGLE_UP | SHAPE_TRIANGLE_DOWN,
    SHAPE_X | SHAPE_PLUS,
    SHAPE_X | SHAPE_CIRCLE,
    SHAPE_PLUS | SHAPE_CIRCLE,
    SHAPE_CORNER_X | SHAPE_SQUARE,
    SHAPE_PLUS | SHAPE_SQUARE,
    SHAPE_X | SHAPE_DIAMOND,
    SHAPE_PLUS | SHAPE_DIAMOND,
};

// Device extents of a marker: half the pen (g across, f down) and the
// reach of the strokes from the centre inside it (x across, y down).
struct MarkerExtent {
  int64_t g, f, x, y;
};

MarkerExtent device_extent(int32_t pen_width, int32_t size) {
  const Point dpi = unit_resolution(UNIT_PORT);
  MarkerExtent e;
  e.g = (twips_to_pixels(dpi.h, pen_width) + 1) / 2;
  e.f = (twips_to_pixels(dpi.v, pen_width) + 1) / 2;
  e.x = twips_to_pixels(dpi.h, size) / 2 - e.g;
  e.y = twips_to_pixels(dpi.v, size) / 2 - e.f;
  return e;
}

// Mapped by a zoom mapping the sizes are already in the port's units.
MarkerExtent mapped_extent(int32_t pen_width, int32_t size) {
  const int64_t half_pen = (int64_t{pen_width} + 1) / 2;
  const int64_t reach = size / 2 - half_pen;
  return MarkerExtent{half_pen, half_pen, reach, reach};
}

// Strokes relative to the centre.
struct Stroker {
  int64_t v, h;
  void move(int64_t dv, int64_t dh) const {
    dev_ops->move_pen(static_cast<int32_t>(v + dv), static_cast<int32_t>(h + dh));
  }
  void line(int64_t dv, int64_t dh) const {
    dev_ops->line_to(static_cast<int32_t>(v + dv), static_cast<int32_t>(h + dh));
  }
  void segment(int64_t v1, int64_t h1, int64_t v2, int64_t h2) const {
    move(v1, h1);
    line(v2, h2);
  }
  // The rectangle that frames a circle or square marker, pen included.
  void frame(const MarkerExtent &e, bool oval) const {
    const auto top = static_cast<int32_t>(v - (e.y + e.f));
    const auto left = static_cast<int32_t>(h - (e.x + e.g));
    const auto bottom = static_cast<int32_t>(v + (e.y + e.f));
    const auto right = static_cast<int32_t>(h + (e.x + e.g));
    if (oval) {
      dev_ops->oval(top, left, bottom, right, 0, 1);
    } else {
      dev_ops->rect(top, left, bottom, right, 0, 1);
    }
  }
};

void draw_cross(const Stroker &s, int64_t x, int64_t y) {
  s.segment(-y, -x, y, x);
  s.segment(y, -x, -y, x);
}

// A triangle pointing up (dir -1) or down (dir 1), its centre of gravity
// on the marker's centre.
void draw_triangle(const Stroker &s, const MarkerExtent &e, int dir) {
  const int64_t x = e.x * 8 / 10, y = e.y * 8 / 10;
  const int64_t b = y * 65536 / fixed_sin(600);
  s.move(dir * b, 0);
  s.line(-dir * b / 2, -x);
  s.line(-dir * b / 2, x);
  s.line(dir * b, 0);
}

void draw_shapes(const Stroker &s, const MarkerExtent &e, uint8_t shapes) {
  if (shapes & SHAPE_X) {
    const int64_t s45 = fixed_sin(450);
    draw_cross(s, (e.x * s45 + 32768) >> 16, (e.y * s45 + 32768) >> 16);
  }
  if (shapes & SHAPE_CORNER_X) draw_cross(s, e.x, e.y);
  if (shapes & SHAPE_PLUS) {
    s.segment(0, -e.x, 0, e.x);
    s.segment(-e.y, 0, e.y, 0);
  }
  if (shapes & SHAPE_CIRCLE) s.frame(e, true);
  if (shapes & SHAPE_SQUARE) s.frame(e, false);
  if (shapes & SHAPE_TRIANGLE_UP) draw_triangle(s, e, -1);
  if (shapes & SHAPE_TRIANGLE_DOWN) draw_triangle(s, e, 1);
  if (shapes & SHAPE_DIAMOND) {
    s.move(-e.y, 0);
    s.line(0, e.x);
    s.line(e.y, 0);
    s.line(0, -e.x);
    s.line(-e.y, 0);
  }
}

}  // namespace

int draw_marker(uint32_t color_kind, int32_t pen_width, int32_t size, int32_t v, int32_t h) {
  const MarkerSpec marker{v, h, color_kind, pen_width, size};
  return draw_marker_spec(&marker);
}

int draw_marker_spec(const MarkerSpec *marker) {
  const unsigned kind = marker->color_kind >> MARKER_KIND_SHIFT;
  if (kind == 0) return 0;
  unsigned k = (kind - 1) % MARKER_KIND_COUNT + 1;
  Point centre{marker->v, marker->h};
  MarkerExtent extent;
  bool mapping_paused = false;
  if (gfx_mapping_on != 0 && zoom_depth(current_port) > 0) {
    extent = mapped_extent(marker->pen_width, marker->size);
    // The mapped vertical axis points up: up and down trade places.
    if (k == 5 || k == 6) k = 11 - k;
  } else {
    if (gfx_mapping_on != 0 && gfx_device_mapping != nullptr) {
      gfx_map_point(gfx_device_mapping, &centre);
      gfx_mapping_on = 0;
      mapping_paused = true;
    }
    extent = device_extent(marker->pen_width, marker->size);
  }
  // A pen wider than the marker leaves no room: the strokes collapse onto
  // the centre rather than turn inside out.
  extent.x = std::max<int64_t>(extent.x, 0);
  extent.y = std::max<int64_t>(extent.y, 0);
  const Port *port = current_port;
  const ColorSpec saved_color = port != nullptr ? port->pen_color : COLOR_BLACK;
  const ColorSpec saved_background = port != nullptr ? port->pen_background : COLOR_WHITE;
  const int32_t saved_width = port != nullptr ? port->pen_width_twips : 0;
  dev_ops->set_pen(color_spec(marker->color_kind & 0xffffff, PATTERN_SOLID), COLOR_WHITE,
                   marker->pen_width);
  draw_shapes(Stroker{centre.v, centre.h}, extent, kKindShapes[k]);
  if (port != nullptr) dev_ops->set_pen(saved_color, saved_background, saved_width);
  if (mapping_paused) gfx_mapping_on = 1;
  return 1;
}

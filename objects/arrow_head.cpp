/*
 * Draws an arrowhead, alone or at the end of a line, from a fixed outline that is scaled, turned
 * to the line's direction and moved to the tip. The port supplies the pen and fill. Both entry
 * points copy these first, draw with mitred joins forced on, then switch the forcing off and set
 * the paint back through the device. The line is drawn before its head, and its paint is restored
 * in between because the head reads the port afresh.
 */
#include "objects/arrow_head.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "graphics/device.h"
#include "graphics/gfx_polyline.h"
#include "graphics/port.h"
#include "graphics/units.h"

namespace {

// The head's outline in 1/315 of its size, (along, across) with the tip
// at the origin and "along" pointing forward: the notch, a barb, a bend,
// the tip, a bend, a barb, and the notch again.
struct ShapePoint {
  int along, across;
};
constexpr ShapePoint kHead[] = {{-225, 0},  {-315, -90}, {-180, -45}, {0, 0},
                                {-180, 45}, {-315, 90},  {-225, 0}};
constexpr int kBendA = 2, kBendB = 4;
constexpr double kShapeUnits = 315;

// Whole twips, truncated and kept within 32 bits.
int32_t to_twips(double value) {
  // Converting a double outside the 32-bit range to an integer is undefined in C++, so non-finite
  // values become 0 and the rest are clamped before the cast.
  if (!std::isfinite(value)) return 0;
  return static_cast<int32_t>(std::clamp(std::trunc(value), double(INT32_MIN), double(INT32_MAX)));
}

// The sum is formed in 64 bits, so a tip near the edge of the coordinate range stops at the limit
// instead of wrapping to the other side.
int32_t add_saturated(int32_t a, int32_t b) {
  return static_cast<int32_t>(std::clamp(int64_t{a} + b, int64_t{INT32_MIN}, int64_t{INT32_MAX}));
}

// The port's pen and fill, to set back after drawing.
struct PortPaint {
  ColorSpec pen[2];
  int32_t pen_width;
  ColorSpec fill[2];
};

PortPaint port_paint(const Port &port) {
  return PortPaint{{port.pen_color, port.pen_background},
                   port.pen_width_twips,
                   {port.fill_color, port.fill_background}};
}

// Calls through dev_ops without a test, so callers must have checked it first.
void restore_paint(const PortPaint &paint) {
  dev_ops->set_fill(paint.fill[0], paint.fill[1]);
  dev_ops->set_pen(paint.pen[0], paint.pen[1], paint.pen_width);
}

}  // namespace

void draw_arrow_head(int32_t size, int32_t va, int32_t ha, int32_t vb, int32_t hb) {
  const Port *port = current_port;
  const double dv = double(vb) - va, dh = double(hb) - ha;
  const double d = std::hypot(dv, dh);
  // Coinciding points give no direction and would divide by zero below. Leaving here also comes
  // before any polyline has been begun.
  if (d == 0 || port == nullptr || dev_ops == nullptr) return;
  // Direction and scale in one: for size 315 and a line running right, cos is 1 and sin 0, so the
  // notch (-225, 0) lands 225 twips left of the tip.
  const double cos = dh / d * size / kShapeUnits, sin = dv / d * size / kShapeUnits;
  Point twips[std::size(kHead)];
  gfx_begin_polyline();
  for (size_t i = 0; i < std::size(kHead); i++) {
    const double a = kHead[i].along, c = kHead[i].across;
    twips[i] = Point{to_twips(a * sin + c * cos), to_twips(a * cos - c * sin)};
    gfx_polyline_add_point(
        add_saturated(vb, twips_to_pixels(port->zoomed_resolution_y, twips[i].v)),
        add_saturated(hb, twips_to_pixels(port->zoomed_resolution_x, twips[i].h)));
  }
  const PortPaint saved = port_paint(*port);
  GfxPen pen{saved.pen[0], saved.pen[1], saved.pen_width};
  // Only the cap bits of the port's line style survive; dash and join are replaced.
  pen.second.flag =
      line_style_byte(LINE_DASH_WIDE, LINE_JOIN_MITER, pen.second.flag >> LINE_STYLE_CAP_SHIFT);
  // The gap between the two bends, measured in twips because the pen width is in twips too. Size
  // 315 gives 90, so a wider pen is cut to 90; a head small enough to give 0 gets no outline at
  // all.
  const double bends = std::hypot(double(twips[kBendA].v) - twips[kBendB].v,
                                  double(twips[kBendA].h) - twips[kBendB].h);
  if (pen.width > bends) pen.width = to_twips(bends);
  gfx_set_force_miter(1);
  gfx_draw_polyline(saved.fill[0].flag != PATTERN_NONE ? saved.fill : nullptr,
                    pen.color.flag != PATTERN_NONE && pen.width > 0 ? &pen : nullptr, 1, nullptr,
                    nullptr);
  gfx_set_force_miter(0);
  restore_paint(saved);
}

void draw_arrow_line(int32_t size, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  const Port *port = current_port;
  if (port == nullptr || dev_ops == nullptr) return;
  const PortPaint saved = port_paint(*port);
  const GfxPen pen{saved.pen[0], saved.pen[1], saved.pen_width};
  gfx_set_force_miter(1);
  gfx_begin_polyline();
  gfx_polyline_add_point(top, left);
  gfx_polyline_add_point(bottom, right);
  gfx_draw_polyline(nullptr, &pen, 0, nullptr, nullptr);
  gfx_set_force_miter(0);
  // Must come before draw_arrow_head, which takes its pen and fill from the port.
  restore_paint(saved);
  draw_arrow_head(size, top, left, bottom, right);
}

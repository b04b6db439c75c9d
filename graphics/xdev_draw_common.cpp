// The coordinate pipeline and context choice of the drawing slots.
#include "graphics/colormap_plan.h"
#include "graphics/gfx_polyline.h"
#include "graphics/gfx_state.h"
#include "graphics/pattern_bitmaps.h"
#include "graphics/units.h"
#include "graphics/xdev_color.h"
#include "graphics/xdev_draw_impl.h"
#include "graphics/xdev_polygon.h"
#include "graphics/xdev_state.h"

Point xdev_map_point(int32_t v, int32_t h) {
  Point p{v, h};
  if (gfx_mapping_on) gfx_map_point(gfx_device_mapping, &p);
  return p;
}

// The edges are put in order after the mapping, because the mapping itself may reverse an axis.
Rect xdev_map_rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  Rect r{top, left, bottom, right};
  if (gfx_mapping_on) gfx_map_rect(gfx_device_mapping, &r);
  // A rectangle given corner for corner the other way is its mirror.
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  if (r.left > r.right) std::swap(r.left, r.right);
  return r;
}

// Widened before the addition, so the origin can't overflow 32 bits.
WidePoint xdev_device_point(int32_t v, int32_t h) {
  return WidePoint{int64_t{h} + current_port->origin_h, int64_t{v} + current_port->origin_v};
}

// XOR strokes use their own context, so the pen's pattern doesn't matter there.
bool xdev_pen_draws() { return xdev.pen.pattern != PATTERN_NONE || xdev.xor_mode; }
bool xdev_fill_draws() { return xdev.fill.pattern != PATTERN_NONE || xdev.xor_mode; }

// Forcing dashes has an effect only in XOR mode; the ordinary pen context takes no notice of it.
GC xdev_stroke_gc(bool force_dashed) {
  if (xdev.xor_mode) {
    xdev_set_xor_line_style(force_dashed || xdev.xor_dash_option);
    return xdev.gc[GC_XOR];
  }
  xdev_prepare_pen_gc();
  return xdev.gc[GC_PEN];
}

GC xdev_fill_gc() {
  if (xdev.xor_mode) {
    // Strokes and fills share the XOR context, so a dashed style left by a stroke must be reset
    // here.
    xdev_set_xor_line_style(0);
    return xdev.gc[GC_XOR];
  }
  xdev_prepare_fill_gc();
  return xdev.gc[GC_FILL];
}

// Create the scope before asking for the stroke context, as frame_round_rect does, and keep it
// alive until the drawing is done.
RoundStrokeScope::RoundStrokeScope() : cap(xdev.cap_style), join(xdev.join_style) {
  xdev.cap_style = CapButt;
  xdev.join_style = JoinRound;
}

RoundStrokeScope::~RoundStrokeScope() {
  xdev.cap_style = cap;
  xdev.join_style = join;
}

// The port is changed in place, so current_port must be the same when the scope ends.
PenWidthScope::PenWidthScope(int width) : saved(current_port->pen_width_pixels) {
  current_port->pen_width_pixels = static_cast<uint16_t>(width);
}

PenWidthScope::~PenWidthScope() { current_port->pen_width_pixels = saved; }

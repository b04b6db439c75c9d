// Corner sizes, rounded rectangles, ovals, arcs and wedges of the screen
// device. Thick curves are polygons, so that the same call gives the same
// pixels in a window, a pixmap and under XOR feedback.
#include <algorithm>

#include "graphics/arc_polyline.h"
#include "graphics/colormap_plan.h"
#include "graphics/gfx_polyline.h"
#include "graphics/gfx_state.h"
#include "graphics/output_context.h"
#include "graphics/pattern_bitmaps.h"
#include "graphics/preview_flags.h"
#include "graphics/units.h"
#include "graphics/xdev_color.h"
#include "graphics/xdev_draw.h"
#include "graphics/xdev_draw_impl.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_polygon.h"
#include "graphics/xdev_state.h"
#include "graphics/xl_draw.h"

namespace {

// X measures arc angles in 64ths of a degree; a full turn is 23040, which still fits a short.
constexpr int kFullTurn = 360 * 64;

// Negative sizes become 0 instead of wrapping to a huge unsigned width.
uint16_t clamp_extent(int64_t v) { return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 65535)); }

// An X arc whose box is clamped to X's 16-bit range.
XArc make_arc(int64_t x, int64_t y, int64_t width, int64_t height, int angle, int sweep) {
  return XArc{xdev_clamp16(x),      xdev_clamp16(y),           clamp_extent(width),
              clamp_extent(height), static_cast<short>(angle), static_cast<short>(sweep)};
}

// The upper limit is three eighths of an inch: at 96 dots per inch, 3 * 96 / 8 = 36 pixels.
int32_t limit_corner(int32_t value, int32_t zoomed_dpi) {
  if (value <= 3) return 4;
  return std::min(value, 3 * zoomed_dpi / 8);
}

// The inclusive device edges of a rounded rectangle with its pen.
struct RoundGeometry {
  int64_t left, top, right, bottom, width, height;
  int a, b;        // pen halves: outer P / 2, inner (P - 1) / 2
  int64_t aw, ah;  // corner arc size
  int64_t hw, hh;  // half arc size
};

// Clockwise from the top left, one quarter turn each. X counts angles counterclockwise from three
// o'clock, so the first arc runs from 180 degrees back to 90. The boxes are inset by the pen
// halves, so the same arcs serve both the fill and the frame.
void corner_arcs(const RoundGeometry &g, XArc arcs[4]) {
  int64_t right_x = g.right - g.b - g.aw, bottom_y = g.bottom - g.b - g.ah;
  arcs[0] = make_arc(g.left + g.a, g.top + g.a, g.aw, g.ah, 180 * 64, -90 * 64);
  arcs[1] = make_arc(right_x, g.top + g.a, g.aw, g.ah, 90 * 64, -90 * 64);
  arcs[2] = make_arc(right_x, bottom_y, g.aw, g.ah, 0, -90 * 64);
  arcs[3] = make_arc(g.left + g.a, bottom_y, g.aw, g.ah, 270 * 64, -90 * 64);
}

void fill_round_rect(const RoundGeometry &g, XArc arcs[4]) {
  GC gc = xdev_fill_gc();
  // Corners of at most one pixel each way need no arcs; the rectangles cover the shape.
  if (g.aw > 1 || g.ah > 1) xl_fill_arcs(xdev_drawable(), gc, arcs, 4);
  XRectangle gaps[2];
  int n = 0;
  // A column between the left and right corners over the full height, then a row between the top
  // and bottom corners over the full width. Either is left out when the corners meet on that axis.
  if (g.width - 2 * g.hw > 0)
    gaps[n++] = xdev_clamp_xrect(g.left + g.hw, g.top, g.right - g.hw, g.bottom);
  if (g.height - 2 * g.hh > 0)
    gaps[n++] = xdev_clamp_xrect(g.left, g.top + g.hh, g.right, g.bottom - g.hh);
  if (n > 0) xl_fill_rectangles(xdev_drawable(), gc, gaps, n);
}

void frame_round_rect(const RoundGeometry &g, XArc arcs[4], int pen) {
  // Without any corner radius there is nothing for this routine to stroke.
  if (g.hw <= 0 && g.hh <= 0) return;
  // Both scopes must come before xdev_stroke_gc, so that the context is chosen while the round
  // style and the narrowed width are in force.
  RoundStrokeScope round;
  PenWidthScope width(pen);
  GC gc = xdev_stroke_gc();
  auto seg = [](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    return XSegment{xdev_clamp16(x1), xdev_clamp16(y1), xdev_clamp16(x2), xdev_clamp16(y2)};
  };
  // The sides lie on the pen's centre line: g.a in from the top and left, g.b in from the bottom
  // and right. A pen of 4 gives 2 and 1, so the stroke stays within the rectangle.
  XSegment sides[4] = {
      seg(g.left + g.hw, g.top + g.a, g.right - g.hw, g.top + g.a),
      seg(g.left + g.hw, g.bottom - g.b, g.right - g.hw, g.bottom - g.b),
      seg(g.right - g.b, g.top + g.hh, g.right - g.b, g.bottom - g.hh),
      seg(g.left + g.a, g.top + g.hh, g.left + g.a, g.bottom - g.hh),
  };
  xl_draw_segments(xdev_drawable(), gc, sides, 4);
  xl_draw_arcs(xdev_drawable(), gc, arcs, 4);
}

// The arc traced into the polygon buffer and drawn: a band filled with
// the pen's colours for a thick pen, a polyline for a thin one.
void trace_arc(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t start,
               int32_t sweep) {
  Port *port = current_port;
  int pen = port->pen_width_pixels;
  if (pen > 1) {
    xdev_set_fill(port->pen_color, port->pen_background);
    xdev_begin_polygon();
    draw_arc_polyline(top, left, bottom, right, start, sweep, 0);
    // The inner edge is inset by the pen and traced backwards, so that it joins the outer one in a
    // single closed band. With start 0 and sweep 900, the outer edge runs from 0 to 900 and the
    // inner from 900 to 0.
    draw_arc_polyline(top + pen, left + pen, bottom - pen, right - pen, start + sweep, -sweep, 1);
    xdev_end_polygon();
    xdev_draw_polygon(1, 0);
    return;
  }
  // Lives to the end of the function, so it also covers the drawing call.
  RoundStrokeScope round;
  xdev_begin_polygon();
  draw_arc_polyline(top, left, bottom, right, start, sweep, 0);
  xdev_end_polygon();
  xdev_draw_polygon(0, 1);
}

}  // namespace

// Starts from seven tenths of each inclusive side, worked out in 64 bits, and leaves the result in
// xdev.corner_width and corner_height for xdev_draw_round_rect.
int xdev_corner_size(const Rect *rect) {
  int32_t width = static_cast<int32_t>((int64_t{7} * (int64_t{rect->right} - rect->left + 1)) / 10);
  int32_t height =
      static_cast<int32_t>((int64_t{7} * (int64_t{rect->bottom} - rect->top + 1)) / 10);
  if (gfx_mapping_on) {
    // The mapping is off while the lengths are scaled. Afterwards the switch follows whether a
    // local mapping exists, not a saved value.
    gfx_mapping_on = 0;
    width = gfx_scale_len_x(gfx_local_mapping, width);
    height = gfx_scale_len_y(gfx_local_mapping, height);
    gfx_mapping_on = gfx_local_mapping != nullptr ? 1 : 0;
  }
  const Port *port = current_port;
  width = limit_corner(width, port->zoomed_resolution_x);
  height = limit_corner(height, port->zoomed_resolution_y);
  // The same physical size on both axes.
  int32_t twips = std::min(pixels_to_twips(port->zoomed_resolution_x, width),
                           pixels_to_twips(port->zoomed_resolution_y, height));
  // The smaller size in twips wins and is converted back for each axis: 540 twips are 36 pixels at
  // 96 dots per inch and 72 at 192.
  width = twips_to_pixels(port->zoomed_resolution_x, twips);
  height = twips_to_pixels(port->zoomed_resolution_y, twips);
  if (print_preview_drawing) {
    width = static_cast<int32_t>(width * print_preview_scale);
    height = static_cast<int32_t>(height * print_preview_scale);
  }
  // Clearing the low bit makes the sizes even: 37 becomes 36.
  xdev.corner_width = width & ~1;
  xdev.corner_height = height & ~1;
  return 1;
}

int xdev_draw_round_rect(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t fill,
                         int16_t frame) {
  bool filled = fill && xdev_fill_draws(), framed = frame && xdev_pen_draws();
  if (!filled && !framed) return 0;
  Rect given{top, left, bottom, right};
  // Takes the unmapped rectangle, since it does its own scaling, and must run before the corner
  // sizes are read below.
  xdev_corner_size(&given);
  Rect m = xdev_map_rect(top, left, bottom, right);
  RoundGeometry g{};
  g.width = int64_t{m.right} - m.left + 1;
  g.height = int64_t{m.bottom} - m.top + 1;
  // P places the shape; the line drawn may be narrower than P.
  int64_t pen = current_port->pen_width_pixels;
  // With no pen pattern there is no border to allow for, so the fill takes the full rectangle.
  if (filled && xdev.pen.pattern == PATTERN_NONE) pen = 0;
  int64_t line = pen;
  if (xdev.xor_mode) {
    line = 1;
  } else if (line > g.width / 2 || line > g.height / 2) {
    // Keeps a thick line from reaching far past the middle: a pen of 15 in a box 20 by 40 is drawn
    // 11 wide. The placement below still uses 15.
    line = std::min(g.width / 2, g.height / 2) + 1;
  }
  g.a = static_cast<int>(pen / 2);
  // With a pen of 0, -1 / 2 truncates to 0, so neither half goes negative.
  g.b = static_cast<int>((pen - 1) / 2);
  WidePoint tl = xdev_device_point(m.top, m.left), br = xdev_device_point(m.bottom, m.right);
  g.left = tl.x, g.top = tl.y, g.right = br.x, g.bottom = br.y;
  if (g.width < pen || g.height < pen) return 0;
  g.aw = xdev.corner_width - g.b;
  g.ah = xdev.corner_height - g.b;
  // When the corners would nearly meet, the arcs take the whole side. For width 38, pen 1 and
  // corner 36, 36 >= 36 makes aw 38 and hw 19, so no column is left to fill.
  if (xdev.corner_width >= g.width - 2 * pen) g.aw = g.width - g.b;
  if (xdev.corner_height >= g.height - 2 * pen) g.ah = g.height - g.b;
  g.hw = g.aw / 2;
  g.hh = g.ah / 2;
  XArc arcs[4];
  corner_arcs(g, arcs);
  // The fill goes first so that the frame lies over its edge.
  if (filled) fill_round_rect(g, arcs);
  if (framed) frame_round_rect(g, arcs, static_cast<int>(line));
  return 1;
}

int xdev_draw_oval(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t fill,
                   int16_t frame) {
  Rect m = xdev_map_rect(top, left, bottom, right);
  // The sizes leave out the + 1 used for rounded rectangles, because an X arc of width w touches w
  // + 1 pixels.
  int64_t w = int64_t{m.right} - m.left, h = int64_t{m.bottom} - m.top;
  WidePoint at = xdev_device_point(m.top, m.left);
  if (w == 0 || h == 0) {
    // A flat oval is the point at its corner.
    if (fill && xdev_fill_draws())
      xl_draw_point(xdev_drawable(), xdev_fill_gc(), xdev_clamp16(at.x), xdev_clamp16(at.y));
    // The result is 1 even when only a frame was asked for and nothing was drawn.
    return 1;
  }
  if (fill && xdev_fill_draws()) {
    XArc arc = make_arc(at.x, at.y, w, h, 0, kFullTurn);
    xl_fill_arcs(xdev_drawable(), xdev_fill_gc(), &arc, 1);
  }
  if (!frame || !xdev_pen_draws()) return 1;
  int pen = current_port->pen_width_pixels;
  if (xdev.xor_mode) {
    XArc arc = make_arc(at.x, at.y, w, h, 0, kFullTurn);
    xl_draw_arcs(xdev_drawable(), xdev_stroke_gc(), &arc, 1);
  } else if (2 * pen >= w || 2 * pen >= h) {
    // A pen this wide covers the whole oval.
    XArc arc = make_arc(at.x, at.y, w, h, 0, kFullTurn);
    xdev_prepare_pen_gc();
    xl_fill_arcs(xdev_drawable(), xdev.gc[GC_PEN], &arc, 1);
  } else {
    int c = xdev.centring_offset;
    // The path is shrunk so that the stroke stays within the oval's box: for w 20 and a pen of 3
    // it is 18 wide, and 18 + 3 covers the 21 pixels. A pen of 1 leaves the size at w.
    XArc arc = make_arc(at.x + c, at.y + c, w + 1 - pen, h + 1 - pen, 0, kFullTurn);
    xl_draw_arcs(xdev_drawable(), xdev_stroke_gc(), &arc, 1);
  }
  return 1;
}

int xdev_draw_arc(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t start,
                  int32_t sweep) {
  if (xdev.xor_mode) {
    Rect m = xdev_map_rect(top, left, bottom, right);
    int64_t w = int64_t{m.right} - m.left, h = int64_t{m.bottom} - m.top;
    // Only the XOR branch reports 0 for an empty arc; the other returns 1 in any case.
    if (w == 0 || h == 0 || sweep == 0) return 0;
    WidePoint at = xdev_device_point(m.top, m.left);
    // Tenths of a degree to X's 64ths.
    auto to_x = [](int32_t tenths) {
      // Multiplied in 64 bits and then clamped to a short: 900 tenths give 5760, which is 90
      // degrees.
      return static_cast<int>(std::clamp<int64_t>(int64_t{tenths} * 64 / 10, -32768, 32767));
    };
    XArc arc = make_arc(at.x, at.y, w, h, to_x(start), to_x(sweep));
    xl_draw_arcs(xdev_drawable(), xdev_stroke_gc(), &arc, 1);
    return 1;
  }
  if (xdev.pen.pattern != PATTERN_NONE) trace_arc(top, left, bottom, right, start, sweep);
  return 1;
}

void xdev_wedge_path(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t start,
                     int32_t sweep) {
  // Added in 64 bits, as the sum of two edges can exceed 32. Edges 10 and 21 give 15.
  int32_t centre_v = static_cast<int32_t>((int64_t{top} + bottom) / 2);
  int32_t centre_h = static_cast<int32_t>((int64_t{left} + right) / 2);
  xdev_begin_polygon();
  // The pen moves must fall between begin and end, while recording is on, so that they become
  // points of the polygon.
  dev_ops->move_pen(centre_v, centre_h);
  draw_arc_polyline(top, left, bottom, right, start, sweep, 1);
  dev_ops->line_to(centre_v, centre_h);
  xdev_end_polygon();
}

int xdev_draw_wedge(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t start,
                    int32_t sweep, int16_t fill, int16_t frame) {
  if (sweep == 0) return 0;
  if (fill && xdev_fill_draws()) {
    xdev_wedge_path(top, left, bottom, right, start, sweep);
    xdev_draw_polygon(1, 0);
  }
  if (frame && xdev_pen_draws()) {
    // The path is recorded afresh for the frame, so each drawing call starts from a complete
    // outline. The round style applies to the frame alone.
    RoundStrokeScope round;
    xdev_wedge_path(top, left, bottom, right, start, sweep);
    xdev_draw_polygon(0, 1);
  }
  return 1;
}

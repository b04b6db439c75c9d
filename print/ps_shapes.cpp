// The PostScript device's curved and recorded shapes: rounded rectangles,
// arcs, wedges, ovals and polygons. Curves are drawn as filled bands
// between two outlines, so that the pattern fill works on frames too.
#include <algorithm>
#include <cstdlib>

#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/xdev_state.h"
#include "print/ps_device.h"
#include "print/ps_output.h"

namespace {

// Polygon frames are stroked in pieces of this many points.
constexpr int kPolygonChunk = 50;

struct Angles {
  int32_t a1, a2;
  bool clockwise;  // a positive sweep runs clockwise on the flipped page
};

// Tenths of a degree to whole degrees on the page, whose y axis points down.
Angles page_angles(int32_t start, int32_t sweep) {
  // Start 450 and sweep 900 give a1 = 360 - 45 = 315 and a2 = 225, drawn with AN; sweep -900 gives
  // a2 = 405, drawn with AC. The sweep rounds to the nearest degree on either side of zero.
  const int32_t from = ((start + 5) / 10) % 360;
  const int32_t by = sweep >= 0 ? (sweep + 5) / 10 : (sweep - 5) / 10;
  const int32_t a1 = 360 - from;
  return Angles{a1, a1 - by, by > 0};
}

struct Ellipse {
  double rx, ry, cx, cy;
};

bool ellipse_of(const Rect &r, Ellipse *e) {
  // Halves round up: a width of 9 gives rx 5 and a width of 1 gives 1. A width of 0 gives 0 and is
  // refused, because arc_path divides by the radii.
  const int32_t rx = (r.right - r.left + 1) / 2, ry = (r.bottom - r.top + 1) / 2;
  if (rx == 0 || ry == 0) return false;
  *e = Ellipse{double(rx), double(ry), double(r.left + rx), double(r.top + ry)};
  return true;
}

// Scales the axes so that a circle of radius 1 becomes the ellipse, which means the centre is
// divided by the radii: cx 150 with rx 50 is written as 3. The scale is undone by its inverse and
// not by GS and GR, because GR would bring back the old path and lose this one.
void arc_path(const Ellipse &e, int32_t a1, int32_t a2, bool clockwise) {
  ps_out("%z %z SL\n", e.rx, e.ry);
  ps_out("%z %z 1 %z %z %s\n", e.cx / e.rx, e.cy / e.ry, double(a1), double(a2),
         clockwise ? "AN" : "AC");
  ps_out("%z %z SL\n", 1 / e.rx, 1 / e.ry);
}

// The band is a quarter pixel thinner than the pen: a pen of 1 insets by 0.75, a pen of 3 by 2.75.
double inner_inset() { return current_port->pen_width_pixels - 0.25; }

// The outline of a rounded rectangle of corner radius r (no NP).
void round_outline(double x1, double y1, double x2, double y2, double r) {
  ps_out("%.3z %.3z MT\n", x1 + r, y1);
  ps_out("%.3z %.3z %.3z %.3z %.3z AT\n", x2, y1, x2, y2, r);
  ps_out("%.3z %.3z %.3z %.3z %.3z AT\n", x2, y2, x1, y2, r);
  ps_out("%.3z %.3z %.3z %.3z %.3z AT\n", x1, y2, x1, y1, r);
  ps_out("%.3z %.3z %.3z %.3z %.3z AT\n", x1, y1, x2, y1, r);
  // Each AT leaves four numbers on the stack, so the four corners leave the 16 popped here.
  ps_out("16 {pop} repeat\nCP\n");
}

// The corner size is a diameter. An inner outline whose corner is used up gets radius 0 and square
// corners: size 4 less twice an inset of 4.75 halves to -2.75.
double corner_radius(double corner, double m) {
  double r = corner / 2;
  if (r >= m) r = m - 1;
  return r < 0 ? 0 : r;
}

int ps_draw_round_rect(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t fill,
                       int16_t frame) {
  Port *port = current_port;
  const Rect unmapped{top, left, bottom, right};
  const double corner = dev_ops->corner_size(&unmapped);
  const Rect m = ps_map_rect(top, left, bottom, right);
  double x1 = m.left, y1 = m.top, x2 = m.right, y2 = m.bottom;
  const double least = std::min(x2 - x1, y2 - y1);
  if (fill && ps_fill_visible()) {
    ps_set_colour(port->fill_color, port->fill_background);
    ps_out("NP\n");
    round_outline(x1, y1, x2, y2, corner_radius(corner, least));
    ps_finish_paint(port->fill_color, port->fill_background, "CL", "FL");
  }
  if (frame && ps_pen_visible()) {
    ps_set_colour(port->pen_color, port->pen_background);
    ps_out("NP\n");
    round_outline(x1, y1, x2, y2, corner_radius(corner, least));
    const double d = inner_inset();
    // The edges are changed in place, so the fill above has to come first.
    x1 += d, y1 += d, x2 -= d, y2 -= d;
    // Taking 2 * d off the corner size lowers the radius by d, which keeps the band evenly wide
    // round the corners. Both outlines run the same way round, so it is the even-odd rule of EC
    // and EF that leaves the middle open.
    round_outline(x1, y1, x2, y2, corner_radius(corner - 2 * d, least - 2 * d));
    ps_finish_paint(port->pen_color, port->pen_background, "EC", "EF");
  }
  return 1;
}

int ps_draw_arc(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t start,
                int32_t sweep) {
  Port *port = current_port;
  if (!ps_pen_visible()) return 1;
  const Angles a = page_angles(start, sweep);
  Ellipse e{};
  if (!ellipse_of(ps_map_rect(top, left, bottom, right), &e)) return 0;
  ps_out_reserve(200);
  ps_set_colour(port->pen_color, port->pen_background);
  ps_out("GS\nNP\n");
  arc_path(e, a.a1, a.a2, a.clockwise);
  const double d = inner_inset();
  e.rx -= d, e.ry -= d;
  // The inner ellipse is followed backwards to make one closed band: the arc operator draws a line
  // from the current point to its start, and CP closes the other end. The band has no hole, so CL
  // and FL are enough.
  arc_path(e, a.a2, a.a1, !a.clockwise);
  ps_out("CP\n");
  ps_finish_paint(port->pen_color, port->pen_background, "CL", "FL");
  ps_out("GR\n");
  return 1;
}

void wedge_path(const Ellipse &e, const Angles &a) {
  ps_out("GS\nNP\n%z %z MT\n", e.cx, e.cy);
  arc_path(e, a.a1, a.a2, a.clockwise);
  ps_out("%z %z LT\n", e.cx, e.cy);
}

int ps_draw_wedge(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t start,
                  int32_t sweep, int16_t fill, int16_t frame) {
  Port *port = current_port;
  const Angles a = page_angles(start, sweep);
  Rect r = ps_map_rect(top, left, bottom, right);
  Ellipse e{};
  if (fill && ps_fill_visible()) {
    if (!ellipse_of(r, &e)) return 0;
    ps_out_reserve(200);
    ps_set_colour(port->fill_color, port->fill_background);
    wedge_path(e, a);
    ps_finish_paint(port->fill_color, port->fill_background, "CL", "FL");
    ps_out("GR\n");
  }
  if (frame && ps_pen_visible()) {
    const int32_t width = port->pen_width_pixels;
    // The stroke is centred on the path, so the edges move in by half the pen width to keep it
    // about inside the rectangle: a width of 5 moves each edge by 2.
    if (width > 1)
      r = Rect{r.top + width / 2, r.left + width / 2, r.bottom - width / 2, r.right - width / 2};
    if (!ellipse_of(r, &e)) return 0;
    ps_out_reserve(200);
    ps_set_colour(port->pen_color, port->pen_background);
    ps_set_line_width(width);
    wedge_path(e, a);
    // SP replaces the path by the outline of its stroke at the line width set above, so that
    // ps_finish_paint can fill it like any other shape.
    ps_out("SP\n");
    ps_finish_paint(port->pen_color, port->pen_background, "CL", "FL");
    ps_out("GR\n");
  }
  return 1;
}

void full_ellipse(const Ellipse &e) {
  ps_out("%z %z SL\n", e.rx, e.ry);
  ps_out("%z %z 1 0 360 AC\n", e.cx / e.rx, e.cy / e.ry);
  ps_out("%z %z SL\n", 1 / e.rx, 1 / e.ry);
}

int ps_draw_oval(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t fill,
                 int16_t frame) {
  Port *port = current_port;
  const Rect r = ps_map_rect(top, left, bottom, right);
  const int32_t rx = std::abs(r.right - r.left + 1) / 2, ry = std::abs(r.bottom - r.top + 1) / 2;
  if (rx == 0 || ry == 0) return 0;
  Ellipse e{double(rx), double(ry), double(r.left + rx), double(r.top + ry)};
  ps_out_reserve(200);
  if (fill && ps_fill_visible()) {
    ps_set_colour(port->fill_color, port->fill_background);
    ps_out("GS\nNP\n");
    full_ellipse(e);
    ps_finish_paint(port->fill_color, port->fill_background, "CL", "FL");
    ps_out("GR\n");
  }
  if (frame && ps_pen_visible()) {
    ps_set_colour(port->pen_color, port->pen_background);
    ps_out("GS\nNP\n");
    full_ellipse(e);
    const double d = inner_inset();
    e.rx -= d, e.ry -= d;
    // The arc operator joins the two outlines with a line at angle 0. Closing the path runs back
    // over that line, so it encloses no area.
    full_ellipse(e);
    ps_finish_paint(port->pen_color, port->pen_background, "EC", "EF");
    ps_out("GR\n");
  }
  return 1;
}

void polygon_point(int i) {
  const XPoint &p = xdev.polygon_points[i];
  ps_out_reserve(100);
  // A first flag of 1 means polygon_start has already moved to the pen, so point 0 is reached by a
  // line from there.
  ps_out(i == 0 && xdev.polygon_pen_flags[0] == 0 ? "%d %d MT\n" : "%d %d LT\n", p.x, p.y);
}

void polygon_start() {
  Port *port = current_port;
  ps_out("NP\n");
  // The pen position needs the port's origin added; the recorded points are written as they stand.
  if (xdev.polygon_count > 0 && xdev.polygon_pen_flags[0] == 1)
    ps_out("%d %d MT\n", port->pen_h + port->origin_h, port->pen_v + port->origin_v);
}

int ps_draw_polygon(int16_t fill, int16_t frame) {
  Port *port = current_port;
  const int count = xdev.polygon_count;
  if (fill && ps_fill_visible()) {
    ps_set_colour(port->fill_color, port->fill_background);
    polygon_start();
    for (int i = 0; i < count; i++) polygon_point(i);
    ps_finish_paint(port->fill_color, port->fill_background, "EC", "EF");
  }
  if (frame && ps_pen_visible()) {
    ps_set_colour(port->pen_color, port->pen_background);
    ps_set_line_width(port->pen_width_pixels);
    polygon_start();
    for (int i = 0; i < count; i++) {
      polygon_point(i);
      // With 120 points the frame is cut after indices 50 and 100, and the next piece starts at
      // the point where the last one ended, leaving no gap. Index 0 is ruled out because 0 % 50 is
      // 0 too.
      if (i > 0 && i % kPolygonChunk == 0) {
        ps_out("SP\n");
        ps_finish_paint(port->pen_color, port->pen_background, "CL", "FL");
        ps_out("NP\n%d %d MT\n", xdev.polygon_points[i].x, xdev.polygon_points[i].y);
      }
    }
    ps_out("SP\n");
    ps_finish_paint(port->pen_color, port->pen_background, "CL", "FL");
  }
  // Reached even when neither fill nor frame was painted, so each call ends the recording.
  xdev.polygon_recording = false;
  return 1;
}

}  // namespace

// Sets these five entries and leaves the rest of the table as it was.
void ps_install_shapes(DeviceOps *ops) {
  ops->round_rect = ps_draw_round_rect;
  ops->arc = ps_draw_arc;
  ops->wedge = ps_draw_wedge;
  ops->oval = ps_draw_oval;
  ops->polygon = ps_draw_polygon;
}

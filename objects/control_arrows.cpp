// The arrow buttons of scroll bars and number fields: a triangle pointing
// to one side, with light and dark bands along its edges that change
// places while it is pressed.
#include "objects/control_arrows.h"

#include "graphics/color_shade.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/styled_frame_impl.h"
#include "graphics/units.h"
#include "objects/control.h"

namespace {

constexpr int32_t ARROW_PEN_TWIPS = 5;

// One edge of the triangle and whether it lies on the lit side.
struct Edge {
  // Indexes into the triangle's corners. `lit` describes the raised look, and `base` marks the
  // edge opposite the apex, which gets a thinner band.
  int from, to;
  bool lit;
  bool base;
};

// The triangle's corners: the base's two ends, then the apex.
struct Triangle {
  Point corners[3];
  Edge edges[3];
};

// Having no port counts as having no colour.
bool colour_port() { return current_port != nullptr && current_port->color_flag != 0; }

// A point moved `by` pixels toward `centre`.
Point inward(Point p, Point centre, int32_t by) {
  // Distance is the larger of the two axis differences, not the true length. From {0, 0} toward
  // {10, 4} by 2, `far` is 10 and the result is {2, 0}, as the division truncates.
  int32_t dv = centre.v - p.v, dh = centre.h - p.h;
  int32_t far =
      (dv < 0 ? -dv : dv) > (dh < 0 ? -dh : dh) ? (dv < 0 ? -dv : dv) : (dh < 0 ? -dh : dh);
  if (far == 0) return p;
  // Stops at the centre, so a wide band on a tiny arrow cannot pass through to the other side.
  if (by > far) by = far;
  return Point{p.v + dv * by / far, p.h + dh * by / far};
}

void set_band_fill(const ControlRecord *control, bool light) {
  ColorSpec white = COLOR_WHITE, black = COLOR_BLACK;
  if (!colour_port()) {
    // Without colour the light and dark bands differ only in their pattern.
    white.flag = light ? 4 : PATTERN_EMPTY;
    dev_ops->set_fill(white, black);
    return;
  }
  // Both shades derive from the control's own fill background, so the bands follow its colour.
  uint32_t rgb = color_spec_rgb(control->frame_style.fill_background);
  ColorSpec shade = color_shade_pixel(rgb, light ? SHADE_LIGHT : SHADE_DARK);
  shade.flag = PATTERN_SOLID;
  dev_ops->set_fill(shade, shade);
}

void draw_triangle(const ControlRecord *control, const Triangle &t, int pressed) {
  if (dev_ops == nullptr || dev_ops->begin_polygon == nullptr || dev_ops->set_fill == nullptr)
    return;
  ColorSpec face = control->frame_style.fill_background;
  face.flag = PATTERN_SOLID;
  dev_ops->set_fill(face, face);
  // The outline takes the face colour, so it does not stand out from the face; a device without
  // set_pen just skips it.
  if (dev_ops->set_pen != nullptr) dev_ops->set_pen(face, face, ARROW_PEN_TWIPS);
  frame_fill_polygon(t.corners, 3);
  Point centre{(t.corners[0].v + t.corners[1].v + t.corners[2].v) / 3,
               (t.corners[0].h + t.corners[1].h + t.corners[2].h) / 3};
  for (const Edge &e : t.edges) {
    // Pressing inverts each edge: a lit edge is light while raised and dark while pressed, an
    // unlit one the reverse.
    set_band_fill(control, e.lit != (pressed != 0));
    int32_t width = zoom_scale(e.base ? 1 : 2);
    Point p = t.corners[e.from], q = t.corners[e.to];
    // Outer edge forward, then inner edge back, so the four corners go round the band without
    // crossing.
    const Point band[4] = {p, q, inward(q, centre, width), inward(p, centre, width)};
    frame_fill_polygon(band, 4);
  }
}

// Light falls from the top left: left and upper edges are lit, right and lower ones are not. For
// {0, 0, 10, 10} and side 0 the base runs from {0, 10} to {10, 10}, unlit, and the apex is {5, 0}.
Triangle triangle(const int32_t r[4], int side) {
  int32_t top = r[0], left = r[1], bottom = r[2], right = r[3];
  int32_t middle_v = (top + bottom) / 2, middle_h = (left + right) / 2;
  switch (side) {
    case 0:  // left
      return {{{top, right}, {bottom, right}, {middle_v, left}},
              {{0, 1, false, true}, {1, 2, false, false}, {2, 0, true, false}}};
    case 1:  // right
      return {{{top, left}, {bottom, left}, {middle_v, right}},
              {{0, 1, true, true}, {1, 2, false, false}, {2, 0, true, false}}};
    case 2:  // up
      return {{{bottom, left}, {bottom, right}, {top, middle_h}},
              {{0, 1, false, true}, {1, 2, false, false}, {2, 0, true, false}}};
    default:  // down
      return {{{top, left}, {top, right}, {bottom, middle_h}},
              {{0, 1, true, true}, {1, 2, false, false}, {2, 0, true, false}}};
  }
}

}  // namespace

// The side numbers passed by these four functions must match the cases in triangle(), where 3 is
// reached through the default.
void draw_arrow_left(const ControlRecord *control, const int32_t rect[4], int pressed) {
  draw_triangle(control, triangle(rect, 0), pressed);
}

void draw_arrow_right(const ControlRecord *control, const int32_t rect[4], int pressed) {
  draw_triangle(control, triangle(rect, 1), pressed);
}

void draw_arrow_up(const ControlRecord *control, const int32_t rect[4], int pressed) {
  draw_triangle(control, triangle(rect, 2), pressed);
}

void draw_arrow_down(const ControlRecord *control, const int32_t rect[4], int pressed) {
  draw_triangle(control, triangle(rect, 3), pressed);
}

/*
 * Draws temporary shapes by inverting what is on the screen. Each public routine passes its
 * drawing as a lambda to in_xor_mode, which sets the mode, picks the pen or fill, runs the lambda
 * and turns the mode off. The pen or fill chosen here stays set afterwards, so callers must select
 * their own again before normal drawing.
 */
#include "graphics/hilite.h"

#include <initializer_list>

#include "foundation/rect_point.h"
#include "graphics/device.h"
#include "graphics/gfx_project.h"
#include "graphics/spline.h"
#include "graphics/xdev_state.h"

// Black, 5 twips wide: in exclusive-or mode the colour only inverts.
FeedbackPen feedback_pen = {COLOR_BLACK, COLOR_WHITE, 5};
ColorSpec feedback_fill_color = COLOR_BLACK;

namespace {

// Draws in exclusive-or mode with the feedback pen, or with the feedback
// fill when `filled`.
template <typename Draw>
void in_xor_mode(bool filled, Draw draw) {
  // This covers the lambdas too, since several call through dev_ops without a check of their own.
  if (dev_ops == nullptr) return;
  xdev_set_xor_mode(1);
  if (filled) {
    gfx_set_fill_color(color_spec_rgb(feedback_fill_color));
  } else {
    dev_ops->set_pen(feedback_pen.color, feedback_pen.pattern, feedback_pen.width);
  }
  draw();
  xdev_set_xor_mode(0);
}

// A path through the projection: a move to the first corner, lines on.
void box_path(std::initializer_list<Point3> corners) {
  bool first = true;
  for (const Point3 &p : corners) {
    if (first) {
      gfx_move_to(&p);
    } else {
      gfx_line_to(&p);
    }
    first = false;
  }
}

}  // namespace

void hilite_line_to(int32_t v, int32_t h) {
  in_xor_mode(false, [&] { dev_ops->line_to(v, h); });
}

void hilite_curve_to(int32_t v, int32_t h) {
  in_xor_mode(false, [&] { spline_draw_segment(10, v, h); });
}

void hilite_rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  in_xor_mode(false, [&] { dev_ops->rect(top, left, bottom, right, 0, 1); });
}

void hilite_oval(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  in_xor_mode(false, [&] { dev_ops->oval(top, left, bottom, right, 0, 1); });
}

void hilite_arc(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t start,
                int32_t sweep) {
  in_xor_mode(false, [&] { dev_ops->arc(top, left, bottom, right, start, sweep); });
}

void hilite_wedge(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t start,
                  int32_t sweep) {
  in_xor_mode(false, [&] { dev_ops->wedge(top, left, bottom, right, start, sweep, 0, 1); });
}

void hilite_rect_fill(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  // The last two arguments change from 0, 1 for a frame to 1, 0 for a fill.
  in_xor_mode(true, [&] { dev_ops->rect(top, left, bottom, right, 1, 0); });
}

void hilite_oval_fill(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  in_xor_mode(true, [&] { dev_ops->oval(top, left, bottom, right, 1, 0); });
}

void hilite_box3d(int32_t va, int32_t ha, int32_t da, int32_t vb, int32_t hb, int32_t db) {
  // Three edges meet at each of the eight corners, so no single path can cover the box without
  // repeating an edge, and a repeated edge would vanish. Four paths are the fewest possible, and
  // together their ends use each corner once.
  in_xor_mode(false, [&] {
    // Nine edges in one path, then the three the path leaves out.
    box_path({{va, ha, da},
              {va, hb, da},
              {va, hb, db},
              {vb, hb, db},
              {vb, hb, da},
              {vb, ha, da},
              {vb, ha, db},
              {va, ha, db},
              {va, ha, da},
              {vb, ha, da}});
    // This edge runs along v at hb, da; the next two run along h at db, one for va and one for vb.
    box_path({{va, hb, da}, {vb, hb, da}});
    box_path({{va, ha, db}, {va, hb, db}});
    box_path({{vb, ha, db}, {vb, hb, db}});
  });
}

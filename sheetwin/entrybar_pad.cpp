// The edit bar's direction pad: a square of three by three cells whose
// outer middle cells hold the four arrows.
#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "sheetwin/tabs.h"
#include "sheetwin/tabs_impl.h"
#include "sheetwin/worksheet_window.h"

namespace {

// Cuts `excess` pixels off a span, the odd pixel at the start.
void trim(int32_t *start, int32_t *end, int32_t excess) {
  *start += (excess + 1) / 2;
  *end -= excess / 2;
}

// The points are vertical, horizontal pairs. The colour is a copy, so forcing it to a solid
// pattern leaves the shared interface colours alone.
void fill_triangle(const int32_t (&points)[3][2], ColorSpec colour) {
  colour.flag = PATTERN_SOLID;
  dev_ops->set_fill(colour, colour);
  dev_ops->begin_polygon();
  dev_ops->move_pen(points[0][0], points[0][1]);
  // At i = 3 the index wraps to 0, which closes the outline at its starting point.
  for (int i = 1; i <= 3; i++) dev_ops->line_to(points[i % 3][0], points[i % 3][1]);
  dev_ops->end_polygon();
  dev_ops->polygon(1, 0);
}

// Expects the square from entrybar_pad_square, whose side divides by 6, so thirds and halves are
// exact. In a square from 0 to 30 the right arrow has its base at (10, 20) and (20, 20) and its
// tip at (15, 30), on the outer edge.
void draw_arrow(const int32_t r[4], int arrow, int pressed) {
  const int32_t top = r[0], left = r[1], bottom = r[2], right = r[3];
  const int32_t third = (bottom - top) / 3, middle_v = top + (bottom - top) / 2,
                middle_h = left + (right - left) / 2;
  int32_t points[3][2];
  switch (arrow) {
    case 1:  // right
      points[0][0] = top + third, points[0][1] = left + 2 * third;
      points[1][0] = top + 2 * third, points[1][1] = left + 2 * third;
      points[2][0] = middle_v, points[2][1] = right;
      break;
    case 2:  // up
      points[0][0] = top + third, points[0][1] = left + third;
      points[1][0] = top + third, points[1][1] = left + 2 * third;
      points[2][0] = top, points[2][1] = middle_h;
      break;
    case 3:  // left
      points[0][0] = top + third, points[0][1] = left + third;
      points[1][0] = top + 2 * third, points[1][1] = left + third;
      points[2][0] = middle_v, points[2][1] = left;
      break;
    default:  // down
      points[0][0] = top + 2 * third, points[0][1] = left + third;
      points[1][0] = top + 2 * third, points[1][1] = left + 2 * third;
      points[2][0] = bottom, points[2][1] = middle_h;
      break;
  }
  fill_triangle(points, pressed ? ui_colors.select.color : ui_colors.foreground.color);
}

}  // namespace

// Insets the pad by 3 pixels, then trims it about its centre to a square. A pad of 0, 0, 40, 50
// leaves 34 by 44; the width loses 10, then both sides lose 4, giving 5, 10, 35, 40 with side 30.
int entrybar_pad_square(WindowRecord *window, int32_t out[4]) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return 0;
  const int32_t *pad = tail->layout.direction_pad;
  int32_t top = pad[0] + 3, left = pad[1] + 3, bottom = pad[2] - 3, right = pad[3] - 3;
  const int32_t height = bottom - top, width = right - left;
  // Only a negative side is refused. A side of 0 to 5 trims down to an empty square and still
  // returns 1.
  if (height < 0 || width < 0) return 0;
  if (width > height) trim(&left, &right, width - height);
  if (height > width) trim(&top, &bottom, height - width);
  // A side divisible by 6: even, and three equal cells.
  const int32_t excess = (bottom - top) % 6;
  // Both sides are equal by now, so one remainder serves for both.
  trim(&top, &bottom, excess);
  trim(&left, &right, excess);
  out[0] = top;
  out[1] = left;
  out[2] = bottom;
  out[3] = right;
  return 1;
}

void entrybar_draw_pad(WindowRecord *window, int first, int last) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  int32_t r[4];
  if (tail == nullptr || (tail->view.view_flags & VIEW_EDIT_BAR_HIDDEN) != 0 ||
      dev_ops == nullptr || !entrybar_pad_square(window, r))
    return;
  // Item 0 is the frame and 1 to 4 are the arrows. The frame comes first in a full redraw, so the
  // arrows, whose tips touch the square's edge, go on top of it.
  for (int item = first < 0 ? 0 : first; item <= last && item <= 4; item++) {
    if (item == 0)
      tabs_bevel_frame(r, 0);
    else
      draw_arrow(r, item, tail->layout.pad_pressed == item);
  }
}

// Tool feedback in highlight mode: drawing a shape twice erases it, so
// each step keeps a shown flag and erases before it redraws.
#include "objects/frames/tool_feedback.h"

#include <algorithm>

#include "graphics/device.h"
#include "graphics/hilite.h"
#include "objects/frames/objtrack.h"
#include "sheetwin/axis.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/layout.h"
#include "sheetwin/worksheet_window.h"

namespace {

void draw_band(const int32_t *r) { hilite_rect(r[0], r[1], r[2], r[3]); }

// The four values are two {v, h} points, the pen start and the line's end.
void draw_line(const int32_t *p) {
  dev_ops->move_pen(p[0], p[1]);
  hilite_line_to(p[2], p[3]);
}

// Drawing and erasing are this same call, so the stored endpoints must not change between the two;
// otherwise the second pass misses the first and leaves a stray line.
void show_line(const RubberLine &line) {
  const int32_t p[4] = {line.fixed[0], line.fixed[1], line.end[0], line.end[1]};
  objtrack_clipped(draw_line, p);
}

// The nearer edge of the cell under `x` on one axis.
int32_t snap_axis(int32_t x, int rows) {
  int16_t index = 0;
  uint8_t fraction = 0;
  const int found =
      rows != 0 ? sheetwin_y_to_row(x, &index, &fraction) : sheetwin_x_to_col(x, &index, &fraction);
  // A coordinate over no row or column is handed back unsnapped.
  if (found == 0) return x;
  // The fraction byte runs from 0 to 255 across the cell, so 127 still snaps to the near edge and
  // 128 goes to the far one.
  const int edge = fraction < 128 ? 0 : 255;
  return rows != 0 ? sheetwin_row_to_y(index, edge, 0) : sheetwin_col_to_x(index, edge, 0);
}

}  // namespace

void objtrack_pane(int pane, int32_t out[4]) {
  const WorksheetWindowTail *tail = sheetwin_tail(current_sheet_window);
  for (int i = 0; i < 4; i++) out[i] = tail != nullptr ? tail->layout.panes[pane].device[i] : 0;
}

void objtrack_repaint(const int32_t r[4]) {
  const UpdateRegionOps &screen = update_region_tables[0];
  if (screen.invalidate != nullptr) screen.invalidate(r[0], r[1], r[2], r[3]);
}

void objtrack_object_area(int32_t out[4]) {
  objtrack_pane(PANE_SCROLLING, out);
  out[0] -= 1;
  out[1] -= 1;
}

bool objtrack_in_pane(const int32_t point[2]) {
  int32_t area[4];
  objtrack_object_area(area);
  return point[0] >= area[0] && point[0] <= area[2] && point[1] >= area[1] && point[1] <= area[3];
}

void tool_set_clamp_rect(int32_t v, int32_t h) {
  int32_t area[4], active[4];
  objtrack_object_area(area);
  sheetwin_active_area_rect(active);
  int32_t *clamp = objtrack()->clamp;
  clamp[0] = std::max(area[0], active[0]);
  clamp[1] = std::max(area[1], active[1]);
  clamp[2] = std::min(area[2], active[2]);
  clamp[3] = std::min(area[3], active[3]);
  // If the areas miss each other on even one axis, both axes collapse to the pressed point. With
  // rows 20..300 against 400..500, clamp[0] is 400 and clamp[2] is 300, so the run cannot move at
  // all.
  if (clamp[0] > clamp[2] || clamp[1] > clamp[3]) {
    clamp[0] = clamp[2] = v;
    clamp[1] = clamp[3] = h;
  }
}

void tool_clamp_point(int32_t point[2]) {
  const int32_t *clamp = objtrack()->clamp;
  // std::clamp requires its low bound not to exceed the high one; the inner max turns a reversed
  // pair into the low bound alone.
  point[0] = std::clamp(point[0], clamp[0], std::max(clamp[0], clamp[2]));
  point[1] = std::clamp(point[1], clamp[1], std::max(clamp[1], clamp[3]));
}

void snap_point_to_grid(int32_t point[2]) {
  point[0] = snap_axis(point[0], 1);
  point[1] = snap_axis(point[1], 0);
}

void tool_snap_clamp(int32_t point[2], int flags) {
  // Clamping comes last because a cell edge may lie outside the clamp rectangle; the final point
  // can therefore be off the grid.
  if ((flags & TRACK_KEY_CONTROL) != 0) snap_point_to_grid(point);
  tool_clamp_point(point);
}

void rubber_rect_show(int32_t rect[4]) {
  if (rect[0] > rect[2]) std::swap(rect[0], rect[2]);
  if (rect[1] > rect[3]) std::swap(rect[1], rect[3]);
  RubberRect &band = objtrack()->band;
  // An unchanged band is left on screen, saving an erase and a redraw.
  if (band.shown != 0 && std::equal(rect, rect + 4, band.rect)) return;
  // The old band must go before band.rect is overwritten, since removal redraws the stored
  // rectangle.
  rubber_rect_remove();
  std::copy(rect, rect + 4, band.rect);
  objtrack_clipped(draw_band, band.rect);
  band.shown = 1;
}

void rubber_rect_remove() {
  RubberRect &band = objtrack()->band;
  if (band.shown == 0) return;
  objtrack_clipped(draw_band, band.rect);
  band.shown = 0;
}

void linetool_press(int32_t v, int32_t h, int flags) {
  int32_t point[2] = {v, h};
  if ((flags & TRACK_KEY_CONTROL) != 0) snap_point_to_grid(point);
  tool_set_clamp_rect(point[0], point[1]);
  RubberLine &line = objtrack()->line;
  line.fixed[0] = line.end[0] = point[0];
  line.fixed[1] = line.end[1] = point[1];
  // The flag is reset without drawing, so a line still on screen has to be erased before this
  // call.
  line.shown = 0;
}

void linetool_drag(int32_t v, int32_t h, int flags) {
  int32_t point[2] = {v, h};
  tool_snap_clamp(point, flags);
  // Erasing needs the old end point, so it precedes the assignment below.
  linetool_erase();
  RubberLine &line = objtrack()->line;
  line.end[0] = point[0];
  line.end[1] = point[1];
  show_line(line);
  line.shown = 1;
}

void linetool_erase() {
  RubberLine &line = objtrack()->line;
  if (line.shown == 0) return;
  show_line(line);
  line.shown = 0;
}

void objtrack_clipped(void (*draw)(const int32_t *values), const int32_t *values) {
  int32_t pane[4];
  objtrack_pane(PANE_SCROLLING, pane);
  dev_ops->push_clip();
  dev_ops->clip_rect(pane[0], pane[1], pane[2], pane[3]);
  draw(values);
  dev_ops->pop_clip();
}

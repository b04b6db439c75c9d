// Resizes, line-end drags and moves of the selected objects. The drag
// shows the new selection rectangle (or the line) in highlight mode; the
// release converts it to anchor cells and runs the place command.
#include "objects/frames/reshape.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/port.h"
#include "graphics/units.h"
#include "objects/frames/anchor.h"
#include "objects/frames/objtrack.h"
#include "objects/frames/tool_command.h"
#include "objects/frames/tool_feedback.h"
#include "objects/frames/tool_geometry.h"
#include "sheetwin/axis.h"

namespace {

// The run lives in the shared tracking record: a press fills it, and the later drag and release
// steps read it back.
ReshapeRun &run() { return objtrack()->reshape; }

// One axis of a handle press: the edge pressed moves, the opposite stays;
// between the two outer bands a middle handle moves neither.
ResizeAxis press_axis(int32_t at, int32_t low, int32_t high) {
  ResizeAxis axis{};
  // With low 10 and high 50, a press up to 13 takes the low edge, 14 to 46 the middle and 47
  // onward the high edge. The low test comes first, so it wins where a small frame makes the bands
  // overlap.
  if (at <= low + 3) {
    axis.moving = low;
    axis.fixed = high;
  } else if (at < high - 3) {
    axis.moving = axis.fixed = (low + high) / 2;
  } else {
    axis.moving = high;
    axis.fixed = low;
  }
  axis.zero_extent = static_cast<int16_t>(low == high);
  // The distance from pointer to edge keeps the edge from jumping at the press: pressed at 12 with
  // the edge at 10, the offset is -2, and a pointer at 30 puts the edge at 28.
  axis.offset = axis.moving - at;
  return axis;
}

// The pointer, snapped with Control at the moving edges, then clamped.
void reshape_point(int32_t point[2], int flags) {
  const ReshapeRun &r = run();
  // The edge is what must land on the grid, not the pointer, so the offset is added before
  // snapping and taken off after. Clamping comes last so that a snap cannot carry the point out of
  // the clamp rectangle.
  if ((flags & TRACK_KEY_CONTROL) != 0) {
    int32_t edge[2] = {point[0] + r.vertical.offset, point[1] + r.horizontal.offset};
    snap_point_to_grid(edge);
    point[0] = edge[0] - r.vertical.offset;
    point[1] = edge[1] - r.horizontal.offset;
  }
  tool_clamp_point(point);
}

// The selection rectangle with its edges mapped for the pointer; the
// high-side choices apply to axes without extent (line ends).
void mapped_rect(const int32_t point[2], const int high[4], int32_t out[4]) {
  const ReshapeRun &r = run();
  // The pointer plus offset is where the moving edge now lies. Each edge is mapped from the
  // selection as it was at the press, not from the last band, so drag steps do not add up errors.
  const int32_t pv = point[0] + r.vertical.offset, ph = point[1] + r.horizontal.offset;
  out[0] = resize_map_edge(r.vertical, pv, r.selection[0], high[0]);
  out[1] = resize_map_edge(r.horizontal, ph, r.selection[1], high[1]);
  out[2] = resize_map_edge(r.vertical, pv, r.selection[2], high[2]);
  out[3] = resize_map_edge(r.horizontal, ph, r.selection[3], high[3]);
}

// Top and left take the low side, bottom and right the high one.
constexpr int resize_high[4] = {0, 0, 1, 1};

// Places the selection in the rectangle (normalised) by the resize command.
void place_rect(int32_t rect[4]) {
  // An edge dragged past its opposite leaves the rectangle reversed; the anchor conversion needs
  // the lower edge first.
  if (rect[0] > rect[2]) std::swap(rect[0], rect[2]);
  if (rect[1] > rect[3]) std::swap(rect[1], rect[3]);
  AnchorCells anchor{};
  rect_to_anchor(rect[0], rect[1], rect[2], rect[3], &anchor);
  object_place_command(anchor, 0);
}

// The corners of a line: its start and end, from its frame and direction.
void line_corners(const int32_t frame[4], int order, int32_t start[2], int32_t end[2]) {
  // With frame {10, 20, 40, 80} and order 0x1 the line starts at (10, 80) and ends at (40, 20).
  // Flipping both bits swaps the two ends.
  start[0] = (order & 0x2) != 0 ? frame[2] : frame[0];
  start[1] = (order & 0x1) != 0 ? frame[3] : frame[1];
  end[0] = (order & 0x2) != 0 ? frame[0] : frame[2];
  end[1] = (order & 0x1) != 0 ? frame[1] : frame[3];
}

}  // namespace

int resize_press(int32_t v, int32_t h, const int32_t frame[4], const int32_t *selection) {
  if (selection == nullptr) return TRACK_TOOL_IDLE;
  ReshapeRun &r = run();
  std::copy(selection, selection + 4, r.selection);
  r.horizontal = press_axis(h, frame[1], frame[3]);
  r.vertical = press_axis(v, frame[0], frame[2]);
  int32_t band[4] = {selection[0], selection[1], selection[2], selection[3]};
  // In highlight mode a second drawing erases the first, so the band must count as not shown
  // before the press draws it.
  objtrack()->band.shown = 0;
  rubber_rect_show(band);
  const bool spans_h = frame[1] == selection[1] && frame[3] == selection[3];
  const bool spans_v = frame[0] == selection[0] && frame[2] == selection[2];
  // An axis is left unfrozen only if the pressed frame spans the whole selection on it and
  // measures 3 pixels or less, too little for a middle band in press_axis. The selection and both
  // axes must be stored before this call, which reads them.
  resize_set_clamp_rect(!(spans_h && frame[3] - frame[1] <= 3),
                        !(spans_v && frame[2] - frame[0] <= 3));
  return TRACK_RESIZE;
}

void resize_drag(int32_t v, int32_t h, int flags) {
  int32_t point[2] = {v, h}, rect[4];
  reshape_point(point, flags);
  mapped_rect(point, resize_high, rect);
  rubber_rect_show(rect);
}

void resize_release(int32_t v, int32_t h, int flags) {
  rubber_rect_remove();
  // A click leaves the objects as they are; the band is already gone by then.
  if ((flags & TRACK_CLICK) != 0) return;
  int32_t point[2] = {v, h}, rect[4];
  reshape_point(point, flags);
  // Maps the release point just as the drag does, so the placed rectangle matches the band shown
  // for that point.
  mapped_rect(point, resize_high, rect);
  place_rect(rect);
}

int lineend_press(int32_t v, int32_t h, const int32_t frame[4], int line_flags,
                  const int32_t *selection) {
  if (selection == nullptr) return TRACK_TOOL_IDLE;
  ReshapeRun &r = run();
  std::copy(selection, selection + 4, r.selection);
  int32_t start[2], end[2];
  line_corners(frame, line_flags, start, end);
  const int32_t point[2] = {v, h};
  // The nearer end moves, measured as vertical plus horizontal distance. On a tie the line's end
  // moves, not its start.
  const bool start_moves =
      std::abs(start[0] - v) + std::abs(start[1] - h) < std::abs(end[0] - v) + std::abs(end[1] - h);
  const int32_t *moving = start_moves ? start : end, *fixed = start_moves ? end : start;
  // Stored so that line_corners gives the moving end first: when the end moves, both direction
  // bits are flipped.
  r.line_order = static_cast<int16_t>(start_moves ? line_flags : line_flags ^ 0x3);
  // The offset is 0, so the moving end goes to the pointer itself. A level or upright line has no
  // extent on one axis, which is noted for the edge mapping.
  r.vertical = ResizeAxis{moving[0], fixed[0], 0, static_cast<int16_t>(start[0] == end[0])};
  r.horizontal = ResizeAxis{moving[1], fixed[1], 0, static_cast<int16_t>(start[1] == end[1])};
  linetool_press(fixed[0], fixed[1], 0);
  int32_t own_start[2], own_end[2];
  line_corners(frame, r.line_order, own_start, own_end);
  resize_set_clamp_rect(!(selection[1] == own_start[1] && selection[3] == own_end[1]),
                        !(selection[0] == own_start[0] && selection[2] == own_end[0]));
  linetool_drag(point[0], point[1], 0);
  return TRACK_LINE_END;
}

void lineend_release(int32_t v, int32_t h, int flags) {
  linetool_erase();
  if ((flags & TRACK_CLICK) != 0) return;
  int32_t point[2] = {v, h}, rect[4];
  reshape_point(point, flags);
  const int order = run().line_order;
  // The two edges of an axis get opposite choices by its order bit: with 0x2 clear, top is 1 and
  // bottom 0. This tells them apart on a level line, where both lie at the same position.
  const int high[4] = {(order & 0x2) == 0, (order & 0x1) == 0, (order & 0x2) != 0,
                       (order & 0x1) != 0};
  mapped_rect(point, high, rect);
  place_rect(rect);
}

void resize_set_clamp_rect(int frozen_h, int frozen_v) {
  int32_t *clamp = objtrack()->clamp;
  // The object area gives the starting bounds, which each axis then adjusts from the run's
  // selection and axes.
  objtrack_object_area(clamp);
  const ReshapeRun &r = run();
  int32_t active[4];
  sheetwin_active_area_rect(active);
  // Each axis uses its own resolution: at 96 pixels per inch 32767 twips are about 2184 pixels,
  // leaving about 2172.
  const int32_t lv = twips_to_pixels(current_port->resolution_y, 32767) - 12;
  const int32_t lh = twips_to_pixels(current_port->resolution_x, 32767) - 12;
  int32_t bounds_v[2] = {clamp[0], clamp[2]}, bounds_h[2] = {clamp[1], clamp[3]};
  const int32_t sel_v[2] = {r.selection[0], r.selection[2]},
                sel_h[2] = {r.selection[1], r.selection[3]};
  const int32_t area_v[2] = {active[0], active[2]}, area_h[2] = {active[1], active[3]};
  resize_clamp_axis(r.vertical, sel_v, area_v, lv, frozen_v, bounds_v);
  resize_clamp_axis(r.horizontal, sel_h, area_h, lh, frozen_h, bounds_h);
  clamp[0] = bounds_v[0];
  clamp[2] = bounds_v[1];
  clamp[1] = bounds_h[0];
  clamp[3] = bounds_h[1];
}

void move_press_setup(const int32_t selection[4], int32_t v, int32_t h) {
  ReshapeRun &r = run();
  std::copy(selection, selection + 4, r.selection);
  r.press[0] = v;
  r.press[1] = h;
  r.offset[0] = selection[0] - v;
  r.offset[1] = selection[1] - h;
  r.size[0] = selection[2] - selection[0];
  r.size[1] = selection[3] - selection[1];
  int32_t band[4] = {selection[0], selection[1], selection[2], selection[3]};
  objtrack()->band.shown = 0;
  rubber_rect_show(band);
}

void move_drag(int32_t v, int32_t h) {
  int32_t point[2] = {v, h};
  tool_clamp_point(point);
  const ReshapeRun &r = run();
  // The size from the press is reused, so a move cannot stretch the band. A selection {100, 50,
  // 140, 120} pressed at (110, 60) has offset {-10, -10} and size {40, 70}; a pointer at (130, 90)
  // shows {120, 80, 160, 150}.
  const int32_t top = point[0] + r.offset[0], left = point[1] + r.offset[1];
  int32_t band[4] = {top, left, top + r.size[0], left + r.size[1]};
  rubber_rect_show(band);
}

void objtrack_end_move(int32_t v, int32_t h) {
  rubber_rect_remove();
  if ((objtrack()->flags & TRACK_CLICK) != 0) return;
  int32_t point[2] = {v, h};
  tool_clamp_point(point);
  const ReshapeRun &r = run();
  const int32_t dv = point[0] - r.press[0], dh = point[1] - r.press[1];
  // A drag that comes back to the press point runs no command, so nothing is recorded. The test
  // uses the clamped point, so it also covers a pointer held in place by the clamp.
  if (dv == 0 && dh == 0) return;
  AnchorCells anchor{};
  rect_to_anchor(r.selection[0] + dv, r.selection[1] + dh, r.selection[2] + dv, r.selection[3] + dh,
                 &anchor);
  // Kind 1 picks the move form of the place command, where place_rect passes 0 for a resize.
  object_place_command(anchor, 1);
}

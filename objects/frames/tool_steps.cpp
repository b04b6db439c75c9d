// The tools that draw their own shape while the button is held. Each run
// ends in command text (or, for a tool with a script, in the published
// shape) built from the anchor cells of what was drawn.
#include "objects/frames/tool_steps.h"

#include <algorithm>
#include <cstdlib>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/intl.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "graphics/device.h"
#include "graphics/hilite.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "objects/frames/objtrack.h"
#include "objects/frames/tool_command.h"
#include "objects/frames/tool_feedback.h"
#include "objects/frames/tool_geometry.h"
#include "script/namedset.h"
#include "sheetwin/layout.h"

namespace {

// Squared distance, saturated at INT32_MAX; the callers compare it only with small thresholds, so
// a far point still reads as far.
int32_t distance2(const int32_t a[2], const int32_t b[2]) {
  const int64_t dv = int64_t{a[0]} - b[0], dh = int64_t{a[1]} - b[1];
  return static_cast<int32_t>(std::min<int64_t>(dv * dv + dh * dh, INT32_MAX));
}

int32_t manhattan(const int32_t a[2], const int32_t b[2]) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]);
}

// The rectangle spanned by two points.
void span(const int32_t a[2], const int32_t b[2], int32_t out[4]) {
  out[0] = std::min(a[0], b[0]);
  out[1] = std::min(a[1], b[1]);
  out[2] = std::max(a[0], b[0]);
  out[3] = std::max(a[1], b[1]);
}

// The anchor of one point (a zero-size rectangle).
AnchorCells point_anchor(const int32_t point[2]) {
  AnchorCells anchor{};
  rect_to_anchor(point[0], point[1], point[0], point[1], &anchor);
  return anchor;
}

// Fills one published row for a point by repeating its top and left as bottom and right.
void point_reals(const AnchorCells &anchor, double out[4]) {
  out[0] = out[2] = anchor_real(anchor.top_row, anchor.fractions[ANCHOR_TOP]);
  out[1] = out[3] = anchor_real(anchor.left_column, anchor.fractions[ANCHOR_LEFT]);
}

// Grows only the row and column range; the fractions remain those of the first cell.
void widen(AnchorCells *range, const AnchorCells &cell, bool first) {
  if (first) {
    *range = cell;
    return;
  }
  range->top_row = std::min(range->top_row, cell.top_row);
  range->bottom_row = std::max(range->bottom_row, cell.bottom_row);
  range->left_column = std::min(range->left_column, cell.left_column);
  range->right_column = std::max(range->right_column, cell.right_column);
}

// Arc feedback: the quarter ellipse between the run's start and end.
void draw_arc(const int32_t *) {
  const ArcRun &arc = objtrack()->arc;
  int32_t rect[4];
  const int32_t start = arc_quarter_geometry(arc.start, arc.end, arc.mode, rect);
  hilite_arc(rect[0], rect[1], rect[2], rect[3], start, 900);
}

// Draws or erases, as the two are the same operation in highlight mode, and flips the flag to
// match. Start, end and mode may change only while the arc is hidden.
void toggle_arc() {
  ArcRun &arc = objtrack()->arc;
  objtrack_clipped(draw_arc, nullptr);
  arc.shown = static_cast<int16_t>(arc.shown == 0);
}

void draw_oval(const int32_t *r) { hilite_oval(r[0], r[1], r[2], r[3]); }

// Works like toggle_arc: the rectangle is recomputed from the two stored points, so erase before
// changing either of them.
void toggle_oval() {
  OvalRun &oval = objtrack()->oval;
  int32_t rect[4];
  span(oval.first, oval.second, rect);
  objtrack_clipped(draw_oval, rect);
  oval.shown = static_cast<int16_t>(oval.shown == 0);
}

// The polygon's vertices' bounding rectangle.
void polygon_bounds(int32_t out[4]) {
  const PolygonRun &polygon = objtrack()->polygon;
  // Seeds the bounds with the first vertex, so at least one must have been placed.
  span(polygon.points[0], polygon.points[0], out);
  for (int i = 1; i < polygon.count; i++) {
    out[0] = std::min(out[0], polygon.points[i][0]);
    out[1] = std::min(out[1], polygon.points[i][1]);
    out[2] = std::max(out[2], polygon.points[i][0]);
    out[3] = std::max(out[3], polygon.points[i][1]);
  }
}

// Repaints where the run drew its fixed edges, within the cells.
void polytool_invalidate_points() {
  int32_t r[4], cells[4];
  polygon_bounds(r);
  objtrack_pane(PANE_ALL, cells);
  r[0] = std::max(r[0], cells[0]);
  r[1] = std::max(r[1], cells[1]);
  r[2] = std::min(r[2], cells[2]);
  r[3] = std::min(r[3], cells[3]);
  // Bounds that miss the cells altogether come out reversed and queue nothing.
  if (r[0] <= r[2] && r[1] <= r[3]) objtrack_repaint(r);
}

// The rubber line is erased by redrawing it, but the placed edges were drawn plainly and can only
// go through a repaint.
void polytool_cancel() {
  linetool_erase();
  polytool_invalidate_points();
}

// The polygon so far as a command (open or closed); 0 when the values or
// the text cannot be had, and the run goes on.
int polytool_finish(int open) {
  PolygonRun &polygon = objtrack()->polygon;
  const int count = polygon.count;
  // Each vertex takes a row of four reals, the layout tool_finish publishes.
  auto *reals = static_cast<double *>(mem_alloc_raw(sizeof(double) * 4 * count));
  if (reals == nullptr) return 0;
  linetool_erase();
  ToolText text{};
  // The chain stops at the first append that fails, and ok then also keeps the vertex loop from
  // running.
  int ok =
      tool_text_append(&text, msg_cstr(MSG_TOOL_DESELECT)) && tool_text_append(&text, "\r") &&
      tool_text_append(&text, msg_cstr(open ? MSG_TOOL_POLYGON_OPEN : MSG_TOOL_POLYGON_CLOSED));
  AnchorCells range{};
  const char separator[3] = {static_cast<char>(intl.list_separator), ' ', '\0'};
  for (int i = 0; ok != 0 && i < count; i++) {
    const AnchorCells cell = point_anchor(polygon.points[i]);
    widen(&range, cell, i == 0);
    point_reals(cell, reals + 4 * i);
    // The separator goes between vertices, never after the last one.
    ok = anchor_position_append(&text, cell) &&
         (i + 1 == count || tool_text_append(&text, separator));
  }
  if (ok != 0) {
    int32_t feedback[4];
    polygon_bounds(feedback);
    tool_finish(text, reals, count, 0, range, feedback);
    // The repaint happens only on success; after a failure the run continues and its fixed edges
    // stay visible.
    polytool_invalidate_points();
  }
  tool_text_free(&text);
  mem_free_and_null(&reals);
  // polytool_release passes this on as its own result, so 0 keeps the run alive.
  return ok;
}

// A placed edge stays drawn, plainly, until the shape is made.
void draw_fixed_edge(const int32_t from[2], const int32_t to[2]) {
  dev_ops->set_pen(feedback_pen.color, feedback_pen.pattern, feedback_pen.width);
  dev_ops->move_pen(from[0], from[1]);
  dev_ops->line_to(to[0], to[1]);
}

// Keeps the shape within 32767 twips of the point on each axis.
void narrow_clamp(const int32_t point[2]) {
  // The clamp is only narrowed here. polytool_place calls linetool_press first, which sets the
  // clamp afresh, so the limit is measured from the latest point and not accumulated over the
  // vertices.
  const int32_t lv = twips_to_pixels(current_port->resolution_y, 32767) - 1;
  const int32_t lh = twips_to_pixels(current_port->resolution_x, 32767) - 1;
  int32_t *clamp = objtrack()->clamp;
  clamp[0] = std::max(clamp[0], point[0] - lv);
  clamp[1] = std::max(clamp[1], point[1] - lh);
  clamp[2] = std::min(clamp[2], point[0] + lv);
  clamp[3] = std::min(clamp[3], point[1] + lh);
}

void polytool_place(const int32_t point[2], int flags) {
  PolygonRun &polygon = objtrack()->polygon;
  // linetool_press clears the shown flag without drawing, so the rubber line has to be erased
  // first.
  linetool_erase();
  draw_fixed_edge(polygon.points[polygon.count - 1], point);
  // Control is masked out because the point has already been snapped and then clamped; a second
  // snap could push it back outside the clamp.
  linetool_press(point[0], point[1], flags & ~TRACK_KEY_CONTROL);
  narrow_clamp(point);
  // A release within two pixels of the first vertex adds nothing while there are fewer than three
  // vertices. This drops the release that follows the initial press as well as a return to the
  // start that could not close a shape.
  if (polygon.count <= 2 && manhattan(point, polygon.points[0]) <= 2) return;
  // With the array full the point is refused and the run goes on; storing it would write past the
  // allocation made in polytool_press.
  if (polygon.count >= POLYGON_TOOL_POINTS) {
    report_error(ERR_TOO_MANY_POINTS);
    return;
  }
  polygon.points[polygon.count][0] = point[0];
  polygon.points[polygon.count][1] = point[1];
  polygon.count++;
}

}  // namespace

void linetool_release(int32_t v, int32_t h, int flags) {
  // A last drag brings the end to the release point, snapped and clamped like the others, before
  // the line is erased.
  linetool_drag(v, h, flags);
  linetool_erase();
  const RubberLine &line = objtrack()->line;
  ToolText text{};
  double reals[8];
  AnchorCells start{};
  const AnchorCells end = point_anchor(line.end);
  // The second row is the end point; object_create_command_text fills the first from the fixed
  // point, which is passed as a zero-size rectangle.
  point_reals(end, reals + 4);
  if (object_create_command_text(&text, line.fixed[0], line.fixed[1], line.fixed[0], line.fixed[1],
                                 reals, &start) &&
      tool_text_append(&text, msg_cstr(MSG_TOOL_LINE_END)) && anchor_position_append(&text, end)) {
    const int32_t feedback[4] = {line.fixed[0], line.fixed[1], line.fixed[0], line.fixed[1]};
    tool_finish(text, reals, 2, 0, start, feedback);
  }
  tool_text_free(&text);
}

void arctool_press(int32_t v, int32_t h, int flags) {
  int32_t point[2] = {v, h};
  if ((flags & TRACK_KEY_CONTROL) != 0) snap_point_to_grid(point);
  tool_set_clamp_rect(point[0], point[1]);
  tool_clamp_point(point);
  ArcRun &arc = objtrack()->arc;
  // Mode 0 means that the arc's direction is still undecided.
  arc = ArcRun{{point[0], point[1]}, {point[0], point[1]}, 0, 0};
}

void arctool_drag(int32_t v, int32_t h, int flags) {
  int32_t point[2] = {v, h};
  tool_snap_clamp(point, flags);
  ArcRun &arc = objtrack()->arc;
  const int32_t d2 = distance2(point, arc.start);
  if (arc.mode == 0) {
    // A direction is chosen only once the pointer is clearly away: an offset of {2, 2} gives 8 and
    // is ignored, {0, 3} gives 9 and counts.
    if (d2 <= 8) return;
    // The larger offset decides, with ties going to mode 1, so {1, 3} leaves the start
    // horizontally.
    arc.mode = std::abs(point[1] - arc.start[1]) >= std::abs(point[0] - arc.start[0]) ? 1 : 2;
    arc.end[0] = point[0];
    arc.end[1] = point[1];
    arc.shown = 0;
    toggle_arc();
    return;
  }
  // The old arc is erased while the run still holds the end and mode it was drawn with.
  if (arc.shown != 0) toggle_arc();
  // Coming back this close forgets the direction, so the next move away can choose the other one.
  // The threshold is one below that for choosing, so a distance of 8 keeps a direction but cannot
  // set one.
  if (d2 <= 7) {
    arc.mode = 0;
    return;
  }
  arc.end[0] = point[0];
  arc.end[1] = point[1];
  // Outside the pane the end is still recorded but the arc stays hidden, and a release there makes
  // no object.
  if (objtrack_in_pane(point)) toggle_arc();
}

void arctool_release(int32_t v, int32_t h, int flags) {
  arctool_drag(v, h, flags);
  ArcRun &arc = objtrack()->arc;
  // A click without a real drag leaves the mode at 0 and so creates nothing.
  if (arc.mode != 0 && arc.shown != 0) {
    toggle_arc();
    int32_t frame[4], ellipse[4];
    // The command gets the box between the two points, which holds just the quarter; the full
    // ellipse serves only as the feedback area.
    span(arc.start, arc.end, frame);
    // Start angles 0, 900, 1800 and 2700 become quadrants 1 to 4, also published as the shape
    // code.
    const int quadrant = arc_quarter_geometry(arc.start, arc.end, arc.mode, ellipse) / 900 + 1;
    ToolText text{};
    double reals[4];
    AnchorCells anchor{};
    char line[64];
    format_text(line, sizeof line, msg_cstr(MSG_TOOL_ARC_QUADRANT), quadrant);
    if (object_create_command_text(&text, frame[0], frame[1], frame[2], frame[3], reals, &anchor) &&
        tool_text_append(&text, line))
      tool_finish(text, reals, 1, quadrant, anchor, ellipse);
    tool_text_free(&text);
  }
  arc.mode = 0;
}

void ovaltool_press(int32_t v, int32_t h, int flags) {
  int32_t point[2] = {v, h};
  if ((flags & TRACK_KEY_CONTROL) != 0) snap_point_to_grid(point);
  tool_set_clamp_rect(point[0], point[1]);
  tool_clamp_point(point);
  objtrack()->oval = OvalRun{{point[0], point[1]}, {point[0], point[1]}, 0};
}

void ovaltool_drag(int32_t v, int32_t h, int flags) {
  int32_t point[2] = {v, h};
  tool_snap_clamp(point, flags);
  OvalRun &oval = objtrack()->oval;
  // The oval shown is erased before its second point changes, since toggle_oval computes the
  // rectangle from both points.
  if (oval.shown != 0) toggle_oval();
  oval.second[0] = point[0];
  oval.second[1] = point[1];
  if (objtrack_in_pane(point)) toggle_oval();
}

void ovaltool_release(int32_t v, int32_t h, int flags) {
  ovaltool_drag(v, h, flags);
  OvalRun &oval = objtrack()->oval;
  // The oval is hidden here when the release fell outside the pane. A plain click inside it does
  // pass, because the drag above shows even a zero-size oval.
  if (oval.shown == 0) return;
  toggle_oval();
  int32_t frame[4];
  span(oval.first, oval.second, frame);
  ToolText text{};
  double reals[4];
  AnchorCells anchor{};
  if (object_create_command_text(&text, frame[0], frame[1], frame[2], frame[3], reals, &anchor))
    tool_finish(text, reals, 1, 0, anchor, frame);
  tool_text_free(&text);
}

int polytool_press(int32_t v, int32_t h, int flags) {
  int32_t point[2] = {v, h};
  if ((flags & TRACK_KEY_CONTROL) != 0) snap_point_to_grid(point);
  tool_set_clamp_rect(point[0], point[1]);
  tool_clamp_point(point);
  PolygonRun &polygon = objtrack()->polygon;
  // The vertex array is allocated on first use and reused by later runs, so only the count is
  // reset.
  if (polygon.points == nullptr) {
    polygon.points =
        static_cast<int32_t(*)[2]>(mem_alloc_zero(sizeof(int32_t[2]) * POLYGON_TOOL_POINTS));
    // Returning 0 tells the caller that no run has started.
    if (polygon.points == nullptr) return 0;
  }
  polygon.points[0][0] = point[0];
  polygon.points[0][1] = point[1];
  polygon.count = 1;
  linetool_press(point[0], point[1], 0);
  return 1;
}

int polytool_release(int32_t v, int32_t h, int flags) {
  int32_t point[2] = {v, h};
  if ((flags & TRACK_KEY_CONTROL) != 0) snap_point_to_grid(point);
  int32_t cells[4];
  objtrack_pane(PANE_ALL, cells);
  // The test comes before clamping, which would pull an outside point back in; a release beyond
  // the cells abandons the polygon and returns 1 to end the run.
  if (point[0] < cells[0] || point[0] > cells[2] || point[1] < cells[1] || point[1] > cells[3]) {
    polytool_cancel();
    return 1;
  }
  tool_clamp_point(point);
  PolygonRun &polygon = objtrack()->polygon;
  // Closing takes at least three vertices and a release near the first: from {50, 50}, {51, 51} is
  // 2 away and closes, while {52, 51} is 3 away and becomes a vertex. The closing release itself
  // is not stored.
  if (polygon.count > 2 && manhattan(point, polygon.points[0]) < 3) return polytool_finish(0);
  if ((flags & TRACK_DOUBLE) == 0) {
    polytool_place(point, flags);
    return 0;
  }
  // A double click ends the polygon open with the vertices already placed, without adding its own
  // point; a single vertex makes no shape and is cancelled.
  if (polygon.count > 1) return polytool_finish(1);
  polytool_cancel();
  return 1;
}

// Ends the run without a further point, under the same rule as a double click: two vertices or
// more make an open polygon, fewer are dropped.
void polytool_finish_open() {
  if (objtrack()->polygon.count > 1) {
    polytool_finish(1);
  } else {
    polytool_cancel();
  }
}

// The point is kept as pressed, neither snapped nor clamped, and nothing is drawn.
void pointtool_press(int32_t v, int32_t h) {
  objtrack()->point[0] = v;
  objtrack()->point[1] = h;
}

void pointtool_release() {
  const AnchorCells anchor = point_anchor(objtrack()->point);
  double reals[4];
  point_reals(anchor, reals);
  int16_t rect[4];
  anchor_result_rect(anchor, rect);
  // The result is set before the event fires and cleared after it, so it stands only while
  // namedset_fire_event runs.
  tool_result_set(reals, 1, 4, 0, rect);
  objtrack()->tool_creation_pending = 0;
  namedset_fire_event();
  tool_result_set(nullptr, 0, 0, 0, nullptr);
}

void bandtool_press(int32_t v, int32_t h, int flags) {
  int32_t point[2] = {v, h};
  if ((flags & TRACK_KEY_CONTROL) != 0) snap_point_to_grid(point);
  tool_set_clamp_rect(point[0], point[1]);
  tool_clamp_point(point);
  RubberRect &band = objtrack()->band;
  band.anchor[0] = point[0];
  band.anchor[1] = point[1];
  // Clearing the flag first makes rubber_rect_show draw the new band without trying to erase an
  // earlier one.
  band.shown = 0;
  int32_t rect[4] = {point[0], point[1], point[0], point[1]};
  rubber_rect_show(rect);
}

void bandtool_drag(int32_t v, int32_t h, int flags, int clamp) {
  int32_t point[2] = {v, h};
  if ((flags & TRACK_KEY_CONTROL) != 0) snap_point_to_grid(point);
  // Without the clamp the point follows the pointer freely, and the pane test below hides the band
  // once it leaves.
  if (clamp != 0) tool_clamp_point(point);
  if (!objtrack_in_pane(point)) {
    rubber_rect_remove();
    return;
  }
  const RubberRect &band = objtrack()->band;
  // The corners go into a local copy because rubber_rect_show sorts them in place; band.anchor
  // must stay the pressed corner so the drag can cross over it in either direction.
  int32_t rect[4] = {band.anchor[0], band.anchor[1], point[0], point[1]};
  rubber_rect_show(rect);
}

// Polygon vertex edits. The feedback shows the edges that meet the
// dragged vertex (three neighbours each side, enough for a smoothed
// curve) in highlight mode; the release refits the frame round the moved
// point so that the other points stay where they were on screen.
#include "objects/frames/vertex_edit.h"

#include <algorithm>
#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/hilite.h"
#include "graphics/port.h"
#include "graphics/spline.h"
#include "graphics/units.h"
#include "objects/frames/anchor.h"
#include "objects/frames/objtrack.h"
#include "objects/frames/tool_feedback.h"
#include "objects/object_items.h"
#include "objects/object_select.h"
#include "objects/object_shape_hit.h"
#include "objects/object_style.h"
#include "sheet/current_window.h"
#include "sheet/draw_object.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/sheet_window.h"

namespace {

// Carries a polygon vertex drag from press to release, and deletes or inserts single points. The
// press copies the frame and the neighbouring points, in pixels, into the tracker's shared
// VertexRun. Drag steps only move the centre held there and redraw the feedback, so the polygon
// stays untouched until the release. The release works out the new frame and stored points from
// that run, and so depends on a press having filled it. Deleting and inserting change the point
// array directly, without the run, and leave the frame as it is.
constexpr int kRing = VERTEX_RING / 2;  // neighbours each side

VertexRun &run() { return objtrack()->vertex; }

int point_count(const DrawObject *polygon) { return polygon->words[2]; }

// The ring position's point: the centre where it is the dragged vertex
// itself (wrapped round a small closed shape, or repeated at an open end).
const int32_t *ring_point(int k) {
  // Comparing indices rather than testing k == 0 matters on small shapes: in a closed triangle
  // with vertex 0 dragged, k = 3 comes back to index 0 and must follow the pointer, not the
  // position saved at the press.
  VertexRun &r = run();
  return r.ring_index[k + kRing] == r.index ? r.centre : r.ring[k + kRing];
}

void draw_feedback(const int32_t *) {
  VertexRun &r = run();
  if ((r.conditions & VERTEX_SMOOTHED) != 0) {
    for (int k = -kRing; k < 0; k++) spline_push_point(ring_point(k)[0], ring_point(k)[1]);
    for (int k = 0; k <= kRing; k++) hilite_curve_to(ring_point(k)[0], ring_point(k)[1]);
    return;
  }
  // An open shape has only one edge at its first or last point; the condition bits set by the
  // press leave out the edge that does not exist.
  if ((r.conditions & VERTEX_NO_PREVIOUS) == 0) {
    dev_ops->move_pen(ring_point(-1)[0], ring_point(-1)[1]);
    hilite_line_to(r.centre[0], r.centre[1]);
  }
  if ((r.conditions & VERTEX_NO_NEXT) == 0) {
    dev_ops->move_pen(ring_point(1)[0], ring_point(1)[1]);
    hilite_line_to(r.centre[0], r.centre[1]);
  }
}

// Drawing and erasing are the same call: highlighting the same lines a second time takes them
// away. The run's centre must therefore not change between the two.
void toggle_feedback() { objtrack_clipped(draw_feedback, nullptr); }

// Confines the pointer so that the refitted frame stays within 32767
// twips on each axis.
void vertex_clamp(const int32_t frame[4]) {
  const int32_t lv = twips_to_pixels(current_port->resolution_y, 32767) - 1;
  const int32_t lh = twips_to_pixels(current_port->resolution_x, 32767) - 1;
  int32_t *clamp = objtrack()->clamp;
  objtrack_object_area(clamp);
  // Each side of the pointer's area is limited by the opposite side of the frame. If lv were 2183
  // and the frame's bottom 2500, the pointer could not go above v = 317, so top to bottom never
  // exceeds lv.
  clamp[0] = std::max(clamp[0], frame[2] - lv);
  clamp[1] = std::max(clamp[1], frame[3] - lh);
  clamp[2] = std::min(clamp[2], frame[0] + lv);
  clamp[3] = std::min(clamp[3], frame[1] + lh);
}

// The point in pixels of the frame.
void unit_to_pixel(const RecPoint &p, const int32_t frame[4], int32_t out[2]) {
  // In a stored point a runs down the frame and b across it, while the frame is top, left, bottom,
  // right.
  out[0] = rel_to_abs(p.a, frame[0], frame[2]);
  out[1] = rel_to_abs(p.b, frame[1], frame[3]);
}

RecPoint pixel_to_unit(const int32_t p[2], const int32_t frame[4]) {
  return RecPoint{abs_to_rel(p[0], frame[0], frame[2]), abs_to_rel(p[1], frame[1], frame[3])};
}

// The smallest frame holding the centre and every other point.
void refitted_frame(const VertexRun &r, int32_t out[4]) {
  // Starting from the centre makes the dragged vertex count at its new place; its stored point
  // still holds the old one and is skipped below.
  out[0] = out[2] = r.centre[0];
  out[1] = out[3] = r.centre[1];
  const DrawObject *polygon = r.polygon;
  for (int i = 0; i < point_count(polygon); i++) {
    if (i == r.index) continue;
    int32_t p[2];
    unit_to_pixel(polygon->points[i], r.frame, p);
    out[0] = std::min(out[0], p[0]);
    out[1] = std::min(out[1], p[1]);
    out[2] = std::max(out[2], p[0]);
    out[3] = std::max(out[3], p[1]);
  }
}

void repaint_changed() {
  // Invalidated on both sides of the rebuild, so that the area the items covered before is
  // repainted as well as the one they cover now.
  objsel_invalidate_in_windows(0);
  doc_rebuild_object_items(sheet_current_view_document());
  objsel_invalidate_in_windows(1);
}

}  // namespace

int vertex_press(const ObjectItem *item) {
  VertexRun &r = run();
  DrawObject *polygon = item->object;
  const int count = point_count(polygon);
  const uint16_t shape = polygon_shape_flags(polygon);
  const bool closed = (shape & SHAPE_CLOSED) != 0;
  r.polygon = polygon;
  std::memcpy(r.frame, item->frame, sizeof r.frame);
  r.index = static_cast<int16_t>(objsel_pressed_vertex(r.offset));
  vertex_clamp(r.frame);
  r.conditions = 0;
  if (!closed && r.index == 0) r.conditions |= VERTEX_NO_PREVIOUS;
  if (!closed && r.index == count - 1) r.conditions |= VERTEX_NO_NEXT;
  if ((shape & SHAPE_SMOOTHED) != 0) r.conditions |= VERTEX_SMOOTHED;
  if (count <= 3) r.conditions |= VERTEX_FEW_POINTS;
  for (int k = -kRing; k <= kRing; k++) {
    const int index = polygon_index_wrap(r.index + k, count, closed);
    r.ring_index[k + kRing] = static_cast<int16_t>(index);
    unit_to_pixel(polygon->points[index], r.frame, r.ring[k + kRing]);
  }
  std::memcpy(r.centre, r.ring[kRing], sizeof r.centre);
  // Cleared before the first feedback: a value left from an earlier drag would make the next call
  // erase lines that are not on screen, or skip the drawing.
  r.shown = 0;
  vertex_drag_feedback(r.centre[0], r.centre[1]);
  return TRACK_VERTEX;
}

void vertex_press_offset(int32_t out[2]) {
  out[0] = run().offset[0];
  out[1] = run().offset[1];
}

void vertex_drag_feedback(int32_t v, int32_t h) {
  VertexRun &r = run();
  // Without this a pointer resting on one spot would make the lines flicker.
  if (r.shown != 0 && r.centre[0] == v && r.centre[1] == h) return;
  // Has to come before the centre changes, since the old lines can only be taken away from where
  // they were drawn.
  vertex_erase_feedback();
  r.centre[0] = v;
  r.centre[1] = h;
  toggle_feedback();
  r.shown = 1;
}

void vertex_erase_feedback() {
  if (run().shown == 0) return;
  toggle_feedback();
  run().shown = 0;
}

void vertex_release(int flags) {
  vertex_erase_feedback();
  VertexRun &r = run();
  if ((flags & TRACK_CLICK) != 0 || r.polygon == nullptr) return;
  DrawObject *polygon = r.polygon;
  int32_t frame[4];
  refitted_frame(r, frame);
  // With the frame unchanged the other points are already right, and converting them to pixels and
  // back could only add rounding.
  if (std::memcmp(frame, r.frame, sizeof frame) != 0) {
    for (int i = 0; i < point_count(polygon); i++) {
      int32_t p[2];
      // Out through the old frame and back through the new one keeps the pixel position. With the
      // frame's v range going from 100..200 to 100..170, a point at 150 moves from 50/100 to 50/70
      // of the height.
      unit_to_pixel(polygon->points[i], r.frame, p);
      polygon->points[i] = pixel_to_unit(p, frame);
    }
  }
  // After the loop, which also converts this point's old position and would otherwise treat the
  // new value as one in the old frame.
  polygon->points[r.index] = pixel_to_unit(r.centre, frame);
  AnchorCells anchor{};
  rect_to_anchor(frame[0], frame[1], frame[2], frame[3], &anchor);
  object_set_anchor(polygon, anchor);
  repaint_changed();
  // A further release without a new press then changes nothing.
  r.polygon = nullptr;
}

void polygon_delete_vertex(const ObjectItem *item) {
  DrawObject *polygon = item->object;
  const int count = point_count(polygon);
  int32_t offset[2];
  const int index = objsel_pressed_vertex(offset);
  if (count <= 2) {
    report_error(ERR_TOO_FEW_POINTS);
    return;
  }
  if (index < 0 || index >= count) return;
  // The smaller array is made before anything changes, so running out of memory leaves the polygon
  // whole.
  auto *points = static_cast<RecPoint *>(mem_alloc_zero(sizeof(RecPoint) * (count - 1)));
  if (points == nullptr) return;
  objsel_invalidate_in_windows(1);
  std::memcpy(points, polygon->points, sizeof(RecPoint) * index);
  // Closes the gap: with 5 points and index 2, points 0 and 1 are copied above and 3 and 4 land in
  // slots 2 and 3.
  std::memcpy(points + index, polygon->points + index + 1, sizeof(RecPoint) * (count - 1 - index));
  mem_free_and_null(&polygon->points);
  polygon->points = points;
  object_point_count(polygon) = static_cast<int16_t>(count - 1);
}

int polygon_insert_point(DrawObject *polygon, int32_t h_unit, int32_t v_unit, int index) {
  const int count = point_count(polygon);
  // The count is stored in 16 bits, hence the upper limit. An index equal to count is allowed and
  // appends.
  if (count >= INT16_MAX || index < 0 || index > count) return 0;
  if (!mem_resize(&polygon->points, sizeof(RecPoint) * count, sizeof(RecPoint) * (count + 1)))
    return 0;
  RecPoint *points = polygon->points;
  // The ranges overlap, so memmove is needed. With 4 points and index 1, points 1 to 3 move to 2
  // to 4.
  std::memmove(points + index + 1, points + index, sizeof(RecPoint) * (count - index));
  // The parameters come horizontal first, but the stored point is vertical first.
  points[index] = RecPoint{v_unit, h_unit};
  object_point_count(polygon) = static_cast<int16_t>(count + 1);
  return 1;
}

int polygon_insert_vertex_at(int32_t v, int32_t h, const ObjectItem *item) {
  DrawObject *polygon = item->object;
  const uint16_t shape = polygon_shape_flags(polygon);
  const PolygonShape outline{polygon->points, point_count(polygon), (shape & SHAPE_SMOOTHED) != 0,
                             0, (shape & SHAPE_CLOSED) != 0};
  const int after = polygon_edge_at(item->frame, outline, v, h);
  if (after < 0) return 1;
  objsel_invalidate_in_windows(1);
  const int32_t point[2] = {v, h};
  const RecPoint unit = pixel_to_unit(point, item->frame);
  // The new point follows the edge's first point; on the closing edge of a closed shape that means
  // appending at the end.
  polygon_insert_point(polygon, unit.b, unit.a, after + 1);
  return 1;
}

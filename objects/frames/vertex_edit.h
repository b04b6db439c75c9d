// Editing a polygon's vertices with the mouse: dragging one (with the
// edges on either side as feedback), deleting one and inserting one on an
// edge. These change the polygon in place; no command text is run.
#ifndef VORLA_OBJECTS_FRAMES_VERTEX_EDIT_H
#define VORLA_OBJECTS_FRAMES_VERTEX_EDIT_H

#include <cstdint>

struct DrawObject;
struct ObjectItem;

// A press on the vertex the last handle search found (object_select.h),
// of the polygon the item shows: confines the pointer, draws the feedback
// at the vertex. TRACK_VERTEX.
int vertex_press(const ObjectItem *item);
// The drag step at the point (the vertex offset added, snapped, clamped).
void vertex_drag_feedback(int32_t v, int32_t h);
// Erases the feedback; unless the release is a click, the vertex moves to
// where it was last shown and the frame is refitted round the points.
void vertex_release(int flags);
void vertex_erase_feedback();
// The offset from the pressed point to the vertex being dragged.
void vertex_press_offset(int32_t out[2]);

// Drops the vertex the last handle search found; error 1118 (nothing
// changes) when two points or fewer are left.
void polygon_delete_vertex(const ObjectItem *item);
// Inserts the point on the first edge of the item's polygon under it,
// after that edge's first point; nothing when no edge is under it. 1.
int polygon_insert_vertex_at(int32_t v, int32_t h, const ObjectItem *item);
// Inserts a point (frame units) so that it becomes point `index`; 0 when
// the array cannot grow (the polygon is unchanged).
int polygon_insert_point(DrawObject *polygon, int32_t h_unit, int32_t v_unit, int index);

#endif

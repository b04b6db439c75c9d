// Selected drawing objects: their items in the current worksheet window's
// selection, the links between those and the on-screen items, and their
// handles.
#ifndef VORLA_OBJECTS_OBJECT_SELECT_H
#define VORLA_OBJECTS_OBJECT_SELECT_H

#include <cstdint>

struct DrawObject;
struct ObjectItem;
struct SelectionItem;
struct WindowRecord;

// Handle looks and drawing modes.
enum {
  HANDLE_SQUARE_HOLLOW = 0,
  HANDLE_SQUARE_SOLID = 1,
  HANDLE_ROUND_HOLLOW = 2,
  HANDLE_ROUND_SOLID = 3,
};
enum { HANDLE_TOGGLE = 1, HANDLE_INVALIDATE = 2, HANDLE_COMPUTE = 3 };
// Half the side of a handle's box, pixels.
constexpr int HANDLE_HALF = 3;

// The handle box around (h, v) into `box`; modes 0 and 1 toggle it in
// highlight mode (drawing it again removes it), 2 invalidates it, 3 only
// computes it.
void draw_selection_handle(int h, int v, int look, int mode, int32_t box[4]);
// Toggles the handles of one item (when the window shows them).
void objitem_draw_handles(const ObjectItem *item, int mode);
// Toggles the handles of every linked item; with `unlink` also clears the
// items' links.
void objsel_draw_handles(int mode, int unlink);
// Clears the links of the window's selection items (live and saved) to
// on-screen items, before those items are recycled or freed.
void objsel_clear_links(WindowRecord *window);
// The selection item of an unlocked selected object with a handle under
// the point, or null. For a polygon the vertex pressed is remembered.
SelectionItem *objsel_handle_at_point(int v, int h);
// The polygon vertex the last handle search found, and the offset from
// the pressed point to it.
int objsel_pressed_vertex(int32_t offset[2]);

// Repaints the areas of the current worksheet window's selected objects
// in every window (with `redraw` also marking the sheet changed).
void objsel_invalidate_in_windows(int redraw);
// Applies an attribute statement (its bytes after the command number) to
// the selected objects and text of the current worksheet window; with no
// bytes (recording attribute slots) it offers their attribute records.
// 1, or 0 with the error posted.
int apply_text_format_to_selection(const uint8_t *block);

// The object's item in the current worksheet window's selection: the one
// there already, or a new one at the end; null when none can be added.
SelectionItem *objsel_select_object(DrawObject *object);
// The same without linking the items: for callers that add many objects
// and link once (objsel_link_items) when they are done.
SelectionItem *objsel_add_object(DrawObject *object);
// A new object selected alone: the handles of what was selected go and
// the current worksheet window's selection is let go first.
SelectionItem *objsel_select_only(DrawObject *object);
// Selects the topmost object under the point; its item, or null.
ObjectItem *objsel_select_at_point(int v, int h);
// Selects every object whose cells-pane frame lies inside the rectangle.
void objsel_select_in_rect(int32_t top, int32_t left, int32_t bottom, int32_t right);
// Links the selection's object items to the on-screen items showing their
// objects; the selection's last item (null without a selection).
SelectionItem *objsel_link_items();
// Set when an object joined the selection during the mouse operation.
int objsel_changed();
void objsel_set_changed(int changed);

// The object's frame in the window's pixels: 1 from its cells-pane item,
// 0 computed from its anchor. The bounded form fails (0) when an edge
// lies beyond 32767 pixels.
int object_pixel_frame(const DrawObject *object, int32_t out[4]);
int object_pixel_frame_bounded(const DrawObject *object, int32_t out[4]);
// The union of the selected objects' frames (locked ones only when asked);
// 0 when there is none or one lies out of range.
int objsel_bounds(const SelectionItem *head, int32_t out[4], int include_locked);

#endif

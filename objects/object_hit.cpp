// Which drawing object lies under a point of the current worksheet window:
// each item is tried by its object's shape, a group through its members,
// and the frontmost hit wins.
#include "objects/object_hit.h"

#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "objects/arc_ellipse.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/frames/anchor.h"
#include "objects/object_items.h"
#include "objects/object_shape_hit.h"
#include "objects/object_style.h"
#include "script/namedset.h"
#include "sheet/draw_object.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Compared with namedset_current_id(); an id that is neither of these counts as an active tool
// that is not the selection tool.
enum { TOOL_NONE = 0, TOOL_SELECTION = 1 };

// Elements 0 to 3 hold the frame and 4 to 7 the extent. Written only when a hosted control is hit,
// so after a miss the previous hit is still there.
int32_t pressed_control[8];

// All four edges count as inside, so a rectangle of zero height or width can still be hit.
bool within(const int32_t rect[4], int v, int h) {
  return v >= rect[0] && v <= rect[2] && h >= rect[1] && h <= rect[3];
}

// Falls back to 96 dpi when the window has no port or the port has no horizontal resolution.
int pen_pixels(const DrawObject *object) {
  const Port *port = win_port(current_sheet_window);
  int32_t dpi = port != nullptr && port->resolution_x > 0 ? port->resolution_x : 96;
  return twips_to_pixels(dpi, object_pen_width(object));
}

// With a tool active, or with no control in the host, the whole frame counts and `control` is left
// unset.
int control_object_hit(const ObjectItem *item, int v, int h, int tool, ControlRecord **control) {
  auto *hosted = static_cast<ControlRecord *>(item->object->data);
  if (tool != TOOL_NONE || hosted == nullptr) return within(item->frame, v, h);
  // The bounds must be set before the hit test: the same control can be shown by several items,
  // each with its own frame.
  ctl_set_bounds(hosted, item->frame[0], item->frame[1], item->frame[2], item->frame[3]);
  if (!ctl_hit_test(hosted, v, h, 0)) return 0;
  for (int i = 0; i < 4; i++) {
    pressed_control[i] = item->frame[i];
    pressed_control[4 + i] = item->extent[i];
  }
  if (control != nullptr) *control = hosted;
  return 1;
}

// The frame alone does not tell which diagonal the line runs along; the line's flags decide that,
// and the test is then made against the segment.
int line_hit(const ObjectItem *item, int v, int h) {
  int32_t ends[4];
  line_ends(item->frame, line_flags(item->object), ends);
  return segment_hit(ends[0], ends[1], ends[2], ends[3], v, h);
}

// A filled oval is hit anywhere inside, an unfilled one only on its outline, with the pen's width
// in pixels taken into account.
int oval_hit(const ObjectItem *item, int v, int h) {
  if (object_fill_pattern(item->object) != 0) return ellipse_contains_point(item->frame, v, h);
  return ellipse_outline_hit(item->frame, v, h, pen_pixels(item->object));
}

int arc_hit(const ObjectItem *item, int v, int h) {
  const DrawObject *arc = item->object;
  // A copy, because arc_ellipse_rect changes the rectangle in place and the item's frame must stay
  // as it is.
  int32_t ellipse[4] = {item->frame[0], item->frame[1], item->frame[2], item->frame[3]};
  arc_ellipse_rect(ellipse, arc);
  return arc_shape_hit(ellipse, arc_start_angle(arc), arc_sweep(arc), object_fill_pattern(arc) != 0,
                       pen_pixels(arc), v, h);
}

int box_hit(const ObjectItem *item, int v, int h) {
  const BorderStyle style = object_box_style(item->object);
  // The insets stay zero when the device has no border_insets operation.
  Rect insets{};
  if (dev_ops != nullptr && dev_ops->border_insets != nullptr)
    dev_ops->border_insets(&style, &insets);
  // Put into the same top, left, bottom, right order as the frame.
  const int32_t sides[4] = {insets.top, insets.left, insets.bottom, insets.right};
  return box_shape_hit(item->frame, sides, style.fill.flag != 0, v, h);
}

int polygon_hit(const ObjectItem *item, int v, int h) {
  DrawObject *polygon = item->object;
  const uint16_t flags = polygon_shape_flags(polygon);
  PolygonShape shape{polygon->points, object_point_count(polygon), (flags & SHAPE_SMOOTHED) != 0,
                     object_fill_pattern(polygon) != 0, (flags & SHAPE_CLOSED) != 0};
  return point_in_polygon(item->frame, shape, v, h);
}

// Tries every member of the group item's object; the last member hit wins.
int group_member_hit(const ObjectItem *item, int v, int h, ControlRecord **control,
                     ObjectItem **hit) {
  int any = 0;
  for (auto *member = static_cast<DrawObject *>(item->object->data); member != nullptr;
       member = member->next) {
    ObjectItem temporary{};
    temporary.object = member;
    temporary.pane = item->pane;
    // Members are placed relative to the group's frame, so the frame is worked out anew for each
    // test. The extent is the bare frame, without a drawing margin.
    group_object_frame(item->frame, member, temporary.frame);
    for (int i = 0; i < 4; i++) temporary.extent[i] = temporary.frame[i];
    ObjectItem *inner = nullptr;
    if (object_item_hit(&temporary, v, h, control, &inner)) any = 1;
  }
  // The caller gets the group's own item, since the members' items are locals that end with each
  // loop pass.
  if (any && hit != nullptr) *hit = const_cast<ObjectItem *>(item);
  return any;
}

int shape_hit(ObjectItem *item, int v, int h, int tool, ControlRecord **control, ObjectItem **hit) {
  switch (item->object->type) {
    case OBJECT_CONTROL_HOST:
      return control_object_hit(item, v, h, tool, control);
    case OBJECT_CHART:
      return within(item->frame, v, h);
    case OBJECT_LINE:
      return line_hit(item, v, h);
    case OBJECT_ARC:
      return arc_hit(item, v, h);
    case OBJECT_KIND_7:
      return oval_hit(item, v, h);
    case OBJECT_KIND_8:
      return box_hit(item, v, h);
    case OBJECT_POLYGON:
      return polygon_hit(item, v, h);
    case OBJECT_GROUP:
      return group_member_hit(item, v, h, control, hit);
    default:
      // Other types have no shape test: passing the extent test in object_item_hit is enough.
      return 1;
  }
}

}  // namespace

// Runs the cheap rejections before the shape test. Groups come back here for each member through
// group_member_hit, so a member is also checked against its own flags and the group's pane.
int object_item_hit(ObjectItem *item, int v, int h, ControlRecord **control, ObjectItem **hit) {
  const int tool = namedset_current_id();
  const bool title_pane = item->pane != OBJITEM_PANE_CELLS;
  // Items in the title panes cannot be hit while a tool is active.
  if (title_pane && tool != TOOL_NONE) return 0;
  if (!within(item->extent, v, h)) return 0;
  const DrawObject *object = item->object;
  const bool container = object->type == OBJECT_CONTROL_HOST || object->type == OBJECT_GROUP;
  // Outside the selection tool, a locked or hidden object is passed over, unless it is a control
  // host or group.
  const bool passive = tool != TOOL_SELECTION && (object->flags & (OBJECT_LOCKED | OBJECT_HIDDEN));
  // Groups must get through even when only controls are wanted, as a member may host one.
  if ((control != nullptr || passive || title_pane) && !container) return 0;
  ObjectItem *found = item;
  if (!shape_hit(item, v, h, tool, control, &found)) return 0;
  if (hit != nullptr) *hit = found;
  return 1;
}

ObjectItem *objects_hit_test(int v, int h, ControlRecord **control) {
  // Cleared first because the item tests write it only when a control is hit.
  if (control != nullptr) *control = nullptr;
  const WorksheetWindowTail *tail = sheetwin_tail(current_sheet_window);
  ObjectItem *result = nullptr;
  for (ObjectItem *item = tail != nullptr ? tail->object_items : nullptr; item != nullptr;
       item = item->next) {
    ObjectItem *hit = nullptr;
    // No early exit: the list runs back to front, so a later hit lies in front and replaces the
    // earlier one.
    if (object_item_hit(item, v, h, control, &hit)) result = item;
  }
  return result;
}

const int32_t *objhit_pressed_control_item() { return pressed_control; }

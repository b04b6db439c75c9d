// The object layer of worksheet windows: a press with a drawing tool
// starts the tool's run, motion drives the drag the press started, and
// the release ends it through the tracking steps. The focused edit line
// takes the navigation keys when the workspace option says so.
#include "objects/object_mouse.h"

#include <algorithm>

#include "graphics/port.h"
#include "graphics/track_state.h"
#include "objects/chart_interaction_hooks.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/frames/objtrack.h"
#include "objects/frames/reshape.h"
#include "objects/frames/tool_feedback.h"
#include "objects/frames/tool_steps.h"
#include "objects/frames/vertex_edit.h"
#include "objects/object_hit.h"
#include "objects/object_select.h"
#include "objects/object_style.h"
#include "objects/object_tree.h"
#include "sheet/chart_hooks.h"
#include "sheet/current_window.h"
#include "sheet/draw_object.h"
#include "sheetwin/axis.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/handlers.h"
#include "sheetwin/layout.h"
#include "sheetwin/selection.h"
#include "sheetwin/window_events.h"
#include "sheetwin/worksheet_window.h"
#include "shell/cursor.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

int16_t edit_line_keeps_navigation;

namespace {

// What a double click that ends a polygon takes from the event loop's
// tracking word, so that the loop forgets the press: the buttons, the
// click bits and the multiple-click flag.
constexpr uint16_t POLYGON_END_TRACK_BITS = 0x235C;
// What a press with Control or Shift on another item than the last one
// takes from the tracking word and from its flags, so that it starts no
// double click: the click bits and the multiple-click flag.
constexpr uint16_t MODIFIED_PRESS_TRACK_BITS = 0x201C;
constexpr uint16_t CLICK_FLAGS = TRACK_DOUBLE | TRACK_FURTHER_CLICK | TRACK_CLICK;
// The pointer area of a point over an object's item or handle.
constexpr int16_t POINTER_AREA_OBJECT = 2;
constexpr int TRACK_ANY_BUTTON = TRACK_BUTTON_1 | TRACK_BUTTON_2 | TRACK_BUTTON_3;
// The script events of the pointer coming over an object and leaving it.
constexpr int OBJECT_ENTER_EVENT = 24;
constexpr int OBJECT_LEAVE_EVENT = 25;
// The script events of a press on an object and of its release.
constexpr int OBJECT_PRESS_EVENT = 28;
constexpr int OBJECT_RELEASE_EVENT = 29;

// The tracking state a drawing tool's press starts, or -1 when the tool
// takes no press (no tool, the arrow).
int tool_press(int tool, int32_t v, int32_t h, int flags) {
  ObjectTracking &t = *objtrack();
  switch (tool) {
    case TOOL_NONE:
    case TOOL_ARROW:
      return -1;
    case TOOL_LINE:
      linetool_press(v, h, flags);
      return TRACK_LINE;
    case TOOL_ARC:
      arctool_press(v, h, flags);
      return TRACK_ARC;
    case TOOL_OVAL:
      ovaltool_press(v, h, flags);
      return TRACK_OVAL;
    case TOOL_POINT:
      pointtool_press(v, h);
      return TRACK_POINT;
    case TOOL_POLYGON:
      if (t.state != TRACK_IDLE && t.state != TRACK_TOOL_IDLE) return t.state;
      return polytool_press(v, h, flags) != 0 ? TRACK_POLYGON : TRACK_TOOL_IDLE;
    default:
      bandtool_press(v, h, flags);
      return TRACK_BAND;
  }
}

// Whether the object is the only selected one.
bool only_selected(const DrawObject *object) {
  int count = 0;
  for (const SelectionItem *item = sheet_current_selection(); item != nullptr; item = item->next) {
    const DrawObject *selected = selected_object(item, true);
    if (selected != nullptr && (selected != object || ++count > 1)) return false;
  }
  return count == 1;
}

// A press on a polygon's vertex handle: Control on the only selected
// polygon deletes the vertex, else the vertex is dragged.
int vertex_handle_press(const SelectionItem *pressed, int flags) {
  const auto *item = static_cast<const ObjectItem *>(pressed->item_link);
  if (item == nullptr) return TRACK_DONE;
  if ((flags & TRACK_KEY_CONTROL) != 0 && only_selected(item->object)) {
    polygon_delete_vertex(item);
    return TRACK_TOOL_IDLE;
  }
  return vertex_press(item);
}

// A press on a handle of a selected object (no tool or the arrow): a
// line's end moves that end, a polygon's vertex that vertex, any other
// handle resizes the selection.
int handle_press(int32_t v, int32_t h, int flags, DrawObject **pressed_object) {
  SelectionItem *pressed = objsel_handle_at_point(v, h);
  if (pressed == nullptr) return -1;
  auto *object = static_cast<DrawObject *>(pressed->object);
  *pressed_object = object;
  int32_t offset[2];
  if (object->type == OBJECT_POLYGON && objsel_pressed_vertex(offset) >= 0)
    return vertex_handle_press(pressed, flags);
  int32_t frame[4], union_rect[4];
  object_pixel_frame(object, frame);
  const int32_t *selection =
      objsel_bounds(sheet_current_selection(), union_rect, 0) != 0 ? union_rect : nullptr;
  if (object->type == OBJECT_LINE) return lineend_press(v, h, frame, line_flags(object), selection);
  return resize_press(v, h, frame, selection);
}

// A press on an object: it joins (or becomes) the selection and the
// selection starts to move, confined so that it stays in the active area.
int object_press(ObjectItem *item, int32_t v, int32_t h, int flags) {
  if (item->selection == nullptr) {
    if ((flags & (TRACK_KEY_CONTROL | TRACK_KEY_SHIFT)) == 0)
      sheetwin_clear_selection(current_sheet_window);
    objsel_select_at_point(v, h);
  }
  objitem_remember(item);
  DrawObject *object = item->object;
  VtChart *chart = chart_hooks.chart_of(object);
  if (chart != nullptr && (flags & TRACK_BUTTON_1) != 0) {
    chart_interaction_hooks.mouse_press(chart, v, h, flags);
    if (objtrack()->state != TRACK_MOVE) return objtrack()->state;
  }
  if ((flags & TRACK_KEY_CONTROL) != 0 && object->type == OBJECT_POLYGON &&
      !(object->flags & OBJECT_LOCKED) && only_selected(object))
    return polygon_insert_vertex_at(v, h, item);
  int32_t bounds[4], active[4];
  if (objsel_bounds(sheet_current_selection(), bounds, 0) == 0) return TRACK_TOOL_IDLE;
  sheetwin_active_area_rect(active);
  int32_t *clamp = objtrack()->clamp;
  clamp[0] = active[0] + std::min(v - bounds[0], 32767);
  clamp[1] = active[1] + std::min(h - bounds[1], 32767);
  clamp[2] = active[2] - std::min(bounds[2] - v, 32767);
  clamp[3] = active[3] - std::min(bounds[3] - h, 32767);
  move_press_setup(bounds, v, h);
  return TRACK_MOVE;
}

// A press on the text of a text box that is not the window's focused
// text first ends the window's selection; the host becomes the selection
// as text inside a control. False when the entry in progress would not
// let the selection go.
bool select_control_text(WindowRecord *window, ObjectItem *item, ControlRecord *control) {
  if (current_cursor_kind != CURSOR_TEXT || control->type != CONTROL_TEXT_BOX ||
      window->controls.focus_text == control)
    return true;
  if (sheetwin_move_cell_pointer(window, MOVE_CLEAR_OBJECTS | MOVE_CLEAR_CELLS, 0, 0, 0, 0, 0) == 0)
    return false;
  SelectionItem *selected = objsel_select_object(item->object);
  if (selected != nullptr) selected->kind = SEL_ITEM_CONTROL_TEXT;
  return true;
}

// A press with no tool on a sheet control: the control tracks the mouse
// (TRACK_CONTROL) while the window's handles are off; -1 when the control
// does not take it.
int control_press(WindowRecord *window, ObjectItem *item, ControlRecord *control, int32_t v,
                  int32_t h, int flags) {
  if (!select_control_text(window, item, control)) {
    objitem_remember(item);
    return TRACK_IDLE;
  }
  objsel_draw_handles(HANDLE_TOGGLE, 0);
  if (!ctl_mouse_press(&window->controls, control, item->frame, v, h, flags)) {
    if (window->controls.pressed == control) window->controls.pressed = nullptr;
    objsel_draw_handles(HANDLE_TOGGLE, 0);
    return -1;
  }
  objitem_remember(item);
  return window->controls.pressed != nullptr ? TRACK_CONTROL : TRACK_TOOL_IDLE;
}

// A sheet control's host is the object whose events the control's
// handlers raise while the mouse works on it (null: none).
void track_host(WindowRecord *window, DrawObject *host) {
  SheetEventPart &events = sheetwin_tail(window)->events;
  events.cell_event_running = host != nullptr ? 2 : 0;
  events.tracked_object = host;
}

// Fires an object event with the object tracked; 1 to go on, 0 when the
// handler cancelled (the window gone counts as cancelled). The tracked
// object stays; the caller clears it.
int fire_object_event(int kind, WindowRecord *window, DrawObject *object, const int32_t point[2]) {
  SheetEventPart &events = sheetwin_tail(window)->events;
  events.tracked_object = object;
  events.cell_event_running = 2;
  const int go = script_fire_window_event(kind, window, object, point, nullptr, nullptr);
  if (sheetwin_tail(window) == nullptr) return 0;
  events.cell_event_running = 0;
  return go;
}

// Tells the objects the pointer leaves (event 25) and the one it comes
// over (event 24); 0 when a handler cancelled.
int hover(WindowRecord *window, const ObjectItem *item, const int32_t point[2]) {
  auto *tracked = static_cast<DrawObject *>(sheetwin_tail(window)->events.tracked_object);
  DrawObject *under = item != nullptr ? item->object : nullptr;
  if (tracked != nullptr && under != tracked) {
    const int go = fire_object_event(OBJECT_LEAVE_EVENT, window, tracked, point);
    if (sheetwin_tail(window) == nullptr) return 0;
    sheetwin_tail(window)->events.tracked_object = nullptr;
    if (go == 0) {
      set_cursor_kind(CURSOR_ARROW);
      return 0;
    }
  }
  if (under == nullptr || under == sheetwin_tail(window)->events.tracked_object) return 1;
  const int go = fire_object_event(OBJECT_ENTER_EVENT, window, under, point);
  if (go == 0 && sheetwin_tail(window) != nullptr) set_cursor_kind(CURSOR_ARROW);
  return go;
}

// A double click with the arrow on the selection, idle or just moved (or
// idle over an object): its release runs the double-click action.
bool starts_double_click(int tool, int flags, int16_t pointer_area) {
  const int32_t state = objtrack()->state;
  return tool == TOOL_ARROW && (flags & TRACK_DOUBLE) != 0 &&
         (state == TRACK_MOVE || state == TRACK_TOOL_IDLE ||
          (state == TRACK_IDLE && pointer_area == POINTER_AREA_OBJECT));
}

// The cursor over an object with no button down and no tool: a sheet
// control's own (the text cursor over a text box's text), else the
// crosshair.
int idle_object_cursor(int32_t v, int32_t h) {
  ControlRecord *control = nullptr;
  const ObjectItem *host = objects_hit_test(v, h, &control);
  const int kind = control != nullptr ? ctl_cursor_at(control, v, h, host->frame) : 0;
  return kind != 0 ? kind : int{CURSOR_CROSSHAIR};
}

// The states a button-3 press completes at once, as a whole click.
bool completes_as_click(int32_t state) {
  return (state >= TRACK_TOOL_IDLE && state <= TRACK_CONTROL) || state == TRACK_VERTEX ||
         state == TRACK_LINE_END || state == TRACK_POINT || state == TRACK_CHART;
}

// The cursor while a tool or a drag is current: the plain one when the
// press has done its work; for no tool the plus over cells, the plain one
// in a window whose cells are hidden.
int tool_idle_cursor(int32_t what) {
  if (objtrack()->state == TRACK_DONE) return CURSOR_ARROW;
  if (what != 0) return CURSOR_CROSSHAIR;
  const WorksheetWindowTail *tail = sheetwin_tail(current_sheet_window);
  const bool cells_hidden = tail != nullptr && (tail->view.view_flags & VIEW_CELLS_HIDDEN) != 0;
  return cells_hidden ? CURSOR_ARROW : CURSOR_PLUS;
}

bool in_cell_area(const int32_t point[2]) {
  int32_t cells[4];
  objtrack_pane(PANE_ALL, cells);
  return point[0] >= cells[0] && point[0] <= cells[2] && point[1] >= cells[1] &&
         point[1] <= cells[3];
}

// Motion while a drag runs: the drag step with the tool's cursor.
int drag_with_cursor(const int32_t point[2]) {
  set_cursor_kind(tool_idle_cursor(objtrack_tool()));
  objtrack_drag_step(point);
  return 1;
}

// Motion by state; 0 when not taken.
int drag_by_state(const int32_t point[2], int flags) {
  ObjectTracking &t = *objtrack();
  const bool inside = in_cell_area(point);
  switch (t.state) {
    case TRACK_IDLE:
      return 0;
    case TRACK_TOOL_IDLE:
    case TRACK_DOUBLE_CLICK:
      set_cursor_kind(inside ? tool_idle_cursor(objtrack_tool()) : CURSOR_ARROW);
      return 1;
    case TRACK_DONE:
      set_cursor_kind(CURSOR_ARROW);
      return 1;
    case TRACK_POLYGON:
      if (inside || (flags & TRACK_BUTTON_1) != 0) return drag_with_cursor(point);
      linetool_erase();
      polytool_finish_open();
      t.state = TRACK_TOOL_IDLE;
      set_cursor_kind(CURSOR_ARROW);
      return 1;
    case TRACK_CONTROL:
      if (objitem_remembered() != nullptr)
        ctl_mouse_drag(&current_sheet_window->controls, objitem_remembered()->frame, point[0],
                       point[1], flags);
      return 1;
    case TRACK_RESIZE:
    case TRACK_MOVE:
    case TRACK_BAND:
    case TRACK_ARC:
    case TRACK_LINE:
    case TRACK_OVAL:
    case TRACK_VERTEX:
    case TRACK_LINE_END:
      return drag_with_cursor(point);
    case TRACK_CHART:
      objtrack_drag_step(point);
      return 1;
    default:
      return 1;
  }
}

}  // namespace

void objmouse_forget_clicked() { objitem_remember(nullptr); }

int object_mouse_press(WindowRecord *window, int vertical, int horizontal, int flags) {
  sheetwin_make_current(window);
  device_set_port(window);
  ObjectTracking &t = *objtrack();
  t.flags = static_cast<uint16_t>(flags);
  if (t.state == TRACK_POLYGON && (flags & TRACK_DOUBLE) != 0) {
    t.flags &= static_cast<uint16_t>(~TRACK_BUTTON_1);
    *track_state &= static_cast<uint16_t>(~POLYGON_END_TRACK_BITS);
    objtrack_release_step(vertical, horizontal);
    t.state = TRACK_TOOL_IDLE;
    set_cursor_kind(CURSOR_ARROW);
    return 1;
  }
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || vertical < tail->layout.rows.start) return 0;
  const int tool = objtrack_tool();
  ObjectItem *item = objects_hit_test(vertical, horizontal, nullptr);
  ControlRecord *control = nullptr;
  ObjectItem *host = tool == TOOL_NONE ? objects_hit_test(vertical, horizontal, &control) : nullptr;
  if ((flags & (TRACK_KEY_CONTROL | TRACK_KEY_SHIFT)) != 0 && objitem_remembered() != item) {
    *track_state &= static_cast<uint16_t>(~MODIFIED_PRESS_TRACK_BITS);
    flags &= ~CLICK_FLAGS;
    t.flags = static_cast<uint16_t>(flags);
  }
  if (starts_double_click(tool, flags, tail->events.pointer_area)) {
    t.state = TRACK_DOUBLE_CLICK;
    return 1;
  }
  objitem_remember(nullptr);
  if (tool == TOOL_NONE && control != nullptr) track_host(window, host->object);
  DrawObject *pressed = item != nullptr ? item->object : nullptr;
  int state = tool_press(tool, vertical, horizontal, flags);
  if (state < 0 && control != nullptr)
    state = control_press(window, host, control, vertical, horizontal, flags);
  if (state < 0 && tool <= TOOL_ARROW) state = handle_press(vertical, horizontal, flags, &pressed);
  if (state < 0 && item != nullptr && item->object->type != OBJECT_CONTROL_HOST)
    state = object_press(item, vertical, horizontal, flags);
  if (state < 0 && tool == TOOL_ARROW) {
    bandtool_press(vertical, horizontal, flags);
    state = TRACK_BAND;
  }
  if (state < 0) {
    t.state = TRACK_IDLE;
    if (tool == TOOL_NONE && control != nullptr) track_host(window, nullptr);
    return 0;
  }
  t.state = state;
  if (tool == TOOL_NONE && control == nullptr && pressed != nullptr &&
      pressed->type != OBJECT_CONTROL_HOST) {
    const int32_t point[2] = {vertical, horizontal};
    fire_object_event(OBJECT_PRESS_EVENT, window, pressed, point);
    if (sheetwin_tail(window) == nullptr) return 1;
    sheetwin_make_current(window);
    device_set_port(window);
  }
  if ((flags & TRACK_BUTTON_3) != 0 && (flags & TRACK_BUTTON_1) == 0 &&
      completes_as_click(t.state)) {
    objtrack_release_step(vertical, horizontal);
    t.state = TRACK_DONE;
  }
  return 1;
}

int object_mouse_drag(WindowRecord *window, int vertical, int horizontal, int flags) {
  sheetwin_make_current(window);
  device_set_port(window);
  ObjectTracking &t = *objtrack();
  t.flags = static_cast<uint16_t>(flags);
  const int32_t point[2] = {vertical, horizontal};
  if ((flags & TRACK_BUTTON_1) == 0 && t.state != TRACK_POLYGON && t.state != TRACK_DONE)
    t.state = in_cell_area(point) && objtrack_tool() != TOOL_NONE ? TRACK_TOOL_IDLE : TRACK_IDLE;
  int taken = drag_by_state(point, flags);
  if ((flags & TRACK_ANY_BUTTON) != 0) return taken;
  ObjectItem *item = objects_hit_test(vertical, horizontal, nullptr);
  if (item != nullptr && t.state == TRACK_IDLE) {
    set_cursor_kind(idle_object_cursor(vertical, horizontal));
    taken = 1;
  }
  return hover(window, item, point) != 0 ? taken : 0;
}

int object_mouse_release(WindowRecord *window, int vertical, int horizontal, int flags) {
  sheetwin_make_current(window);
  device_set_port(window);
  objtrack()->flags = static_cast<uint16_t>(flags);
  const ObjectItem *pressed = objitem_remembered();
  if (objtrack_tool() == TOOL_NONE && pressed != nullptr &&
      pressed->object->type == OBJECT_CONTROL_HOST)
    track_host(window, pressed->object);
  const int result = objtrack_release_step(vertical, horizontal);
  if (sheetwin_tail(window) == nullptr) return result;
  sheetwin_make_current(window);
  device_set_port(window);
  ObjectItem *remembered = objitem_remembered();
  int go = 1;
  if (objtrack_tool() == TOOL_NONE && remembered != nullptr &&
      remembered->object->type != OBJECT_CONTROL_HOST) {
    const int32_t point[2] = {vertical, horizontal};
    go = fire_object_event(OBJECT_RELEASE_EVENT, window, remembered->object, point);
    if (sheetwin_tail(window) == nullptr) return 0;
    if (go == 0) {
      objitem_remember(nullptr);
      sheet_current_from_front();
    }
  }
  SheetEventPart &events = sheetwin_tail(window)->events;
  events.cell_event_running = 0;
  events.tracked_object = nullptr;
  return go != 0 ? result : 0;
}

int object_scroll_command(WindowRecord *window, int code, int modifiers) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return 0;
  ControlRecord *focus = window->controls.focus;
  if (focus == nullptr || (focus == tail->entry.edit_line && edit_line_keeps_navigation == 0)) {
    // Without a focused control a chart selected first takes the code.
    const SelectionItem &first = tail->sel.head;
    VtChart *chart = first.kind == SEL_ITEM_OBJECT
                         ? chart_hooks.chart_of(static_cast<DrawObject *>(first.object))
                         : nullptr;
    return chart != nullptr && chart_interaction_hooks.scroll_command(chart, code, 0) != 0 ? 1 : 0;
  }
  const ObjectItem *host = objlist_find_control_host(focus);
  if (host == nullptr && sheetwin_scroll_to_control_object(focus) != 0)
    host = objlist_find_control_host(focus);
  if (host == nullptr) return 0;
  return ctl_scroll_command(&window->controls, host->frame, code, modifiers, 1);
}

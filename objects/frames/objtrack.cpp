// The tracking record and the per-state drag and release steps. A press
// (object_mouse.cpp) sets the state; every motion and the release come
// here and go to the step that belongs to it.
#include "objects/frames/objtrack.h"

#include <algorithm>

#include "objects/chart_interaction_hooks.h"
#include "objects/control_ops.h"
#include "objects/frames/double_click.h"
#include "objects/frames/reshape.h"
#include "objects/frames/tool_command.h"
#include "objects/frames/tool_feedback.h"
#include "objects/frames/tool_steps.h"
#include "objects/frames/vertex_edit.h"
#include "objects/object_items.h"
#include "objects/object_select.h"
#include "script/namedset.h"
#include "sheet/current_window.h"
#include "sheet/drawing_flag.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/window_events.h"
#include "shell/window_registry.h"

namespace {

ObjectTracking tracking;

// The window event that follows a change of the object selection.
constexpr int OBJECT_SELECTION_EVENT = 27;

// The band between its anchor and the point, normalised.
void band_to(const int32_t point[2], int32_t rect[4]) {
  const RubberRect &band = tracking.band;
  rect[0] = std::min(band.anchor[0], point[0]);
  rect[1] = std::min(band.anchor[1], point[1]);
  rect[2] = std::max(band.anchor[0], point[0]);
  rect[3] = std::max(band.anchor[1], point[1]);
}

// The end of a band: the arrow (or no tool) selects the object clicked or
// those inside the band, a creating tool makes its object over it.
void band_release(int32_t v, int32_t h) {
  rubber_rect_remove();
  const int tool = objtrack_tool();
  const bool click = (tracking.flags & TRACK_CLICK) != 0;
  int32_t point[2] = {v, h};
  if (tool <= TOOL_ARROW) {
    if (click && tool != TOOL_ARROW) return;
    if ((tracking.flags & (TRACK_KEY_CONTROL | TRACK_KEY_SHIFT)) == 0)
      sheetwin_clear_selection(current_sheet_window);
    if (click) {
      objsel_select_at_point(v, h);
      return;
    }
    int32_t rect[4];
    band_to(point, rect);
    objsel_select_in_rect(rect[0], rect[1], rect[2], rect[3]);
    return;
  }
  if (click) return;
  tool_snap_clamp(point, tracking.flags);
  band_to(point, tracking.band.rect);
  objtool_report_rectangle();
}

// The sheet control the press went to takes the release; the handles
// show again.
void control_release(int32_t v, int32_t h) {
  const ObjectItem *item = objitem_remembered();
  ControlList *list = &current_sheet_window->controls;
  if (item != nullptr) ctl_mouse_release(list, item->frame, v, h, tracking.flags);
  objsel_draw_handles(HANDLE_TOGGLE, 0);
}

// The steps of a release by state; 0 ends the release at once, keeping
// the state (a polygon that goes on).
int release_by_state(int32_t v, int32_t h) {
  const int flags = tracking.flags;
  switch (tracking.state) {
    case TRACK_RESIZE:
      resize_release(v, h, flags);
      break;
    case TRACK_MOVE:
      objtrack_end_move(v, h);
      break;
    case TRACK_BAND:
      band_release(v, h);
      break;
    case TRACK_ARC:
      arctool_release(v, h, flags);
      break;
    case TRACK_LINE:
      linetool_release(v, h, flags);
      break;
    case TRACK_POLYGON:
      return polytool_release(v, h, flags);
    case TRACK_OVAL:
      ovaltool_release(v, h, flags);
      break;
    case TRACK_LINE_END:
      lineend_release(v, h, flags);
      break;
    case TRACK_POINT:
      pointtool_release();
      break;
    case TRACK_VERTEX:
      vertex_release(flags);
      break;
    case TRACK_CONTROL:
      control_release(v, h);
      break;
    case TRACK_DOUBLE_CLICK:
      objtrack_double_click_release(sheet_current_selection());
      break;
    case TRACK_CHART:
      chart_interaction_hooks.mouse_release(chart_interaction_hooks.tracked_chart(), v, h, flags);
      break;
    default:
      break;
  }
  return 1;
}

}  // namespace

ObjectTracking *objtrack() { return &tracking; }

int objtrack_tool() { return namedset_current_id(); }

int objtrack_tool_scripted() { return namedset_current_key(); }

int objtrack_drag_step(const int32_t point[2]) {
  const int32_t v = point[0], h = point[1];
  const int flags = tracking.flags;
  switch (tracking.state) {
    case TRACK_IDLE:
      return 0;
    case TRACK_RESIZE:
      resize_drag(v, h, flags);
      break;
    case TRACK_MOVE:
      move_drag(v, h);
      break;
    case TRACK_BAND:
      bandtool_drag(v, h, flags, objtrack_tool() != TOOL_ARROW);
      break;
    case TRACK_ARC:
      arctool_drag(v, h, flags);
      break;
    case TRACK_LINE:
    case TRACK_POLYGON:
      linetool_drag(v, h, flags);
      break;
    case TRACK_LINE_END: {
      int32_t clamped[2] = {v, h};
      tool_clamp_point(clamped);
      linetool_drag(clamped[0], clamped[1], flags);
      break;
    }
    case TRACK_OVAL:
      ovaltool_drag(v, h, flags);
      break;
    case TRACK_CHART:
      chart_interaction_hooks.mouse_drag(chart_interaction_hooks.tracked_chart(), v, h, flags);
      break;
    case TRACK_VERTEX: {
      int32_t offset[2];
      vertex_press_offset(offset);
      int32_t moved[2] = {v + offset[0], h + offset[1]};
      tool_snap_clamp(moved, flags);
      vertex_drag_feedback(moved[0], moved[1]);
      break;
    }
    default:
      break;
  }
  return 1;
}

int objtrack_release_step(int32_t v, int32_t h) {
  objsel_set_changed(0);
  tracking.tool_creation_pending = 1;
  // Handles hidden for the run (the word shifted left) show again.
  if (tracking.state != TRACK_CONTROL && object_drawing_flag > 1) object_drawing_flag /= 2;
  if (tracking.state == TRACK_IDLE) {
    tracking.tool_creation_pending = 0;
    return 0;
  }
  if (release_by_state(v, h) == 0) {
    tracking.tool_creation_pending = 0;
    return 1;
  }
  tracking.tool_creation_pending = 0;
  namedset_select(-2);
  tracking.state = objtrack_tool() == TOOL_ARROW ? TRACK_TOOL_IDLE : TRACK_IDLE;
  if (objsel_changed() != 0)
    script_fire_window_event(OBJECT_SELECTION_EVENT, current_sheet_window, nullptr, nullptr,
                             nullptr, nullptr);
  return 1;
}

// The tracking record and the per-state drag and release steps. A press
// (object_mouse.cpp) sets the state; every motion and the release come
// here and go to the step that belongs to it.
#include "objects/frames/objtrack.h"

#include <utility>

#include "objects/frames/reshape.h"
#include "objects/frames/tool_command.h"
#include "objects/frames/tool_feedback.h"
#include "objects/frames/tool_steps.h"
#include "script/namedset.h"
#include "script/window_events.h"
#include "sheetwin/entry_window.h"

namespace {

ObjectTracking tracking;

// The window event that follows a change of the object selection.
constexpr int OBJECT_SELECTION_EVENT = 27;

// The end of a band: a creating tool makes its object over it.
void band_release(int32_t v, int32_t h) {
  RubberRect &band = tracking.band;
  rubber_rect_remove();
  const int tool = objtrack_tool();
  if (tool < TOOL_TEXT || (tracking.flags & TRACK_CLICK) != 0) return;
  int32_t point[2] = {v, h};
  tool_snap_clamp(point, tracking.flags);
  int32_t rect[4] = {band.anchor[0], band.anchor[1], point[0], point[1]};
  for (int i = 0; i < 4; i++) band.rect[i] = rect[i];
  if (band.rect[0] > band.rect[2]) std::swap(band.rect[0], band.rect[2]);
  if (band.rect[1] > band.rect[3]) std::swap(band.rect[1], band.rect[3]);
  objtool_report_rectangle();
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
    default:
      break;
  }
  return 1;
}

int objtrack_release_step(int32_t v, int32_t h) {
  tracking.objsel_changed = 0;
  tracking.tool_creation_pending = 1;
  if (tracking.state != TRACK_CONTROL && tracking.handle_visibility > 1)
    tracking.handle_visibility /= 2;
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
  if (tracking.objsel_changed != 0)
    script_fire_window_event(OBJECT_SELECTION_EVENT, current_sheet_window, nullptr, nullptr,
                             nullptr, nullptr);
  return 1;
}

// Running a drawing operation for a sheet control where worksheet windows
// show it: the current window's edit line, else every shown window on the
// same document that has the control among its objects, directly or
// inside a group.
#include <algorithm>
#include <cstring>

#include "graphics/port.h"
#include "objects/control_ops.h"
#include "objects/control_sheet_link.h"
#include "objects/frames/anchor.h"
#include "objects/object_items.h"
#include "sheet/draw_object.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/paint_impl.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// A window flag that keeps its edit line out of the search.
constexpr uint16_t kNoEditLineSearch = 0x0008;

bool shown(const WindowRecord *window) {
  return (window->flags & WIN_REALIZED) != 0 && (window->flags & (WIN_HIDDEN | WIN_ICONIFIED)) == 0;
}

bool container(const DrawObject *object) {
  return object->type == OBJECT_CONTROL_HOST || object->type == OBJECT_GROUP;
}

int run_on_edit_line(ControlDrawFn draw, ControlRecord *control, WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || (window->flags & kNoEditLineSearch) != 0 ||
      tail->entry.edit_line == nullptr)
    return 0;
  const int32_t *r = tail->layout.edit_text;
  const int32_t rects[2][4] = {{r[0], r[1], r[2], r[3]}, {r[0], r[1], r[2], r[3]}};
  return sheetctl_run_in_window(draw, control, tail->entry.edit_line, window, rects);
}

// The objects of one window, with its drawing modes set as the worksheet
// painter sets them for objects.
int run_in_objects(ControlDrawFn draw, ControlRecord *control, WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return 0;
  device_set_port(window);
  Port *port = current_port;
  uint8_t saved[sizeof port->text_attributes] = {};
  if (port != nullptr) {
    std::memcpy(saved, port->text_attributes, sizeof saved);
    sheetwin_set_text_settings(port, tail);
  }
  int found = 0;
  for (const ObjectItem *item = tail->object_items; item != nullptr && !found; item = item->next)
    if (container(item->object))
      found = sheetctl_run_in_group(draw, control, window, item->object, item);
  if (port != nullptr) std::memcpy(port->text_attributes, saved, sizeof saved);
  return found;
}

}  // namespace

int sheetctl_run_in_window(ControlDrawFn draw, ControlRecord *control, ControlRecord *host,
                           WindowRecord *window, const int32_t (*rects)[4]) {
  // Elsewhere the control is only placed.
  if (!shown(window)) return ctl_place_attached_part(draw, control, host, window, rects);
  device_set_port(window);
  uint8_t saved[4] = {};
  Port *port = current_port;
  if (port != nullptr) {
    std::memcpy(saved, port->text_attributes, sizeof saved);
    std::memset(port->text_attributes, 0, sizeof saved);
  }
  const int found = ctl_place_attached_part(draw, control, host, window, rects);
  if (port != nullptr) std::memcpy(port->text_attributes, saved, sizeof saved);
  return found;
}

int sheetctl_run_in_group(ControlDrawFn draw, ControlRecord *part, WindowRecord *window,
                          const DrawObject *object, const ObjectItem *item) {
  if (object->type == OBJECT_CONTROL_HOST) {
    const int32_t rects[2][4] = {
        {item->frame[0], item->frame[1], item->frame[2], item->frame[3]},
        {item->extent[0], item->extent[1], item->extent[2], item->extent[3]}};
    return ctl_place_attached_part(draw, part, static_cast<ControlRecord *>(object->data), window,
                                   rects);
  }
  if (object->type != OBJECT_GROUP) return 0;
  for (auto *member = static_cast<const DrawObject *>(object->data); member != nullptr;
       member = member->next) {
    if (!container(member)) continue;
    ObjectItem inner{};
    inner.object = const_cast<DrawObject *>(member);
    inner.pane = item->pane;
    group_object_frame(item->frame, member, inner.frame);
    // What shows of a member is what shows of its group.
    inner.extent[0] = std::max(inner.frame[0], item->extent[0]);
    inner.extent[1] = std::max(inner.frame[1], item->extent[1]);
    inner.extent[2] = std::min(inner.frame[2], item->extent[2]);
    inner.extent[3] = std::min(inner.frame[3], item->extent[3]);
    if (sheetctl_run_in_group(draw, part, window, member, &inner)) return 1;
  }
  return 0;
}

int sheetctl_run_in_windows(ControlDrawFn draw, ControlRecord *control) {
  WindowRecord *start = current_sheet_window;
  if (screen_updating[0] == 0 || start == nullptr) return 0;
  CurrentViewGuard saved_view;
  int found = run_on_edit_line(draw, control, start);
  WorksheetDocument *document = sheetwin_document(start);
  // Unless it is the edit line, every window that shows the control runs
  // the operation.
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr && found != 1;
       w = next_window_of_kind(w))
    if (shown(w) && sheetwin_document(w) == document)
      found |= run_in_objects(draw, control, w) << 1;
  saved_view.restore();
  device_set_port(start);
  return found != 0 ? 1 : 0;
}

// Running a drawing operation for a sheet control where worksheet windows
// show it: the edit line of the current worksheet window. Controls hosted
// by drawing objects are found once the windows keep object items.
#include <cstring>

#include "graphics/port.h"
#include "objects/control_ops.h"
#include "objects/control_sheet_link.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// A window flag that keeps its edit line out of the search.
constexpr uint16_t kNoEditLineSearch = 0x0008;

bool shown(const WindowRecord *window) {
  return (window->flags & WIN_REALIZED) != 0 && (window->flags & (WIN_HIDDEN | WIN_ICONIFIED)) == 0;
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

int sheetctl_run_in_windows(ControlDrawFn draw, ControlRecord *control) {
  WindowRecord *window = current_sheet_window;
  if (screen_updating[0] == 0 || window == nullptr) return 0;
  int found = 0;
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail != nullptr && (window->flags & kNoEditLineSearch) == 0 &&
      tail->entry.edit_line != nullptr) {
    const int32_t *r = tail->layout.edit_text;
    const int32_t rects[2][4] = {{r[0], r[1], r[2], r[3]}, {r[0], r[1], r[2], r[3]}};
    found = sheetctl_run_in_window(draw, control, tail->entry.edit_line, window, rects);
  }
  device_set_port(window);
  return found;
}

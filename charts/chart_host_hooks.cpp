#include "charts/chart_host_hooks.h"

#include "graphics/port.h"
#include "sheetwin/worksheet_window.h"
#include "shell/cursor.h"
#include "shell/idle_tick.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "vt/host_hooks.h"

namespace {

void window_resolution(const WindowRecord *window, int32_t out[2]) {
  const Port *port = win_port(const_cast<WindowRecord *>(window));
  out[0] = port->zoomed_resolution_x;
  out[1] = port->zoomed_resolution_y;
}

WorksheetDocument *window_document(const WindowRecord *window) { return window->document; }

ObjectItem *window_objects(const WindowRecord *window) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  return tail != nullptr ? tail->object_items : nullptr;
}

uint16_t window_flags(const WindowRecord *window) { return window->flags; }

int cursor_kind() { return current_cursor_kind; }

}  // namespace

void chart_glue_sync_origins(ObjectItem *) {}

void chart_install_host_hooks() {
  vt_host_hooks = {
      .first_window_of_kind = first_window_of_kind,
      .next_window_of_kind = next_window_of_kind,
      .window_resolution = window_resolution,
      .window_document = window_document,
      .window_objects = window_objects,
      .window_flags = window_flags,
      .current_cursor_kind = cursor_kind,
      .port_mouse_position = port_mouse_position,
      .chart_glue_sync_origins = chart_glue_sync_origins,
  };
}

#include "shell/window_find_install.h"

#include "graphics/port.h"
#include "script/event_window_hooks.h"
#include "sheet/window_find_hooks.h"
#include "shell/event_window.h"
#include "shell/window_geometry.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

bool is_open(const WindowRecord *window) {
  for (const WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(w)) {
    if (w == window) return true;
  }
  return false;
}

void rect_twips(const WindowRecord *window, int32_t rect[4]) {
  uint16_t flags = 0;
  win_get_rect_twips(window, rect, &flags);
}

}  // namespace

void shell_install_window_find_hooks() {
  window_find_hooks = {
      .active = [] { return find_window(WIN_SELECT_ACTIVE); },
      .current = [] { return find_window(WIN_SELECT_CURRENT); },
      .command_target = [] { return find_window(WIN_SELECT_COMMAND_TARGET); },
      .front_document = [] { return find_window(WIN_SELECT_FRONT_DOCUMENT); },
      .event_target = [] { return find_window(WIN_SELECT_EVENT_TARGET); },
      .event_dialog = [] { return find_window(WIN_SELECT_EVENT_DIALOG); },
      .of_kind = find_window,
      .showing = first_window_showing,
      .next = win_next,
      .is_open = is_open,
      .kind_of = win_kind,
      .document_of = win_document,
      .name_of = [](const WindowRecord *window) -> const LenString * { return window->name; },
      .doc_type_of = [](const WindowRecord *window) -> int { return window->doc_type; },
      .rect_twips_of = rect_twips,
      .port_of = win_port,
  };
  event_window_hooks = {
      .event_window = [] { return event_window; },
      .set_event_window = win_set_event_window,
      .current = [] { return current_window; },
      .set_current = win_set_current,
      .content_rect = win_content_rect,
  };
}

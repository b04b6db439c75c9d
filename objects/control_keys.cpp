// Keys and scroll commands go to the focused control: its event first
// (the handler may change the word or cancel), then Tab navigation of
// sheet controls, then the type's handler.
#include "graphics/port.h"
#include "objects//control.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"
#include "objects/control_sheet_link.h"
#include "script/script_events.h"
#include "shell/window_registry.h"

namespace {

bool accepts(const ControlRecord *c, bool has_handler) {
  return has_handler && (c->flags & CONTROL_NO_INPUT) == 0 &&
         (c->type == CONTROL_PUSH_BUTTON || (c->link_flags & CONTROL_LINK_CELL) != 1);
}

// The word after the control's event, or -1 when nothing more runs.
int fire_input_event(ControlList *list, ControlRecord *c, const int32_t rect[4], int code, int word,
                     int *modifiers) {
  WindowRecord *window = current_window;
  int type = window != nullptr ? window->window_type : -1;
  int16_t extra = static_cast<int16_t>(word);
  uint16_t words = static_cast<uint16_t>(*modifiers);
  int kept = ctl_fire_event(code, c, nullptr, &words, rect, &extra);
  if (window != nullptr && is_window_of_type(window, type)) device_set_port(window);
  if (!kept) {
    if (list->focus == c) list->focus = nullptr;
    return -1;
  }
  if (script_event_result() != 0) return -1;
  *modifiers = words;
  return static_cast<uint16_t>(extra);
}

// One home for keys and scroll commands: `handler` is the type's entry of
// the key or scroll table, `code` event 14 or 17.
int ctl_dispatch_input(ControlList *list, const int32_t rect[4], int word, int modifiers,
                       CtlInputFn handler, int code, int fire) {
  ControlRecord *c = list != nullptr ? list->focus : nullptr;
  if (c == nullptr || !accepts(c, handler != nullptr)) return 0;
  ctl_tracking_modifiers = static_cast<uint16_t>(modifiers);
  if ((c->link_flags & CONTROL_LINK_CELL) != 0) sheetctl_in_progress = c;
  if (rect != nullptr) ctl_set_bounds(c, rect[0], rect[1], rect[2], rect[3]);
  int taken = 0;
  if (fire != 0) {
    word = fire_input_event(list, c, rect, code, word, &modifiers);
    if (word >= 0 && !(code == 14 && sheetctl_tab_focus(c, word, modifiers)))
      taken = handler(c, word, modifiers, list->draw_hook);
  } else {
    taken = handler(c, word, modifiers, list->draw_hook);
  }
  sheetctl_store_after_input(c);
  sheetctl_in_progress = nullptr;
  return taken != 0 ? 1 : 0;
}

CtlInputFn handler_of(const ControlList *list, const CtlInputFn *table) {
  if (list == nullptr || list->focus == nullptr) return nullptr;
  uint8_t type = list->focus->type;
  return type < CONTROL_TYPE_COUNT ? table[type] : nullptr;
}

}  // namespace

int ctl_key(ControlList *list, const int32_t rect[4], int key, int modifiers) {
  return ctl_dispatch_input(list, rect, key, modifiers, handler_of(list, control_type_handlers.key),
                            14, 1);
}

int ctl_scroll_command(ControlList *list, const int32_t rect[4], int command, int modifiers,
                       int fire) {
  return ctl_dispatch_input(list, rect, command, modifiers,
                            handler_of(list, control_type_handlers.scroll), 17, fire);
}

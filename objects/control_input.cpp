// Mouse input to controls: a press finds what it hits, moves the focus and
// starts tracking; motion and release follow the pressed control of the
// list. Each step raises its events, and each re-reads what a handler may
// have changed (pressed control, focus, the window itself).
#include "graphics/port.h"
#include "objects//control.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"
#include "objects/control_sheet_link.h"
#include "script/script_events.h"
#include "shell/window_registry.h"

int16_t ctl_hit_region;
uint16_t ctl_tracking_modifiers;
int16_t ctl_drag_outside;
ControlRecord *sheetctl_in_progress;

namespace {

constexpr int FIRST_BUTTON = 0x40;
constexpr int DOUBLE_CLICK = 0x04;
constexpr int LATER_CLICK = 0x08;
constexpr int NO_EVENTS = 0x80;
constexpr int RELEASE = 0x10;
constexpr int REPEAT_TICK = 0x20;

bool inactive(const ControlRecord *c) { return (c->flags & CONTROL_NO_INPUT) != 0; }

void set_bounds(ControlRecord *c, const int32_t rect[4]) {
  if (rect != nullptr) ctl_set_bounds(c, rect[0], rect[1], rect[2], rect[3]);
}

// The window the input runs in: checked after every event.
struct RunPort {
  WindowRecord *window;
  int type;
};

RunPort run_port() {
  WindowRecord *w = current_window;
  return RunPort{w, w != nullptr ? w->window_type : -1};
}

bool still_open(const RunPort &port) {
  return port.window == nullptr || is_window_of_type(port.window, port.type);
}

void restore_port(const RunPort &port) {
  if (port.window != nullptr) device_set_port(port.window);
}

bool takes_focus(const ControlRecord *c) {
  return c->type == CONTROL_TEXT_BOX || c->type == CONTROL_EMBEDDED_TEXT ||
         c->type == CONTROL_LIST_BOX;
}

// A tracked press on a control that takes the focus moves it there, with
// the notifier off so that the focus change itself draws nothing.
void move_focus_on_press(ControlList *list, ControlRecord *c, const int32_t rect[4]) {
  if (!takes_focus(c) || list->focus == c) return;
  if (list->focus != nullptr) ctl_set_focus(list, list->focus, 0);
  if (c->type == CONTROL_TEXT_BOX && (c->text.flags2 & TEXTF2_NO_UNDO) == 0)
    text_set_selection(&c->text, c->text.sel_start, c->text.sel_start, nullptr);
  if (c->type == CONTROL_EMBEDDED_TEXT) {
    ControlRecord *box = numfield_text_box(c);
    if (box != nullptr) text_set_selection(&box->text, box->text.length, box->text.length, nullptr);
  }
  ControlDrawHook notifier = list->draw_hook;
  if (!(c->type == CONTROL_TEXT_BOX && ctl_hit_region == 3)) list->draw_hook = nullptr;
  ctl_set_focus(list, c, 1);
  set_bounds(c, rect);
  list->draw_hook = notifier;
}

// Fires a press or motion event: 0 when it was cancelled or its handler
// cancelled the default action, which ends the tracking.
int fire_kept(int code, ControlRecord *c, const int32_t point[2], uint16_t *words) {
  return ctl_fire_event(code, c, point, words, nullptr, nullptr) && script_event_result() == 0;
}

int press_event_code(int modifiers) {
  if ((modifiers & LATER_CLICK) != 0) return 21;
  return (modifiers & DOUBLE_CLICK) != 0 ? 19 : 0;
}

bool on_list_heading(ControlRecord *c, int32_t v, int32_t h) {
  return c->type == CONTROL_LIST_BOX && listbox_on_heading(c, v, h);
}

// The press events and the type's press handler; the control may go.
void track_press(ControlList *list, ControlRecord *c, const int32_t rect[4], int32_t v, int32_t h,
                 int modifiers, bool tracked, const RunPort &port) {
  bool quiet = (modifiers & NO_EVENTS) != 0;
  bool on_heading = (modifiers & (DOUBLE_CLICK | LATER_CLICK)) != 0 && on_list_heading(c, v, h);
  if (tracked && !quiet && !on_heading) {
    const int32_t point[2] = {v, h};
    uint16_t words = static_cast<uint16_t>(modifiers);
    if (!fire_kept(press_event_code(modifiers), c, point, &words)) {
      ctl_hit_region = 0;
      if (still_open(port)) list->pressed = nullptr;
    }
    if (still_open(port))
      restore_port(port);
    else
      ctl_hit_region = 0;
  }
  if (ctl_hit_region == 0) return;
  set_bounds(c, rect);
  if (list->pressed != nullptr) {
    bool keep = tracked && ctl_hit_region != 3 && (c->link_flags & CONTROL_LINK_CELL) != 0;
    if (!keep) sheetctl_in_progress = nullptr;
    CtlPointerFn press = control_type_handlers.press[c->type];
    if (tracked && press != nullptr) press(c, v, h, modifiers, list->draw_hook);
  }
  sheetctl_write_linked(c);
}

// The hit test and event 28 of a press; false when the press ends there.
bool announce_press(ControlList *list, ControlRecord *c, const int32_t rect[4], int32_t v,
                    int32_t h, int modifiers, const RunPort &port) {
  list->pressed = nullptr;
  set_bounds(c, rect);
  if (!ctl_hit_test(c, v, h, 0)) return false;
  list->pressed = c;
  const int32_t point[2] = {v, h};
  uint16_t words = static_cast<uint16_t>(modifiers);
  bool kept = fire_kept(28, c, point, &words);
  if (!still_open(port)) return false;
  restore_port(port);
  list->pressed = nullptr;
  return kept;
}

}  // namespace

bool ctl_linked_mode1(const ControlRecord *c) {
  return c->type != CONTROL_PUSH_BUTTON && (c->link_flags & CONTROL_LINK_CELL) == 1;
}

int ctl_mouse_press(ControlList *list, ControlRecord *control, const int32_t rect[4], int32_t v,
                    int32_t h, int modifiers) {
  RunPort port = run_port();
  ControlRecord *c = control;
  if (c == nullptr || list == nullptr) return 0;
  // A press with 0x80 (the window's own clicks) is tracked without events.
  if ((modifiers & NO_EVENTS) == 0 && !announce_press(list, c, rect, v, h, modifiers, port))
    return 0;
  if (inactive(c)) return 0;
  set_bounds(c, rect);
  int hit = ctl_hit_test(c, v, h, 1);
  ctl_tracking_modifiers = static_cast<uint16_t>(modifiers);
  bool tracked = (modifiers & FIRST_BUTTON) != 0 && !ctl_linked_mode1(c);
  if (tracked) move_focus_on_press(list, c, rect);
  sheetctl_in_progress = c;
  list->pressed = c;
  track_press(list, c, rect, v, h, modifiers, tracked, port);
  return hit;
}

namespace {

// After a click on an output-linked sheet control, its value goes to the
// cell and the worksheet windows catch up.
void store_after_release(ControlRecord *c) {
  sheetctl_in_progress = c;
  sheetctl_store_after_input(c);
}

// Fires `code` for the release; `inside` drops when the handler cancelled
// the default action. 0 when the control went.
int fire_release_event(int code, ControlRecord *c, const int32_t point[2], int *inside) {
  if ((ctl_tracking_modifiers & NO_EVENTS) != 0) return 1;
  uint16_t words = ctl_tracking_modifiers;
  int kept = ctl_fire_event(code, c, point, &words, nullptr, nullptr);
  if (kept && script_event_result() != 0) *inside = 0;
  return kept;
}

}  // namespace

int ctl_mouse_release(ControlList *list, const int32_t rect[4], int32_t v, int32_t h,
                      int modifiers) {
  ctl_drag_outside = 0;
  if (list == nullptr) return 0;
  ControlRecord *c = list->pressed;
  if (c != nullptr) set_bounds(c, rect);
  list->pressed = nullptr;
  int inside = 0;
  int last_kept = 1;
  bool fired = false;
  if (c != nullptr && (ctl_tracking_modifiers & FIRST_BUTTON) != 0 && !inactive(c) &&
      !ctl_linked_mode1(c)) {
    inside = ctl_hit_test(c, v, h, 1);
    ctl_tracking_modifiers |= static_cast<uint16_t>(modifiers & (NO_EVENTS | RELEASE));
    if ((modifiers & (DOUBLE_CLICK | LATER_CLICK)) == 0)
      ctl_tracking_modifiers &= static_cast<uint16_t>(~(DOUBLE_CLICK | LATER_CLICK));
    ctl_tracking_modifiers &= static_cast<uint16_t>(~REPEAT_TICK);
    bool multiple =
        (ctl_tracking_modifiers & (DOUBLE_CLICK | LATER_CLICK)) != 0 && !on_list_heading(c, v, h);
    CtlPointerFn release = control_type_handlers.release[c->type];
    if (release != nullptr) release(c, v, h, ctl_tracking_modifiers, list->draw_hook);
    const int32_t point[2] = {v, h};
    fired = true;
    last_kept = fire_release_event(18, c, point, &inside);
    if (last_kept && inside && multiple) {
      int code = (ctl_tracking_modifiers & LATER_CLICK) != 0 ? 22 : 1;
      last_kept = fire_release_event(code, c, point, &inside);
    }
    if (last_kept && c->type == CONTROL_LIST_BOX) c->tail[LISTBOX_FLAGS] &= ~0x0004;
    if (last_kept && inside) last_kept = fire_release_event(4, c, point, &inside);
    if (last_kept) store_after_release(c);
  }
  sheetctl_in_progress = nullptr;
  uint16_t release_modifiers = static_cast<uint16_t>(modifiers);
  ctl_tracking_modifiers = 0;
  ctl_hit_region = 0;
  if (c != nullptr && (!fired || last_kept) && (release_modifiers & NO_EVENTS) == 0) {
    uint16_t words = release_modifiers;
    ctl_fire_event(29, c, nullptr, &words, nullptr, nullptr);
  }
  return last_kept ? inside : 0;
}

int ctl_mouse_drag(ControlList *list, const int32_t rect[4], int32_t v, int32_t h, int modifiers) {
  ctl_tracking_modifiers =
      static_cast<uint16_t>((ctl_tracking_modifiers & ~REPEAT_TICK) | (modifiers & REPEAT_TICK));
  ControlRecord *c = list != nullptr ? list->pressed : nullptr;
  if (c == nullptr || inactive(c)) {
    ctl_drag_outside = 0;
    ctl_hit_region = 0;
    return 0;
  }
  RunPort port = run_port();
  set_bounds(c, rect);
  int inside = ctl_hit_test(c, v, h, 1);
  bool fire = inside != 0 || ctl_drag_outside == 0;
  ctl_drag_outside = inside != 0 ? 0 : 1;
  if (fire) {
    const int32_t point[2] = {v, h};
    uint16_t words = ctl_tracking_modifiers;
    int code = (modifiers & REPEAT_TICK) != 0 ? 3 : 2;
    if (!fire_kept(code, c, point, &words)) {
      ctl_drag_outside = 0;
      ctl_hit_region = 0;
      sheetctl_in_progress = nullptr;
      if (still_open(port)) list->pressed = nullptr;
      return 0;
    }
  }
  CtlPointerFn motion = control_type_handlers.motion[c->type];
  if (motion != nullptr) motion(c, v, h, ctl_tracking_modifiers, list->draw_hook);
  sheetctl_write_linked(c);
  return inside;
}

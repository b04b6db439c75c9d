#include "shell/idle_tick.h"

#include "data/messages.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "graphics/port.h"
#include "platform/children.h"
#include "script/menu_bar.h"
#include "shell/caret.h"
#include "shell/cursor.h"
#include "shell/event_loop.h"
#include "shell/event_window_dispatch.h"
#include "shell/event_window_impl.h"
#include "shell/popup.h"
#include "shell/user_signals.h"
#include "shell/window_registry.h"

const uint32_t idle_interval = 250;
XtIntervalId idle_timer_id;
WindowRecord *tracking_window;
int16_t tracking_window_type;
int32_t pointer_pos[2];
int32_t last_pointer_pos[2];
int32_t tick_count;
int16_t press_hold;
int16_t menu_refresh_pending, menu_refreshed;

namespace {

// What the tracking repeat keeps of the tracking word as pointer flags.
const uint16_t REPEAT_FLAGS = 0x07d3;

bool x_event_waiting() {
  return app_context != nullptr && (XtAppPending(app_context) & XtIMXEvent) != 0;
}

WindowRecord *front_shown_window() {
  if (modal_window != nullptr) return modal_window;
  return win_first_realized();
}

// The window under the pointer chooses the cursor when the cursor kind
// leaves the choice to it.
void cursor_by_position() {
  if (current_cursor_kind >= 0) return;
  WindowRecord *window = front_shown_window();
  if (window == nullptr) window = win_first_visible_modeless();
  if (window == nullptr || window->handlers.pointer_moved == nullptr) return;
  device_set_port(window);
  if (!port_mouse_position(window, pointer_pos)) return;
  window->handlers.pointer_moved(window, pointer_pos[0], pointer_pos[1], 0);
}

// A window closed while it was dragged ends the drag silently.
void drag_lost() {
  if (outer_track_state != nullptr) *outer_track_state |= *track_state & TRACK_STOP_BITS;
  tracking_window = nullptr;
  *track_state = 0;
}

// A print program that failed is told of once, as the job's error.
void report_failed_job() {
  const int status = platform_child_watch_take_failure();
  if (status == 0) return;
  char text[PSTR_MAX_LEN + 1];
  format_text(text, sizeof text, msg_cstr(ERR_PRINT_JOB_FAILED), status);
  report_error_cstr(text, ERR_PRINT_JOB_FAILED);
}

// The window of the tick: the dragged one, else the front one. A dragged
// window that went away is never touched, also while the press holds the
// repeat back.
WindowRecord *choose_tick_window() {
  if (input_block_word != 0 || popup_pending) return nullptr;
  WindowRecord *window;
  if (*track_state & TRACK_ACTIVE_BITS) {
    window = tracking_window;
    if (!is_window_of_type(window, tracking_window_type)) {
      drag_lost();
      return nullptr;
    }
  } else {
    caret_blink(0);
    window = front_shown_window();
  }
  if (window != nullptr) device_set_port(window);
  return window;
}

void count_tick() {
  if (tick_count == 2) {
    tick_count = 0;
    press_hold = 0;
  } else {
    tick_count++;
  }
}

bool query_pointer(WindowRecord *window, int32_t pos[2]) {
  Display *display = XtDisplay(static_cast<Widget>(window->shell.widget));
  Window root, child;
  int root_x, root_y, x, y;
  unsigned int mask;
  if (!XQueryPointer(display, win_port(window)->drawable, &root, &child, &root_x, &root_y, &x, &y,
                     &mask))
    return false;
  pos[0] = y;
  pos[1] = x;
  return true;
}

// While the button rests the drag operation repeats, which is how windows
// scroll while the button is held still. Returns the tick window, or null
// when it went away.
WindowRecord *tracking_repeat(WindowRecord *window) {
  int32_t pos[2];
  if (window->shell.widget == nullptr || !query_pointer(window, pos)) return window;
  uint16_t flags = *track_state & REPEAT_FLAGS;
  pointer_pos[0] = pos[0];
  pointer_pos[1] = pos[1];
  if (pos[0] == last_pointer_pos[0] && pos[1] == last_pointer_pos[1]) {
    flags |= POINTER_RESTING;
    if (window->handlers.pointer_moved != nullptr) {
      window_prepare(window);
      window->handlers.pointer_moved(window, pos[0], pos[1], flags);
    }
  } else {
    last_pointer_pos[0] = pos[0];
    last_pointer_pos[1] = pos[1];
  }
  if (!(*track_state & TRACK_STOP_BITS)) return window;
  tracking_stop(pointer_pos);
  popup_pending = 0;
  flags &= static_cast<uint16_t>(~POINTER_RESTING);
  int type = window->window_type;
  bool alive = is_window_of_type(window, type);
  tracking_release(window, type, pointer_pos, flags);
  return alive ? window : nullptr;
}

void refresh_menu_states() {
  if (!menu_refresh_pending) return;
  int16_t saved = current_cursor_kind;
  set_cursor_kind(CURSOR_BUSY);
  menu_update_states();
  set_cursor_kind(saved);
  menu_refresh_pending = 0;
  menu_refreshed = 1;
}

}  // namespace

void disarm_idle_timer() {
  if (idle_timer_id != 0) XtRemoveTimeOut(idle_timer_id);
  idle_timer_id = 0;
}

void arm_idle_timer() {
  disarm_idle_timer();
  if (app_context == nullptr || x_event_waiting()) return;
  idle_timer_id = XtAppAddTimeOut(app_context, idle_interval, idle_tick, nullptr);
}

void idle_tick(XtPointer, XtIntervalId *timer) {
  deliver_user_signals();
  if (timer != nullptr && *timer == idle_timer_id) idle_timer_id = 0;
  cursor_by_position();
  if (x_event_waiting()) return;
  WindowRecord *window = choose_tick_window();
  count_tick();
  if (window != nullptr && !press_hold && (*track_state & TRACK_ACTIVE_BITS))
    window = tracking_repeat(window);
  refresh_menu_states();
  if (input_block_word == 0 && !(*track_state & TRACK_ACTIVE_BITS)) {
    report_failed_job();
    report_flush_error();
    recalc_idle();
  }
  addin_notify_idle();
  if (window != nullptr && window->handlers.idle != nullptr) window->handlers.idle(window);
  arm_idle_timer();
}

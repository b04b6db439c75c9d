// The one event loop, nested for every modal activity on the same stack.
#include "shell/event_loop.h"

#include <poll.h>

#include "graphics/xdev_port.h"
#include "graphics/xdisplay.h"
#include "script/debugger.h"
#include "sheet/repaint.h"
#include "sheetwin/entry_window.h"
#include "shell/event_window.h"
#include "shell/idle_tick.h"
#include "shell/key_translate.h"
#include "shell/stale_events.h"
#include "shell/window_registry.h"

XtAppContext app_context;
WindowRecord *modal_window;

namespace {

enum { BELL_PERCENT = 50 };
// How long a wait blocks on X input at most before it looks again for
// due timeouts and ready input sources, which do not wake it.
const long MAX_WAIT_STEP_MS = 50;
const KeySym PERIOD_KEYSYM = 0x2e, KP_DECIMAL_KEYSYM = 0xffae;

struct TrackLevel {
  uint16_t word;
  uint16_t *outer_outer;  // outer_track_state before this level
};

void track_enter(TrackLevel *level) {
  level->outer_outer = outer_track_state;
  outer_track_state = track_state;
  level->word = 0;
  track_state = &level->word;
}

// A drag stopped in this level also stops the level outside when that one
// is tracking.
void track_leave(TrackLevel *level) {
  track_state = outer_track_state;
  outer_track_state = level->outer_outer;
  if (outer_track_state != nullptr && (*outer_track_state & TRACK_ACTIVE_BITS))
    *outer_track_state |= *track_state & TRACK_STOP_BITS;
}

// Script states that end with the script that set them (pause, stepping
// requests, palette definition): the main loop clears them.
constexpr uint16_t RUN_STATE_KEPT = 0xbe83;

// The main loop's quit: every window must agree to close.
bool main_loop_quits(int16_t *done) {
  interrupt_flag = 0;
  debugger_state &= RUN_STATE_KEPT;
  if (app_quit_all()) return true;
  *done = 0;
  return false;
}

// Back in the main loop no script runs: what scripts switched off for
// their run comes back on, and sheet windows painted while painting was
// off are brought up to date at once.
void main_loop_reset() {
  if (screen_updating[0] == 0) {
    screen_updating[0] = 1;
    update_sheet_windows(0);
  }
  interrupt_polling = 1;
  interrupt_flag = 0;
  debugger_state &= RUN_STATE_KEPT;
}

// Pre-block work of an ordinary loop that has a done flag.
void before_block(WindowRecord *modal) {
  if (modal == nullptr) main_loop_reset();
  win_set_current(nullptr);
}

// While a modal loop runs, presses aimed at the program's document windows
// beep and are dropped.
bool refused_input(XEvent *event) {
  if (modal_window == nullptr || (event->type != KeyPress && event->type != ButtonPress))
    return false;
  if (!is_app_window(event->xany.window)) return false;
  XBell(event->xany.display, BELL_PERCENT);
  return true;
}

// Every X event the toolkit dispatches passes here first: the loop counts
// them, refuses input under a modal loop, keeps the release of a key that
// posted a menu from the menu bar and runs the shortcuts pressed in the
// bar's window.
Display *dispatch_display;
XtEventDispatchProc previous_dispatchers[LASTEvent];
unsigned long dispatched_events;

Boolean loop_dispatch(XEvent *event) {
  dispatched_events++;
  if (refused_input(event) || menu_posting_key_release(event) || menu_bar_shortcut_key(event))
    return True;
  return previous_dispatchers[event->type](event);
}

void install_dispatcher(Display *display) {
  if (display == nullptr || display == dispatch_display) return;
  for (int type = KeyPress; type < LASTEvent; type++)
    previous_dispatchers[type] = XtSetEventDispatcher(display, type, loop_dispatch);
  dispatch_display = display;
}

// Blocks until a timeout, an input source or an X event comes and handles
// that one, so that a done flag a timeout sets ends the loop at once
// rather than at the next X event.
void dispatch_blocking() {
  unsigned long before = dispatched_events;
  XtAppProcessEvent(app_context, XtIMAll);
  if (dispatched_events != before) arm_idle_timer();
}

// Dispatches the queued exposure, structure and selection-clear events,
// and those of windows gone.
void drain(Display *display) {
  stale_events_drop(display);
  XEvent event;
  for (;;) {
    if (XCheckMaskEvent(display, ExposureMask | StructureNotifyMask, &event) ||
        XCheckTypedEvent(display, SelectionClear, &event)) {
      XtDispatchEvent(&event);
      continue;
    }
    return;
  }
}

// Milliseconds from now until the deadline second begins.
long ms_until(time_t deadline) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long>(deadline - now.tv_sec) * 1000 - now.tv_nsec / 1000000;
}

// Waits for new X input or the deadline, whichever comes first: the wait
// blocks instead of polling. Events already queued that the drain leaves
// (motion) stay queued and do not wake it. The wait goes in short steps,
// between which timeouts and input sources are served.
void wait_for_input(Display *display, time_t deadline) {
  long ms = ms_until(deadline);
  if (ms <= 0) return;
  if (ms > MAX_WAIT_STEP_MS) ms = MAX_WAIT_STEP_MS;
  pollfd fd = {display != nullptr ? ConnectionNumber(display) : -1, POLLIN, 0};
  poll(&fd, display != nullptr ? 1 : 0, static_cast<int>(ms));
  if (display != nullptr) XEventsQueued(display, QueuedAfterReading);
}

// Runs one due timeout or ready input source, so that a script's timers,
// named events and the idle tick go on while it waits; false when none
// was due.
bool serve_timeout_or_input() {
  if (app_context == nullptr) return false;
  const XtInputMask due = XtAppPending(app_context) & (XtIMTimer | XtIMAlternateInput);
  if (due == 0) return false;
  XtAppProcessEvent(app_context, due);
  return true;
}

// One non-blocking pass; false when the loop ends.
bool pass_without_blocking(int16_t *done, time_t *mode) {
  Display *display = xdisplay.display;
  if (display != nullptr) drain(display);
  if (done != nullptr) return false;
  if (*mode <= time(nullptr)) return false;
  XEvent event;
  if (display != nullptr && XCheckMaskEvent(display, KeyPressMask | ButtonPressMask, &event)) {
    *mode = LOOP_DRAIN;
    return true;
  }
  if (!serve_timeout_or_input()) wait_for_input(display, *mode);
  return true;
}

// Drops the window's queued key events up to and including the next
// interrupt key press.
void flush_window_keys(Display *display, WindowRecord *window) {
  Window target = win_port(window)->drawable;
  if (target == 0) return;
  XEvent event;
  while (XCheckWindowEvent(display, target, KeyPressMask | KeyReleaseMask, &event)) {
    if (event.type != KeyPress) continue;
    char buffer[10];
    KeySym keysym = NoSymbol;
    XLookupString(&event.xkey, buffer, sizeof buffer, &keysym, nullptr);
    if (keysym == PERIOD_KEYSYM || keysym == KP_DECIMAL_KEYSYM) return;
  }
}

}  // namespace

void flush_keys_after_interrupt() {
  Display *display = xdisplay.display;
  if (display == nullptr) return;
  for (WindowRecord *window = next_window(nullptr); window != nullptr; window = next_window(window))
    flush_window_keys(display, window);
}

void event_loop(WindowRecord *modal, int16_t *done, time_t mode) {
  TrackLevel level;
  const bool tracks = mode == LOOP_ORDINARY;
  if (tracks) track_enter(&level);
  WindowRecord *outer_modal = modal_window;
  if (modal != nullptr) modal_window = modal;
  install_dispatcher(xdisplay.display);
  arm_idle_timer();
  for (;;) {
    if (interrupt_flag) flush_keys_after_interrupt();
    if (done != nullptr && *done) {
      if (modal != nullptr || mode != LOOP_ORDINARY) break;
      if (main_loop_quits(done)) break;
      continue;
    }
    if (done != nullptr && mode == LOOP_ORDINARY) before_block(modal);
    if (mode != LOOP_DRAIN && done != nullptr && app_context != nullptr) {
      dispatch_blocking();
      continue;
    }
    if (!pass_without_blocking(done, &mode)) break;
  }
  if (modal != nullptr) modal_window = outer_modal;
  if (tracks) track_leave(&level);
}

int is_app_window(Window window) {
  for (WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(w)) {
    if (w->port.window_type == WINDOW_TYPE_MAIN && w->port.drawable == window) return 1;
  }
  return 0;
}

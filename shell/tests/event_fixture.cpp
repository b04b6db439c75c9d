/*
 * Opens real toolkit windows whose handlers only note their calls, and builds X events by hand to
 * drive them. An event put on the queue is dispatched by the toolkit to window_event_handler,
 * which gets the WindowRecord as its client data and calls the handlers stored there; these append
 * to handler_calls. The log, the stop bits and the tracking word are globals, so
 * pointer_state_reset has to run between cases. A window must be opened before events are made for
 * it, since they carry its drawable.
 */
#include "shell/tests/event_fixture.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/keysym.h>

#include "graphics/xdisplay.h"
#include "shell/event_loop.h"
#include "shell/event_window_dispatch.h"
#include "shell/idle_tick.h"
#include "shell/popup.h"
#include "shell/process_start.h"
#include "shell/window_registry.h"
#include "testsupport/xvfb_fixture.h"

std::vector<HandlerCall> handler_calls;
uint16_t stop_bits_on_press, stop_bits_on_move;

namespace {

void record(WindowRecord *w, int slot, int a, int b, int c, int d) {
  handler_calls.push_back({w, slot, a, b, c, d});
}

// Edges come as top, left, bottom, right, with the last two inclusive: an exposure at x 1, y 2 of
// size 3 by 4 is logged as 2, 1, 5, 3.
void paint(WindowRecord *w, int top, int left, int bottom, int right) {
  record(w, 1, top, left, bottom, right);
}
void moved(WindowRecord *w, int v, int h, int flags) {
  record(w, 8, v, h, flags, 0);
  *track_state |= stop_bits_on_move;
}
// The bits are ORed in after the call is logged, so those already in the tracking word survive and
// a value of 0 changes nothing.
void pressed(WindowRecord *w, int v, int h, int flags) {
  record(w, 9, v, h, flags, 0);
  *track_state |= stop_bits_on_press;
}
void released(WindowRecord *w, int v, int h, int flags) { record(w, 10, v, h, flags, 0); }
void idle(WindowRecord *w) { record(w, 13, 0, 0, 0, 0); }

const EventMask kInputMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                             PointerMotionMask | ExposureMask | StructureNotifyMask |
                             FocusChangeMask;

}  // namespace

WindowRecord *recording_window_open(int width, int height) {
  Display *display = event_display();
  if (display == nullptr) return nullptr;
  Arg args[2];
  XtSetArg(args[0], XtNwidth, width);
  XtSetArg(args[1], XtNheight, height);
  Widget shell =
      XtAppCreateShell("window", "VorlaPro", applicationShellWidgetClass, display, args, 2);
  // XtWindow gives no window before the widget is realised, so this precedes the drawable's
  // assignment.
  XtRealizeWidget(shell);
  WindowRecord *window = win_register(0, nullptr);
  window->shell.widget = shell;
  window->port.drawable = XtWindow(shell);
  window->handlers.paint = paint;
  window->handlers.pointer_moved = moved;
  window->handlers.pointer_pressed = pressed;
  window->handlers.pointer_released = released;
  window->handlers.idle = idle;
  XtAddEventHandler(shell, kInputMask, False, window_event_handler, window);
  XSync(display, False);
  return window;
}

void recording_window_close(WindowRecord *window) {
  auto *shell = static_cast<Widget>(window->shell.widget);
  XtDestroyWidget(shell);
  // Gone before the registry lets the window go, as the toolkit side does;
  // with no drawable, leaving the registry sets no cursor on the dead window.
  window->shell.widget = nullptr;
  window->port.drawable = 0;
  win_unregister(window);
  discard_queued_events();
}

void discard_queued_events() {
  Display *display = event_display();
  // Waits until the server has handled all earlier requests, so that the events they caused are
  // already here to be dropped.
  XSync(display, False);
  while (XtAppPending(app_context) != 0) {
    if (XtAppPending(app_context) & XtIMXEvent) {
      XEvent event;
      XNextEvent(display, &event);
    } else {
      // Timeouts and other input cannot be taken off like X events; they are processed, so a due
      // callback does run here.
      XtAppProcessEvent(app_context, XtAppPending(app_context));
    }
  }
}

XEvent button_event_at(WindowRecord *window, int type, Time time, int x, int y, unsigned state,
                       unsigned button) {
  XEvent event = {};
  event.xbutton.type = type;
  event.xbutton.display = event_display();
  event.xbutton.window = window->port.drawable;
  event.xbutton.time = time;
  event.xbutton.x = x;
  event.xbutton.y = y;
  event.xbutton.state = state;
  event.xbutton.button = button;
  return event;
}

XEvent motion_event_at(WindowRecord *window, Time time, int x, int y) {
  XEvent event = button_event_at(window, MotionNotify, time, x, y);
  // The event was filled in as a button event, whose button member shares storage with is_hint.
  // Button1 is 1, which could read as NotifyHint if left there.
  event.xmotion.is_hint = 0;
  return event;
}

XEvent expose_event_at(WindowRecord *window, int x, int y, int width, int height) {
  XEvent event = {};
  event.xexpose.type = Expose;
  event.xexpose.display = event_display();
  event.xexpose.window = window->port.drawable;
  event.xexpose.x = x;
  event.xexpose.y = y;
  event.xexpose.width = width;
  event.xexpose.height = height;
  return event;
}

XEvent key_event_at(WindowRecord *window, int type, Time time) {
  XEvent event = button_event_at(window, type, time, 1, 1);
  // Overwrites the button number, which lies in the same place as the keycode.
  event.xkey.keycode = XKeysymToKeycode(event_display(), XK_a);
  return event;
}

void queue_events(std::vector<XEvent> events) {
  // XPutBackEvent pushes onto the head of the queue, hence the backward walk: for A, B, C it
  // pushes C, B, A and leaves A first.
  for (auto it = events.rbegin(); it != events.rend(); ++it) XPutBackEvent(event_display(), &*it);
}

// Clears the word track_state points at but leaves the pointer where it is, so call it outside
// nested event loops.
void pointer_state_reset() {
  handler_calls.clear();
  stop_bits_on_press = stop_bits_on_move = 0;
  *track_state = 0;
  tracking_window = nullptr;
  press_hold = 0;
  tick_count = 0;
  popup_pending = 0;
  input_block_word = 0;
  modal_window = nullptr;
  // Far from every case's times: no multi-click carries over.
  release_time = press_time = 0x80000000u;
}

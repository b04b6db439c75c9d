// Windows with recording handlers on a private X server, for feeding the
// window event handler synthetic events with chosen server times.
#ifndef VORLA_SHELL_TESTS_EVENT_FIXTURE_H
#define VORLA_SHELL_TESTS_EVENT_FIXTURE_H

#include <X11/Intrinsic.h>

#include <cstdint>
#include <vector>

#include "testsupport/x_session.h"

struct WindowRecord;

// One call of a window operation.
struct HandlerCall {
  WindowRecord *window;
  int slot;  // 1 paint, 8 pointer moved, 9 pressed, 10 released, 13 idle
  int32_t a, b, c, d;
  bool operator==(const HandlerCall &other) const = default;
};

// What the recording handlers saw, and what pointer pressed or moved
// sets in the tracking word (0: nothing).
extern std::vector<HandlerCall> handler_calls;
extern uint16_t stop_bits_on_press, stop_bits_on_move;

// A realised toolkit window of `width` x `height` registered as a worksheet
// with recording handlers and the event handler installed.
WindowRecord *recording_window_open(int width, int height);
void recording_window_close(WindowRecord *window);
// Takes every queued event off the queue without dispatching it.
void discard_queued_events();
// Events of a window with chosen server times and positions.
XEvent button_event_at(WindowRecord *window, int type, Time time, int x, int y, unsigned state = 0,
                       unsigned button = Button1);
XEvent motion_event_at(WindowRecord *window, Time time, int x, int y);
XEvent expose_event_at(WindowRecord *window, int x, int y, int width, int height);
XEvent key_event_at(WindowRecord *window, int type, Time time);
// Puts the events on the queue in this order ahead of what is queued.
void queue_events(std::vector<XEvent> events);
// Resets the pointer protocol's shared state between cases.
void pointer_state_reset();

#endif

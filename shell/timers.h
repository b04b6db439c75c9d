// Script events driven by the Xt event loop: timers, input sources and
// the user signals. The script side owns the event records; this side
// arms Xt timeouts and inputs for them and runs their callbacks, holding
// deliveries back while a mouse drag is tracked.
#ifndef VORLA_SHELL_TIMERS_H
#define VORLA_SHELL_TIMERS_H

#include <X11/Intrinsic.h>

#include <cstdint>
#include <ctime>

// The kinds of event source.
enum : int16_t { EVENT_SOURCE_INPUT = 0, EVENT_SOURCE_SIGNAL = 1, EVENT_SOURCE_TIMER = 2 };

// What a named event of a script keeps for the event loop.
struct EventSource {
  int16_t kind;           // EVENT_SOURCE_*
  XtInputId input_id;     // an input source's watch, or 0
  XtIntervalId timer_id;  // the timeout armed for a delivery, or 0
  int32_t parameter;      // timer: seconds; input: descriptor; signal: 1 or 2
  uint32_t deliveries;    // signal deliveries still owed
  void (*callback)(EventSource *event);
};

// A period of `seconds` in milliseconds, in 64 bits (0 for none or a
// negative one).
unsigned long timer_interval_ms(int32_t seconds);
// Arms a one-shot timeout of `parameter` seconds; 1, or 0 without an
// application context.
int timer_arm(EventSource *event);
// Arms a 0 ms timeout that runs the event's callback: the way every
// delivery that is not a timer's own reaches the callback.
void timer_arm_now(EventSource *event);
// The timeout procedure: runs the callback, or while a drag is tracked
// arms itself again for 0 ms.
void timer_fire(XtPointer client, XtIntervalId *id);
// Whether a mouse button is being tracked: deliveries wait until it ends.
bool event_drag_tracked();

// Undoes what was armed for the event, by kind (a signal event leaves its
// signal's list and loses the deliveries it is owed); 1.
int event_source_remove(EventSource *event);

// The script's wait command: from a time base it set, or from now, for a
// number of hundredths rounded to whole seconds. The event loop runs
// meanwhile; a key or button press ends the wait early.
void set_time_base();
void wait_until_base_offset(int64_t hundredths);
void wait_seconds(int64_t hundredths);
// The deadline of a wait of `hundredths` from `from`: 1.49 s waits 1 s,
// 1.50 s waits 2 s. Never below 1: the event loop reads smaller deadlines
// as modes, so a deadline long past (a base never set) returns at once.
time_t wait_deadline(time_t from, int64_t hundredths);

#endif

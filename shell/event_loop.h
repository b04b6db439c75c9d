// The event loop's shared switches that long operations and the error
// display read.
#ifndef VORLA_SHELL_EVENT_LOOP_H
#define VORLA_SHELL_EVENT_LOOP_H

#include <cstdint>

// Set when an interrupt key was pressed (Cancel, Ctrl-period,
// Ctrl-keypad-decimal); the event loop clears it. While it is set the
// pending error is not shown.
extern int16_t interrupt_flag;

// The innermost loop's mouse-tracking word; TRACK_ACTIVE_BITS are set
// while a drag is being tracked.
extern uint16_t track_state;
enum : uint16_t { TRACK_ACTIVE_BITS = 0x0340 };

#endif

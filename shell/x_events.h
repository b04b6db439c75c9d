// Whether the display has input waiting: long operations poll it to give
// the event loop a turn.
#ifndef VORLA_SHELL_X_EVENTS_H
#define VORLA_SHELL_X_EVENTS_H

// The display's queue check, installed when the display is opened; null
// while there is none. Tests put a double here and restore it.
extern int (*x_events_probe)();

// Non-zero when X events are queued; 0 without a display.
int x_events_pending();

#endif

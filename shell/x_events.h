// Whether the display has input waiting: long operations poll it to give
// the event loop a turn.
#ifndef VORLA_SHELL_X_EVENTS_H
#define VORLA_SHELL_X_EVENTS_H

// A stand-in for the toolkit's queue check: tests put a double here and
// restore it; null asks the toolkit.
extern int (*x_events_probe)();

// Non-zero when X events are queued; 0 before the toolkit is started.
int x_events_pending();

#endif

// Events that pile up in the queue while a script runs, since it
// dispatches no input: the pointer crossings, focus changes, property
// changes and window manager messages of windows it opened and closed
// again, and the focus changes and crossings its documents cause on the
// windows that stay, as each one opened takes the focus and gives it back.
// Every look into the queue would pass over all of them.
#ifndef VORLA_SHELL_STALE_EVENTS_H
#define VORLA_SHELL_STALE_EVENTS_H

#include <X11/Xlib.h>

// Dispatches (and so drops) the queued crossing, focus, property and
// client-message events of windows without a widget; of a live window's
// queued crossing and focus events, keeps only the newest of each type,
// which tell where the pointer and the focus are now.
void stale_events_drop(Display *display);

#endif

// Events queued for windows that no longer have a widget: the pointer
// crossings, focus changes, property changes and window manager messages
// of windows a running script opened and closed again. While a script runs they are never
// dispatched, and every look into the queue would pass over all of them.
#ifndef VORLA_SHELL_STALE_EVENTS_H
#define VORLA_SHELL_STALE_EVENTS_H

#include <X11/Xlib.h>

// Dispatches (and so drops) the queued crossing, focus, property and
// client-message events of windows without a widget.
void stale_events_drop(Display *display);

#endif

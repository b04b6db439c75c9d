#include "shell/stale_events.h"

#include <X11/Intrinsic.h>

namespace {

// The kinds of event that pile up for closed windows while a script runs.
Bool is_stale(Display *display, XEvent *event, XPointer) {
  switch (event->type) {
    case EnterNotify:
    case LeaveNotify:
    case FocusIn:
    case FocusOut:
    case PropertyNotify:
    case ClientMessage:
      return XtWindowToWidget(display, event->xany.window) == nullptr;
    default:
      return False;
  }
}

}  // namespace

void stale_events_drop(Display *display) {
  XEvent event;
  while (XCheckIfEvent(display, &event, is_stale, nullptr)) XtDispatchEvent(&event);
}

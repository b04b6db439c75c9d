#include "shell/stale_events.h"

#include <X11/Intrinsic.h>

#include <vector>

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

// How many events of one kind one window has queued.
struct KindCount {
  Window window;
  int type;
  int queued;
};

KindCount *kind_count(std::vector<KindCount> *counts, const XEvent *event) {
  if (event->type != EnterNotify && event->type != LeaveNotify && event->type != FocusIn &&
      event->type != FocusOut)
    return nullptr;
  for (KindCount &count : *counts)
    if (count.window == event->xany.window && count.type == event->type) return &count;
  counts->push_back({event->xany.window, event->type, 0});
  return &counts->back();
}

Bool count_kinds(Display *, XEvent *event, XPointer counts) {
  KindCount *count = kind_count(reinterpret_cast<std::vector<KindCount> *>(counts), event);
  if (count != nullptr) count->queued++;
  return False;
}

// True for the first event that a newer one of its kind and window
// follows; that one leaves the queue.
Bool is_superseded(Display *, XEvent *event, XPointer counts) {
  KindCount *count = kind_count(reinterpret_cast<std::vector<KindCount> *>(counts), event);
  if (count == nullptr || count->queued < 2) return False;
  count->queued--;
  return True;
}

}  // namespace

void stale_events_drop(Display *display) {
  XEvent event;
  while (XCheckIfEvent(display, &event, is_stale, nullptr)) XtDispatchEvent(&event);
  if (XQLength(display) == 0) return;
  std::vector<KindCount> counts;
  XCheckIfEvent(display, &event, count_kinds, reinterpret_cast<XPointer>(&counts));
  while (XCheckIfEvent(display, &event, is_superseded, reinterpret_cast<XPointer>(&counts))) {
  }
}

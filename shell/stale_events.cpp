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

// How many events of one kind one window has queued.
struct KindCount {
  Window window;
  int type;
  int queued;
};

// A program has a few windows; kinds past the table's room stay queued.
struct KindCounts {
  KindCount kinds[64];
  int used;
};

KindCount *kind_count(KindCounts *counts, const XEvent *event) {
  if (event->type != EnterNotify && event->type != LeaveNotify && event->type != FocusIn &&
      event->type != FocusOut)
    return nullptr;
  for (int i = 0; i < counts->used; i++) {
    KindCount &count = counts->kinds[i];
    if (count.window == event->xany.window && count.type == event->type) return &count;
  }
  if (counts->used == static_cast<int>(sizeof counts->kinds / sizeof counts->kinds[0]))
    return nullptr;
  counts->kinds[counts->used] = {event->xany.window, event->type, 0};
  return &counts->kinds[counts->used++];
}

Bool count_kinds(Display *, XEvent *event, XPointer counts) {
  KindCount *count = kind_count(reinterpret_cast<KindCounts *>(counts), event);
  if (count != nullptr) count->queued++;
  return False;
}

// True for the first event that a newer one of its kind and window
// follows; that one leaves the queue.
Bool is_superseded(Display *, XEvent *event, XPointer counts) {
  KindCount *count = kind_count(reinterpret_cast<KindCounts *>(counts), event);
  if (count == nullptr || count->queued < 2) return False;
  count->queued--;
  return True;
}

}  // namespace

void stale_events_drop(Display *display) {
  XEvent event;
  while (XCheckIfEvent(display, &event, is_stale, nullptr)) XtDispatchEvent(&event);
  if (XQLength(display) == 0) return;
  KindCounts counts;
  counts.used = 0;
  XCheckIfEvent(display, &event, count_kinds, reinterpret_cast<XPointer>(&counts));
  while (XCheckIfEvent(display, &event, is_superseded, reinterpret_cast<XPointer>(&counts))) {
  }
}

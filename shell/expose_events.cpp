// Exposures: one paint per burst of queued exposures of a window, bounded
// by the events already queued and by the next ConfigureNotify, so that a
// resize repaints once with its new geometry.
#include "shell/expose_events.h"

#include <X11/Xutil.h>

#include <initializer_list>

#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/xdev_port.h"
#include "graphics/xdev_state.h"
#include "shell/cursor.h"
#include "shell/dialog_window.h"
#include "shell/event_loop.h"
#include "shell/event_window_dispatch.h"
#include "shell/event_window_impl.h"
#include "shell/window_registry.h"

namespace {

struct ExposeCount {
  Window window;
  int count;
  bool stopped;  // a ConfigureNotify was reached
};

// Counts the window's queued exposures before the first ConfigureNotify;
// never matches, so nothing leaves the queue.
Bool count_exposures(Display *, XEvent *event, XPointer arg) {
  auto *state = reinterpret_cast<ExposeCount *>(arg);
  if (state->stopped) return False;
  if (event->type == ConfigureNotify)
    state->stopped = true;
  else if (event->type == Expose && event->xexpose.window == state->window)
    state->count++;
  return False;
}

void add_rect(Region region, int x, int y, int width, int height) {
  XRectangle rect = {static_cast<short>(x), static_cast<short>(y),
                     static_cast<unsigned short>(width), static_cast<unsigned short>(height)};
  XUnionRectWithRegion(&rect, region, region);
}

// The exposed region: the event's rectangle and those of the window's
// exposures queued before the next ConfigureNotify, taken from the queue.
void gather_exposures(XEvent *event, Region region) {
  const XExposeEvent &first = event->xexpose;
  add_rect(region, first.x, first.y, first.width, first.height);
  ExposeCount state = {first.window, 0, false};
  XEvent scan;
  XCheckIfEvent(first.display, &scan, count_exposures, reinterpret_cast<XPointer>(&state));
  for (int i = 0; i < state.count; i++) {
    XEvent next;
    if (!XCheckWindowEvent(first.display, first.window, ExposureMask, &next)) break;
    add_rect(region, next.xexpose.x, next.xexpose.y, next.xexpose.width, next.xexpose.height);
  }
}

// The exposed region joins the window's update region, becomes its clip
// and scratch regions, and its bounding box is what gets painted; the
// update region is then empty again.
XRectangle take_update_box(Port *port, Region exposed) {
  if (port->update_region != nullptr) XUnionRegion(exposed, port->update_region, exposed);
  for (Region copy : {port->clip_region, port->scratch_region}) {
    if (copy == nullptr) continue;
    XSubtractRegion(copy, copy, copy);
    XUnionRegion(exposed, copy, copy);
  }
  xdev_mark_clip_dirty();
  XRectangle box;
  XClipBox(exposed, &box);
  if (port->update_region != nullptr)
    XSubtractRegion(port->update_region, port->update_region, port->update_region);
  return box;
}

void device_offset(int32_t dv, int32_t dh) {
  if (dev_ops != nullptr && dev_ops->offset_origin != nullptr) dev_ops->offset_origin(dv, dh);
}

}  // namespace

void expose_event(WindowRecord *window, XEvent *event) {
  int16_t saved_cursor = current_cursor_kind;
  int type = window->window_type;
  window_prepare(window);
  if (dev_ops != nullptr && dev_ops->push_clip != nullptr) dev_ops->push_clip();
  device_offset(-window->shell.scroll_v, -window->shell.scroll_h);
  set_cursor_kind(CURSOR_BUSY);
  Region exposed = XCreateRegion();
  gather_exposures(event, exposed);
  XRectangle box = take_update_box(win_port(window), exposed);
  XDestroyRegion(exposed);
  painting = 1;
  if (window->handlers.paint != nullptr)
    window->handlers.paint(window, box.y, box.x, box.y + box.height - 1, box.x + box.width - 1);
  painting = 0;
  if (!is_window_of_type(window, type)) {
    if (xdev.clip_depth > 0) xdev.clip_depth--;
    return;
  }
  device_set_port(window);
  device_offset(window->shell.scroll_v, window->shell.scroll_h);
  if (dev_ops != nullptr && dev_ops->pop_clip != nullptr) dev_ops->pop_clip();
  Region scratch = win_port(window)->scratch_region;
  if (scratch != nullptr) XSubtractRegion(scratch, scratch, scratch);
  set_cursor_kind(saved_cursor);
}

void process_expose_events() { event_loop(nullptr, nullptr, LOOP_DRAIN); }

void win_repaint_now(WindowRecord *window) {
  if (window != nullptr) {
    win_invalidate_all(window);
  } else {
    for (WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(w)) win_invalidate_all(w);
  }
  process_expose_events();
}

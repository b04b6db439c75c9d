// Waiting for a window's first exposure, bounded: without a window
// manager (or for a window that is never shown) none may ever come.
#include <X11/Intrinsic.h>
#include <poll.h>

#include <ctime>

#include "graphics/xdisplay.h"
#include "shell/update_region.h"
#include "shell/window_registry.h"

int32_t expose_wait_ms = 2000;

namespace {

int64_t now_ms() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

bool take_expose(Display *display, Window xwindow) {
  XEvent event;
  if (!XCheckTypedWindowEvent(display, xwindow, Expose, &event)) return false;
  XPutBackEvent(display, &event);
  return true;
}

bool beyond_screen(Display *display, Window xwindow, const XWindowAttributes &attributes) {
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, xwindow, attributes.root, 0, 0, &x, &y, &child);
  return x + attributes.width <= 0 || y + attributes.height <= 0 ||
         x >= WidthOfScreen(attributes.screen) || y >= HeightOfScreen(attributes.screen);
}

Widget shell_of(Widget widget) {
  while (widget != nullptr && !XtIsShell(widget)) widget = XtParent(widget);
  return widget;
}

// Shows the window again so that the server exposes it.
void remap(WindowRecord *window) {
  auto *widget = static_cast<Widget>(window->shell.widget);
  if (widget == nullptr) return;
  if (window->window_type == WINDOW_TYPE_DOC_DIALOG) {
    XtUnmanageChild(widget);
    XtManageChild(widget);
    return;
  }
  if (window->window_type != WINDOW_TYPE_MODAL) widget = shell_of(widget);
  if (widget == nullptr || !XtIsRealized(widget)) return;
  XUnmapWindow(XtDisplay(widget), XtWindow(widget));
  XMapWindow(XtDisplay(widget), XtWindow(widget));
}

void wait_on_connection(Display *display, int64_t until) {
  int64_t ms = until - now_ms();
  if (ms <= 0) return;
  pollfd fd = {ConnectionNumber(display), POLLIN, 0};
  poll(&fd, 1, static_cast<int>(ms));
  XEventsQueued(display, QueuedAfterReading);
}

}  // namespace

// Half-way a shown window that has had no exposure is mapped again once;
// a hidden one will not be exposed, so the wait ends there.
bool wait_for_expose(WindowRecord *window, Window xwindow) {
  Display *display = xdisplay.display;
  if (display == nullptr || xwindow == 0) return false;
  // A window not mapped itself (a modal board is mapped only once it is
  // brought to the front) or beyond the screen (a document dialog before
  // its owner places it) is never exposed: no wait.
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, xwindow, &attributes) || attributes.map_state == IsUnmapped ||
      beyond_screen(display, xwindow, attributes))
    return false;
  XFlush(display);
  const int64_t start = now_ms();
  const int64_t remap_at = start + expose_wait_ms / 2, deadline = start + expose_wait_ms;
  bool remapped = false;
  for (;;) {
    if (take_expose(display, xwindow)) return true;
    int64_t now = now_ms();
    if (now >= deadline) return false;
    if (!remapped && now >= remap_at && window != nullptr) {
      if (window->flags & WIN_HIDDEN) return false;
      remap(window);
      XFlush(display);
      remapped = true;
    }
    wait_on_connection(display, remapped || window == nullptr ? deadline : remap_at);
  }
}

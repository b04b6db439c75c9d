// The window manager's decorations and placement, measured on the first
// mapping of the splash or about box that finds them: a box mapped while
// no reparenting manager runs leaves them unknown for a later box.
#include <X11/Xlib.h>
#include <poll.h>

#include <ctime>

#include "graphics/xdisplay.h"
#include "shell/splash_impl.h"
#include "shell/window_manager.h"

namespace {

constexpr int kMaxDecoration = 50;
constexpr int kMeasureTries = 9;
constexpr long kWaitMs = 2000;  // no window manager answers: go on

long now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// Waits for an event of `type` on `window`, at most kWaitMs.
bool wait_for_event(Display *display, Window window, int type) {
  long deadline = now_ms() + kWaitMs;
  XEvent event;
  for (;;) {
    if (XCheckTypedWindowEvent(display, window, type, &event)) return true;
    long left = deadline - now_ms();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));
    XEventsQueued(display, QueuedAfterReading);
  }
}

void root_position(Display *display, Window window, int *x, int *y) {
  Window child;
  XTranslateCoordinates(display, window, xdisplay.root, 0, 0, x, y, &child);
}

// The ancestor of `window` that is a child of the root (the manager's
// frame), or the window itself when it was not reparented.
Window frame_of(Display *display, Window window) {
  for (;;) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return window;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == 0) return window;
    window = parent;
  }
}

bool measure_decorations(Display *display, Window window) {
  for (int i = 0; i < kMeasureTries; i++) {
    XRaiseWindow(display, window);
    XSync(display, False);
    Window frame = frame_of(display, window);
    if (frame == window) return false;  // no reparenting manager
    int wx, wy, fx, fy;
    root_position(display, window, &wx, &wy);
    root_position(display, frame, &fx, &fy);
    if (splash_keep_decoration(wx, wy, fx, fy)) return true;
  }
  return false;
}

// Moves the box to where it asked to be and sees where the manager puts it.
void measure_placement(Display *display, Window window, int x, int y) {
  XSynchronize(display, True);
  XMoveWindow(display, window, x, y);
  wait_for_event(display, window, ConfigureNotify);
  int px, py;
  root_position(display, window, &px, &py);
  XSynchronize(display, False);
  bool offset = px - x == decoration_width && py - y == decoration_height;
  wm_position_kind = offset ? WM_POSITION_WITH_DECORATION : WM_POSITION_PLAIN;
  if (px == x && py == y) wm_second_placement = 0;
}

}  // namespace

bool splash_keep_decoration(int window_x, int window_y, int frame_x, int frame_y) {
  int width = window_x - frame_x, height = window_y - frame_y;
  if (width < 1 || width > kMaxDecoration || height < 1 || height > kMaxDecoration) return false;
  decoration_width = static_cast<int16_t>(width);
  decoration_height = static_cast<int16_t>(height);
  decorations_known = 1;
  return true;
}

void splash_measure(Display *display, Window window, int x, int y) {
  if (decorations_known != 0 || !wait_for_event(display, window, MapNotify)) return;
  if (measure_decorations(display, window)) measure_placement(display, window, x, y);
}

// The toolkit on the tests' private X server, shared by the suites that
// open real windows: the display with Xt started on it, the screen device,
// mwm, and running the event loop until a condition holds.
#ifndef VORLA_TESTSUPPORT_X_SESSION_H
#define VORLA_TESTSUPPORT_X_SESSION_H

#include <X11/Intrinsic.h>

#include <functional>
#include <ostream>

// The longest wait for what a window shows (mapped, painted, placed by
// the manager, given the keyboard): the sanitizers on a loaded machine
// delay each by seconds. A wait ends as soon as what it waits for shows.
constexpr int kXWaitMs = 20000;

// The shared display (24-bit Xvfb) with the toolkit started on it and the
// (unrealised) application shell made, or null.
Display *event_display();
// The shared display when a case has opened it, else null.
Display *event_display_if_open();
// Starts the screen device once, with the built message file and font
// catalogues, and makes it and its update region table current for the
// calling case; false when it cannot be started.
bool screen_device_start();
// Starts mwm on the display and waits (bounded) until it manages the
// screen; false when it did not come up.
bool await_window_manager(Display *display);
// Stops that mwm and takes its announcement off the root window, so the
// suites after run without a window manager and the next wait for one
// waits for a new one.
void end_window_manager(Display *display);
// Runs the event loop until `condition` holds or `timeout_ms` passes;
// false on the timeout.
bool run_until(const std::function<bool()> &condition, int timeout_ms);
// Waits until the server has handled every request sent so far and the
// program every X event that came of them (and of what it sent while
// handling them); false when that took longer than `timeout_ms`.
bool x_drain(int timeout_ms);

// Where a window stands on the screen, in root pixels.
struct Box {
  int x, y, width, height;
  bool operator==(const Box &other) const = default;
};
std::ostream &operator<<(std::ostream &out, const Box &b);

// The root's child holding the window: the manager's frame (the window
// itself when unmanaged).
Window frame_of(Window window);
// The window's box on the root; a frame's box includes its border.
Box root_box(Window window);
bool viewable(Window window);
// Waits (bounded) until the window is viewable, without handling events:
// a window manager maps a new top-level window some time after the
// program asked. False on the timeout.
bool await_viewable(Window window, int timeout_ms);

#endif

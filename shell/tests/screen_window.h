// Recording windows whose ports draw through the screen device started
// on the event tests' display (testsupport/x_session.h).
#ifndef VORLA_SHELL_TESTS_SCREEN_WINDOW_H
#define VORLA_SHELL_TESTS_SCREEN_WINDOW_H

#include <X11/Xutil.h>

#include <cstdlib>

#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "foundation/startup_globals.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/xdisplay.h"
#include "shell/display_facts.h"
#include "shell/tests/event_fixture.h"
#include "shell/update_region.h"
#include "shell/window_registry.h"
#include "testsupport/x_session.h"

// A shown recording window of `width` x `height` without scroll bars,
// its port open and current, its first exposure taken.
inline WindowRecord *screen_window_open(int width, int height) {
  WindowRecord *window = recording_window_open(width, height);
  if (window == nullptr) return nullptr;
  window->flags |= WIN_REALIZED;
  Port *port = win_port(window);
  port->width = static_cast<int16_t>(width);
  port->height = static_cast<int16_t>(height);
  port->window_flags = PORT_NO_HORIZONTAL_BAR | PORT_NO_VERTICAL_BAR;
  dev_ops->open_port(port);
  device_set_port(window);
  // Under the window manager the window shows once it has framed it; the
  // wait for its exposure does not wait for a window not yet shown.
  await_viewable(port->drawable, 5000);
  wait_for_expose(window, port->drawable);
  discard_queued_events();
  return window;
}

inline void screen_window_close(WindowRecord *window) {
  if (window == nullptr) return;
  dev_ops->close_port(win_port(window));
  recording_window_close(window);
}

inline unsigned long screen_pixel(Drawable drawable, int x, int y) {
  XSync(xdisplay.display, False);
  XImage *image = XGetImage(xdisplay.display, drawable, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return ~0ul;
  unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel;
}

#endif

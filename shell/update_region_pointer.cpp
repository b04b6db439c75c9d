// The pointer position in a window's port.
#include "graphics/port.h"
#include "graphics/xdisplay.h"
#include "graphics/zoom.h"
#include "shell/idle_tick.h"
#include "shell/window_registry.h"

// The result is ordered vertical first, and pos is left untouched on false. Without a window or a
// port the position is relative to the root window.
bool port_mouse_position(WindowRecord *window, int32_t pos[2]) {
  Display *display = xdisplay.display;
  if (display == nullptr) return false;
  Port *port = window != nullptr ? win_port(window) : nullptr;
  Window target = port != nullptr ? port->drawable : DefaultRootWindow(display);
  if (target == 0) return false;
  Window root, child;
  int root_x, root_y, x, y;
  unsigned int mask;
  // False here means the pointer is on another screen than the target.
  if (!XQueryPointer(display, target, &root, &child, &root_x, &root_y, &x, &y, &mask)) return false;
  Point p{y, x};
  if (port != nullptr) {
    if (const ZoomMapping *level = zoom_scaling_level(port); level != nullptr)
      p = zoom_unmap_point(level, p);
  }
  pos[0] = p.v;
  pos[1] = p.h;
  return true;
}

// Least form until the toolkit shells exist: the geometry is the drawing
// area the port keeps, which carries no decorations.
#include "shell/window_limits.h"

#include "shell/window_registry.h"

namespace {
constexpr int MIN_WINDOW_SIDE = 60;
}

int win_min_width() { return MIN_WINDOW_SIDE; }
int win_min_height() { return MIN_WINDOW_SIDE; }

void win_pixel_rect_from_geometry(const WindowRecord *window, int32_t rect[4]) {
  const Port &port = window->port;
  rect[0] = port.y;
  rect[1] = port.x;
  rect[2] = port.y + port.height - 1;
  rect[3] = port.x + port.width - 1;
}

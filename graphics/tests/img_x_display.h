// The X display of the image tests: a private Xvfb of the depth asked
// for, with the display facts the device reads filled in as start-up
// fills them.
#ifndef VORLA_GRAPHICS_TESTS_IMG_X_DISPLAY_H
#define VORLA_GRAPHICS_TESTS_IMG_X_DISPLAY_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "graphics/xdisplay.h"
#include "testsupport/xvfb_fixture.h"

namespace img_test {

// Connects to the private server of `depth` (closing another depth's
// connection first); false when no server could be had.
inline bool open_display(int depth) {
  if (xdisplay.display != nullptr && xdisplay.depth == depth) return true;
  if (xdisplay.display != nullptr) XCloseDisplay(xdisplay.display);
  xdisplay = XDisplayFacts{};
  const char *name = xvfb_display(depth);
  Display *d = name != nullptr ? XOpenDisplay(name) : nullptr;
  if (d == nullptr) return false;
  const int s = DefaultScreen(d);
  xdisplay.display = d;
  xdisplay.screen = s;
  xdisplay.root = RootWindow(d, s);
  xdisplay.visual = DefaultVisual(d, s);
  xdisplay.visual_class = xdisplay.visual->c_class;
  xdisplay.depth = DefaultDepth(d, s);
  xdisplay.colormap = DefaultColormap(d, s);
  xdisplay.map_entries = xdisplay.visual->map_entries;
  xdisplay.black_pixel = BlackPixel(d, s);
  xdisplay.white_pixel = WhitePixel(d, s);
  xdisplay.byte_order = ImageByteOrder(d);
  const int probe = 1;
  xdisplay.host_lsb_first = *reinterpret_cast<const char *>(&probe) == 1;
  xdisplay.dpi_x = xdisplay.dpi_y = 96;
  return true;
}

}  // namespace img_test

#endif

// Reading back what a window shows on the tests' private X server: a
// rectangle of its pixels as 0xRRGGBB values, and the columns and rows
// where a colour appears.
#ifndef VORLA_TESTSUPPORT_X_PIXELS_H
#define VORLA_TESTSUPPORT_X_PIXELS_H

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

struct XPixels {
  int x = 0, y = 0;  // the rectangle's top-left in the window
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // row by row

  // The pixel at (x, y) of the window; 0xff000000 outside the rectangle.
  uint32_t at(int wx, int wy) const;
  // Whether some pixel of the window's column `wx` (row `wy`) in the
  // rectangle is (is not) `colour`.
  bool column_has(int wx, uint32_t colour) const;
  bool row_has_other(int wy, uint32_t colour) const;
  // The rectangle's rows [from, from + count) as one block, for comparing
  // bands of a window before and after a scroll.
  std::vector<uint32_t> rows(int wy, int count) const;
};

// Reads the rectangle (clipped to the window) of a viewable window; false
// when the window cannot be read.
bool x_read_pixels(Display *display, Window window, int x, int y, int width, int height,
                   XPixels *out);

#endif

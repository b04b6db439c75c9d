/*
 * Copies part of a viewable window into an XPixels and answers questions about its colours.
 * x_read_pixels clips the rectangle and turns each server pixel into 0xRRGGBB through the image's
 * colour masks. The queries take window coordinates and read that copy through at, so later
 * drawing does not change their answers.
 */
#include "testsupport/x_pixels.h"

#include <X11/Xutil.h>

#include <algorithm>

namespace {

// 0xRRGGBB of a pixel value under a TrueColor visual's masks.
uint32_t channel(unsigned long pixel, unsigned long mask) {
  // A zero mask has no set bit to end the loop below.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) shift++;
  unsigned long value = (pixel & mask) >> shift;
  unsigned long top = mask >> shift;
  // Scales the field to 0..255 whatever its width: mask 0xf800 gives shift 11 and top 31, so a
  // field of 16 becomes 16 * 255 / 31 = 131.
  return static_cast<uint32_t>(value * 255 / top);
}

uint32_t to_rgb(const XImage *image, unsigned long pixel) {
  return channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8 |
         channel(pixel, image->blue_mask);
}

}  // namespace

uint32_t XPixels::at(int wx, int wy) const {
  // The set top byte keeps this value apart from the colours to_rgb makes.
  if (wx < x || wy < y || wx >= x + width || wy >= y + height) return 0xff000000u;
  return rgb[static_cast<size_t>((wy - y) * width + (wx - x))];
}

bool XPixels::column_has(int wx, uint32_t colour) const {
  for (int wy = y; wy < y + height; wy++)
    if (at(wx, wy) == colour) return true;
  return false;
}

bool XPixels::row_has_other(int wy, uint32_t colour) const {
  for (int wx = x; wx < x + width; wx++)
    if (at(wx, wy) != colour) return true;
  return false;
}

std::vector<uint32_t> XPixels::rows(int wy, int count) const {
  std::vector<uint32_t> out;
  for (int r = wy; r < wy + count; r++)
    for (int wx = x; wx < x + width; wx++) out.push_back(at(wx, r));
  return out;
}

bool x_read_pixels(Display *display, Window window, int x, int y, int width, int height,
                   XPixels *out) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
    return false;
  x = std::max(x, 0);
  y = std::max(y, 0);
  // In a window 100 wide, x 90 and width 20 leave a width of 10.
  width = std::min(width, attributes.width - x);
  height = std::min(height, attributes.height - y);
  if (width <= 0 || height <= 0) return false;
  XImage *image = XGetImage(display, window, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  *out = XPixels{x, y, width, height, {}};
  out->rgb.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int r = 0; r < height; r++)
    for (int c = 0; c < width; c++) out->rgb.push_back(to_rgb(image, XGetPixel(image, c, r)));
  XDestroyImage(image);
  return true;
}

/*
 * Converts between 8-bit RGB and pixel values by arithmetic on the visual's colour masks, without
 * asking the server. The channels are worked out once from the masks and then passed to both
 * conversions, which scale with rounding and keep no state.
 */
#include "graphics/visual_rgb.h"

#include <X11/Xlib.h>

#include "graphics/colour_alloc.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_image.h"

namespace {

// Mask 0xf800 gives shift 11 and 5 bits.
VisualChannel channel_of(unsigned long mask) {
  VisualChannel c{mask, 0, 0};
  // An empty mask has no lowest bit for the loop below to find.
  if (mask == 0) return c;
  while (!((mask >> c.shift) & 1)) c.shift++;
  while ((mask >> (c.shift + c.bits)) & 1) c.bits++;
  return c;
}

// 8 bits scaled to the channel's width.
unsigned long encode(const VisualChannel &c, uint8_t value) {
  if (c.bits == 0) return 0;
  const unsigned long max = (1ul << c.bits) - 1;
  // Adding 127 rounds to the nearest step: with 5 bits, 128 becomes 4095 / 255 = 16, and 255
  // becomes 31.
  const unsigned long v = (value * max + 127) / 255;
  return (v << c.shift) & c.mask;
}

// The channel's bits scaled to 8.
uint32_t decode(const VisualChannel &c, unsigned long pixel) {
  if (c.bits == 0) return 0;
  const unsigned long v = (pixel & c.mask) >> c.shift;
  const unsigned long max = (1ul << c.bits) - 1;
  // Full scale returns to 255, but values between may shift: 16 of 31 decodes to 132.
  return static_cast<uint32_t>((v * 255 + max / 2) / max);
}

}  // namespace

int visual_channels(VisualChannels *channels) {
  const Visual *v = xdisplay.visual;
  if (v == nullptr ||
      (xdisplay.visual_class != TrueColor && xdisplay.visual_class != DirectColor)) {
    // The caller's channels are left untouched here.
    return 0;
  }
  *channels =
      VisualChannels{channel_of(v->red_mask), channel_of(v->green_mask), channel_of(v->blue_mask)};
  return 1;
}

unsigned long visual_rgb_to_pixel(const VisualChannels *channels, uint8_t red, uint8_t green,
                                  uint8_t blue) {
  return encode(channels->red, red) | encode(channels->green, green) | encode(channels->blue, blue);
}

uint32_t visual_pixel_to_rgb(const VisualChannels *channels, unsigned long pixel) {
  return decode(channels->red, pixel) | decode(channels->green, pixel) << 8 |
         decode(channels->blue, pixel) << 16;
}

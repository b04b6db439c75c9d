// Pixels of a TrueColor or DirectColor visual to RGB and back, through
// the visual's masks (the colour module's color_pixel_to_rgb decodes with
// them).
#ifndef VORLA_GRAPHICS_VISUAL_RGB_H
#define VORLA_GRAPHICS_VISUAL_RGB_H

#include <cstdint>

// Masks and shifts of one channel.
struct VisualChannel {
  unsigned long mask;
  int shift;  // of the mask's lowest bit
  int bits;   // set in the mask
};

struct VisualChannels {
  VisualChannel red, green, blue;
};

// 1 when the display's visual carries its colours in pixel bits
// (TrueColor or DirectColor), with the channels filled; else 0.
int visual_channels(VisualChannels *channels);
// The pixel of an 8-bit-per-channel colour.
unsigned long visual_rgb_to_pixel(const VisualChannels *channels, uint8_t red, uint8_t green,
                                  uint8_t blue);
// The 24-bit RGB (red lowest) of a pixel.
uint32_t visual_pixel_to_rgb(const VisualChannels *channels, unsigned long pixel);

#endif

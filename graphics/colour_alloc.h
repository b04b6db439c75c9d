// Colours as X pixels: exact or nearest pixels for one colour, two
// pixels and a stipple for colours the colormap cannot show, 2 x 2 dither
// cells for images, shared reference-counted colormap cells, and the
// colour conversions of the colour functions. Colours are 24-bit RGB ints,
// red in the low byte; X colour requests carry 16-bit components, compared
// at 8-bit precision.
#ifndef VORLA_GRAPHICS_COLOUR_ALLOC_H
#define VORLA_GRAPHICS_COLOUR_ALLOC_H

#include <X11/Xlib.h>

#include <cstdint>

// A colour allocated from the server, shared by every request that agrees
// with it at 8-bit precision. Kept only while the colormap has at most 256
// entries, at most that many nodes, in allocation order.
struct AllocatedColor {
  unsigned long pixel;
  uint16_t red, green, blue;  // as requested
  uint8_t flags;              // of the request
  uint32_t references;
  AllocatedColor *next;
};

extern AllocatedColor *allocated_colors;
extern int allocated_color_count;

// Allocation

// Fills in the pixel of the nearest colour the display can show: a shared
// cell, a cube or gray cell of the plan, a new server cell, or the nearest
// colormap entry when the colormap is full (then the components too). On a
// monochrome display black or white by luminance.
void color_alloc(XColor *request);
// The pixel color_alloc gives for the 24-bit RGB.
unsigned long color_pixel(uint32_t rgb);
// Drops one reference to the shared cell of the colour; frees the cell at
// the last one. An unknown colour is ignored.
void color_release(uint32_t rgb);
// 1 when the colormap is larger than 256 entries or the colour holds a
// shared cell, else 0.
int color_is_allocated(uint32_t rgb);
// Whether the display shows the colour without dithering: black and white
// on a monochrome display; any colour with colour management off; a shared
// cell, or a colour that dithers to a single pixel.
bool color_is_exact(uint32_t rgb);
// Sets the request's pixel and components to the colormap entry nearest to
// it (the largest channel difference decides). The entries are read again
// unless `already_queried` and they were read before.
void color_nearest_in_colormap(XColor *request, int already_queried);
// Empties the shared-cell list, freeing the cells when `free_cells`.
void color_list_clear(bool free_cells);

// Dithering (nothing happens with colour management off)

// Two pixels and a stipple number (1 first pixel only, 20 second only,
// else the pattern of the mix) that approximate the colour.
void color_dither_spec(uint32_t rgb, unsigned long *first, unsigned long *second, int *stipple);
// The pixels of one 2 x 2 dither cell: top-left, top-right, bottom-left,
// bottom-right.
void color_dither_2x2(uint8_t red, uint8_t green, uint8_t blue, unsigned long pixels[4]);

// Pixels back to colours

// The 24-bit RGB of a pixel, decoded through the visual's masks on
// TrueColor and DirectColor, else looked up in the colormap.
uint32_t color_pixel_to_rgb(unsigned long pixel);
// The gray value 0..255 of a pixel: black or white on a monochrome
// display.
int pixel_luminance(unsigned long pixel);

// Conversions

// (r/256 x 30 + g/256 x 59 + b/256 x 11 + 50) / 100, 0..255.
int color_luminance(const XColor *request);
// Hue in degrees (360 for a colour without hue), saturation and value 0..1.
void rgb_to_hsv(uint32_t rgb, double *hue, double *saturation, double *value);
// Red, green and blue bytes; a hue of 360 counts as 0.
void hsv_to_rgb(double hue, double saturation, double value, uint8_t rgb[3]);

#endif

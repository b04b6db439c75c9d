// Colours as X pixels: exact or nearest pixels for one colour, two
// pixels and a stipple for colours the colormap cannot show, 2 x 2 dither
// cells for images, shared reference-counted colormap cells, and the
// colour conversions of the colour functions.
#ifndef VORLA_GRAPHICS_COLOUR_ALLOC_H
#define VORLA_GRAPHICS_COLOUR_ALLOC_H

#include <X11/Xlib.h>

#include <cstdint>

// Fills in the pixel (and possibly the components) of the nearest
// available colour.
void color_alloc(XColor *request);
// The pixel color_alloc gives for the 24-bit RGB (red lowest).
unsigned long color_pixel(uint32_t rgb);
// Drops one reference; frees the colormap cell at the last one.
void color_release(uint32_t rgb);
// 1 when the colormap is large or the colour holds an allocated cell.
int color_is_allocated(uint32_t rgb);
// Whether the display shows the colour without dithering.
bool color_is_exact(uint32_t rgb);
// The colormap entry nearest to the request.
void color_nearest_in_colormap(XColor *request, int already_queried);
// Two pixels and a stipple number that approximate the colour.
void color_dither_spec(uint32_t rgb, unsigned long *first, unsigned long *second, int *stipple);
// The pixels of one 2 x 2 dither cell: top-left, top-right, bottom-left,
// bottom-right.
void color_dither_2x2(uint8_t red, uint8_t green, uint8_t blue, unsigned long pixels[4]);
// The 24-bit RGB of a pixel, decoded through the visual's masks on
// TrueColor and DirectColor, else looked up in the colormap.
uint32_t color_pixel_to_rgb(unsigned long pixel);

int color_luminance(const XColor *request);
int pixel_luminance(unsigned long pixel);
void rgb_to_hsv(uint32_t rgb, double *hue, double *saturation, double *value);
void hsv_to_rgb(double hue, double saturation, double value, uint8_t rgb[3]);

#endif

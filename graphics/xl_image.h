// The thin layer's image calls: X images, pixmaps, colour look-ups. Each
// call counts itself (xlayer.h).
#ifndef VORLA_GRAPHICS_XL_IMAGE_H
#define VORLA_GRAPHICS_XL_IMAGE_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

// Colours

// Sets rgb[0..2] (the high bytes) from an X colour name through the
// display's colour database; 0 when the display is not open or the name
// is unknown.
int xl_parse_color_rgb(const char *name, uint8_t rgb[3]);
// Sets rgb[0..2] from the colormap entry of `pixel`; 0 without a display.
int xl_query_color_rgb(unsigned long pixel, uint8_t rgb[3]);
// Queries `count` colormap entries whose pixels are set.
void xl_query_colors(XColor *colors, int count);
// Allocates the nearest read-only cell of the colour (XAllocColor); 1 on
// success. xl_free_colors gives cells back.
int xl_alloc_color(XColor *color);
void xl_free_colors(unsigned long *pixels, int count);

// Images

// A new Z-format image of the size and depth with a zero-filled data
// block of its own (XDestroyImage frees both), or null.
XImage *xl_create_image(int width, int height, int depth);
// A one-bit XY bitmap image with a zero-filled data block, or null.
XImage *xl_create_bitmap_image(int width, int height);
void xl_destroy_image(XImage *image);
// The area of the drawable as a Z-format image of all planes, or null.
XImage *xl_get_image(Drawable drawable, int x, int y, unsigned width, unsigned height);
void xl_put_image(Drawable drawable, GC gc, XImage *image, int src_x, int src_y, int x, int y,
                  unsigned width, unsigned height);

// Pixmaps and contexts

// A pixmap on the root window, or 0.
Pixmap xl_create_pixmap(unsigned width, unsigned height, unsigned depth);
void xl_free_pixmap(Pixmap pixmap);
// A context for drawables like `drawable`, or null.
GC xl_create_gc(Drawable drawable);
void xl_free_gc(GC gc);

// Regions (client side)

// A region of the rectangle {0, 0, width, height}, or null.
Region xl_rect_region(unsigned width, unsigned height);
void xl_destroy_region(Region region);

#endif

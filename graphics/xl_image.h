// The thin layer's image calls: X images, pixmaps, colour look-ups. Each
// call counts itself (xlayer.h).
#ifndef VORLA_GRAPHICS_XL_IMAGE_H
#define VORLA_GRAPHICS_XL_IMAGE_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

#include "graphics/xl_draw.h"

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
// The area of the drawable as a Z-format image of all planes, or null.
XImage *xl_get_image(Drawable drawable, int x, int y, unsigned width, unsigned height);
void xl_put_image(Drawable drawable, GC gc, XImage *image, int src_x, int src_y, int x, int y,
                  unsigned width, unsigned height);

// Pixmaps and contexts

// A pixmap on the root window, or 0.
// A context for drawables like `drawable`, or null.
GC xl_create_gc(Drawable drawable);
void xl_free_gc(GC gc);

// Drawing with a context

// Clips the context to the region, or (mask form) to the set bits of a
// one-bit pixmap placed at (x, y).
void xl_set_clip_region(GC gc, Region region);
void xl_set_clip_mask(GC gc, Pixmap mask, int x, int y);
// Sets the context's function, fill style, stipple (0 none) with its
// origin, and foreground and background pixels.
void xl_set_fill_values(GC gc, int function, int fill_style, Pixmap stipple, int x, int y,
                        unsigned long foreground, unsigned long background);
void xl_fill_rect(Drawable drawable, GC gc, int x, int y, unsigned width, unsigned height);
void xl_copy_area(Drawable from, Drawable to, GC gc, int from_x, int from_y, unsigned width,
                  unsigned height, int x, int y);
// A one-bit pixmap of the bits (rows of whole bytes, low bit leftmost).
Pixmap xl_bitmap_from_data(const char *bits, unsigned width, unsigned height);
// Text in the context's font over its background; the text's width.
void xl_draw_image_string(Drawable drawable, GC gc, int x, int y, const char *text, int length);
int xl_gc_text_width(GC gc, const char *text, int length);

// Regions (client side)

// A copy of the region moved by (dx, dy), or null.
Region xl_offset_region_copy(Region region, int dx, int dy);
// The region's bounding box; false when the region is empty.
bool xl_clip_box(Region region, XRectangle *box);
// Whether any of the rectangle lies in the region.
bool xl_region_touches(Region region, int x, int y, unsigned width, unsigned height);

// A region of the rectangle {0, 0, width, height}, or null.
Region xl_rect_region(unsigned width, unsigned height);

#endif

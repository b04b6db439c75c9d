/*
 * Forwards colour, bitmap and image calls to Xlib or Motif, raising the shared call counter once
 * per wrapper. The display comes from the caller, not from xdisplay, and results pass back as they
 * are, so a zero Status or a null image is the caller's to handle.
 */
#include "graphics/xl_colour.h"

#include <Xm/Xm.h>

#include "graphics/xlayer.h"

Status xl_alloc_color(Display *display, Colormap colormap, XColor *color) {
  xl_count();
  return XAllocColor(display, colormap, color);
}

void xl_free_color(Display *display, Colormap colormap, unsigned long pixel) {
  xl_count();
  // XFreeColors takes an array, so the address of the parameter serves as a list of one; plane
  // mask 0 frees just that pixel.
  XFreeColors(display, colormap, &pixel, 1, 0);
}

void xl_query_colors(Display *display, Colormap colormap, XColor *colors, int count) {
  xl_count();
  XQueryColors(display, colormap, colors, count);
}

Status xl_parse_color(Display *display, Colormap colormap, const char *name, XColor *color) {
  xl_count();
  return XParseColor(display, colormap, name, color);
}

Colormap xl_create_colormap(Display *display, Window window, Visual *visual) {
  xl_count();
  return XCreateColormap(display, window, visual, AllocNone);
}

void xl_free_colormap(Display *display, Colormap colormap) {
  xl_count();
  XFreeColormap(display, colormap);
}

Pixmap xl_create_bitmap_from_data(Display *display, Drawable drawable, const char *data,
                                  unsigned width, unsigned height) {
  xl_count();
  return XCreateBitmapFromData(display, drawable, data, width, height);
}

void xl_free_pixmap(Display *display, Pixmap pixmap) {
  xl_count();
  XFreePixmap(display, pixmap);
}

XImage *xl_create_zimage(Display *display, Visual *visual, unsigned depth, char *data,
                         unsigned width, unsigned height, int pad) {
  xl_count();
  // With 0 bytes per line Xlib works out the row size from width, depth and pad. The image keeps
  // the data pointer, not a copy, so the block must outlive it.
  return XCreateImage(display, visual, depth, ZPixmap, 0, data, width, height, pad, 0);
}

void xl_toolkit_colors(Screen *screen, Colormap colormap, unsigned long background,
                       unsigned long *foreground, unsigned long *top_shadow,
                       unsigned long *bottom_shadow, unsigned long *select) {
  xl_count();
  XmGetColors(screen, colormap, background, foreground, top_shadow, bottom_shadow, select);
}

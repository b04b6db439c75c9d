#include "graphics/xl_font.h"

#include <X11/Xutil.h>

#include "graphics/xdisplay.h"
#include "graphics/xlayer.h"

char **xl_list_fonts(const char *pattern, int max_names, int *count) {
  xl_count();
  return XListFonts(xdisplay.display, pattern, max_names, count);
}

void xl_free_font_names(char **names) {
  xl_count();
  XFreeFontNames(names);
}

XFontStruct *xl_load_query_font(const char *name) {
  xl_count();
  return XLoadQueryFont(xdisplay.display, name);
}

void xl_free_font(XFontStruct *font) {
  xl_count();
  XFreeFont(xdisplay.display, font);
}

void xl_font_set_font(GC gc, Font font) {
  xl_count();
  XSetFont(xdisplay.display, gc, font);
}

void xl_font_set_colors(GC gc, unsigned long foreground, unsigned long background) {
  xl_count();
  XSetForeground(xdisplay.display, gc, foreground);
  xl_count();
  XSetBackground(xdisplay.display, gc, background);
}

void xl_font_set_stipple(GC gc, Pixmap stipple) {
  if (stipple != 0) {
    xl_count();
    XSetStipple(xdisplay.display, gc, stipple);
  }
  xl_count();
  XSetFillStyle(xdisplay.display, gc, stipple != 0 ? FillStippled : FillSolid);
}

void xl_font_set_ts_origin(GC gc, int x, int y) {
  xl_count();
  XSetTSOrigin(xdisplay.display, gc, x, y);
}

void xl_font_get_ts_origin(GC gc, int *x, int *y) {
  xl_count();
  XGCValues values;
  XGetGCValues(xdisplay.display, gc, GCTileStipXOrigin | GCTileStipYOrigin, &values);
  *x = values.ts_x_origin;
  *y = values.ts_y_origin;
}

void xl_font_draw_string(Drawable drawable, GC gc, int x, int y, const char *text, int length) {
  xl_count();
  XDrawString(xdisplay.display, drawable, gc, x, y, text, length);
}

void xl_font_draw_line(Drawable drawable, GC gc, int x1, int y1, int x2, int y2) {
  xl_count();
  XDrawLine(xdisplay.display, drawable, gc, x1, y1, x2, y2);
}

void xl_font_fill_rect(Drawable drawable, GC gc, int x, int y, unsigned width, unsigned height) {
  xl_count();
  XFillRectangle(xdisplay.display, drawable, gc, x, y, width, height);
}

Pixmap xl_create_bitmap(unsigned width, unsigned height) {
  xl_count();
  return XCreatePixmap(xdisplay.display, xdisplay.root, width, height, 1);
}

void xl_free_pixmap(Pixmap pixmap) {
  xl_count();
  XFreePixmap(xdisplay.display, pixmap);
}

Status xl_query_best_stipple(unsigned width, unsigned height, unsigned *best_width,
                             unsigned *best_height) {
  xl_count();
  return XQueryBestStipple(xdisplay.display, xdisplay.root, width, height, best_width, best_height);
}

bool xl_put_bitmap(Pixmap pixmap, GC gc, unsigned char *data, int width, int height,
                   int bytes_per_line, int src_x) {
  xl_count();
  XImage *image = XCreateImage(xdisplay.display, xdisplay.visual, 1, XYBitmap, 0,
                               reinterpret_cast<char *>(data), width, height, 8, bytes_per_line);
  if (image == nullptr) return false;
  image->bitmap_bit_order = LSBFirst;
  image->byte_order = LSBFirst;
  XInitImage(image);
  xl_count();
  XPutImage(xdisplay.display, pixmap, gc, image, src_x, 0, 0, 0, width - src_x, height);
  image->data = nullptr;  // the bytes stay the caller's
  XDestroyImage(image);
  return true;
}

GC xl_create_bitmap_gc(Pixmap pixmap) {
  xl_count();
  // Set bits of a one-bit image are drawn as 1.
  XGCValues values;
  values.foreground = 1;
  values.background = 0;
  return XCreateGC(xdisplay.display, pixmap, GCForeground | GCBackground, &values);
}

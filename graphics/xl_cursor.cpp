/*
 * Passes cursor calls to Xlib on the caller's display, counting one per wrapper.
 */
#include "graphics/xl_cursor.h"

#include "graphics/xlayer.h"

Cursor xl_create_font_cursor(Display *display, unsigned shape) {
  xl_count();
  return XCreateFontCursor(display, shape);
}

Cursor xl_create_pixmap_cursor(Display *display, Pixmap source, Pixmap mask, XColor *foreground,
                               XColor *background, unsigned hot_x, unsigned hot_y) {
  xl_count();
  // The hot spot is measured from the source's top left corner and must lie inside it.
  return XCreatePixmapCursor(display, source, mask, foreground, background, hot_x, hot_y);
}

void xl_define_cursor(Display *display, Window window, Cursor cursor) {
  xl_count();
  XDefineCursor(display, window, cursor);
}

const char *xl_server_vendor(Display *display) {
  xl_count();
  // Xlib owns the string; callers must not free it.
  return ServerVendor(display);
}

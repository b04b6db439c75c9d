/*
 * Lists, loads and frees server fonts and draws text on the display in xdisplay. Name lists go
 * back through xl_free_font_names and loaded fonts through xl_free_font.
 */
#include "graphics/xl_font.h"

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
  // Null when no font matches the name.
  return XLoadQueryFont(xdisplay.display, name);
}

void xl_free_font(XFontStruct *font) {
  xl_count();
  XFreeFont(xdisplay.display, font);
}

void xl_draw_string(Drawable drawable, GC gc, int x, int y, const char *text, int length) {
  if (drawable == None) return;  // a window not yet on screen
  xl_count();
  XDrawString(xdisplay.display, drawable, gc, x, y, text, length);
}

Status xl_query_best_stipple(unsigned width, unsigned height, unsigned *best_width,
                             unsigned *best_height) {
  xl_count();
  // The root window only tells Xlib which screen is meant.
  return XQueryBestStipple(xdisplay.display, xdisplay.root, width, height, best_width, best_height);
}

void xl_get_ts_origin(GC gc, int *x, int *y) {
  xl_count();
  XGCValues values;
  // Only the members named in the mask are filled in; Xlib answers from its own copy of the
  // context, without asking the server.
  XGetGCValues(xdisplay.display, gc, GCTileStipXOrigin | GCTileStipYOrigin, &values);
  *x = values.ts_x_origin;
  *y = values.ts_y_origin;
}

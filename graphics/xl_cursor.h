// The thin Xlib layer of cursors: each wrapper counts its call.
#ifndef VORLA_GRAPHICS_XL_CURSOR_H
#define VORLA_GRAPHICS_XL_CURSOR_H

#include <X11/Xlib.h>

#include "graphics/xl_colour.h"

Cursor xl_create_font_cursor(Display *display, unsigned shape);
Cursor xl_create_pixmap_cursor(Display *display, Pixmap source, Pixmap mask, XColor *foreground,
                               XColor *background, unsigned hot_x, unsigned hot_y);
void xl_define_cursor(Display *display, Window window, Cursor cursor);
// The server's vendor string (no request: kept by Xlib).
const char *xl_server_vendor(Display *display);

#endif

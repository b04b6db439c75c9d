// Screen fonts: the text drawing the device's text slots call.
#ifndef VORLA_GRAPHICS_SCREEN_FONT_H
#define VORLA_GRAPHICS_SCREEN_FONT_H

#include <X11/Xlib.h>

// Draws `length` bytes with the current font and style on the drawable
// through the context, baseline at y, starting at x.
void xdev_draw_text_run(Drawable drawable, GC gc, int y, int x, const char *text, int length,
                        unsigned long foreground, unsigned long background);

#endif

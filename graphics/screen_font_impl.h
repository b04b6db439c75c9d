// What the screen fonts' drawing files share.
#ifndef VORLA_GRAPHICS_SCREEN_FONT_IMPL_H
#define VORLA_GRAPHICS_SCREEN_FONT_IMPL_H

#include <X11/Xlib.h>

// Sets the context's colours and fill (stippled through `stipple`, solid
// for 0), sending only what changed when it is a cached device context.
void text_prepare_gc(GC gc, unsigned long foreground, unsigned long background, Pixmap stipple);

// The underline of a text `width` pixels wide from `left`, at `top`: one
// bar of the current thickness in the foreground; outlined, a background
// bar between two foreground lines. Leaves the context in the foreground.
void text_draw_underline(Drawable drawable, GC gc, int left, int top, int width,
                         unsigned long foreground, unsigned long background, Pixmap stipple,
                         bool outline);

#endif

// The Xlib calls of the screen fonts that no other area makes, each
// counted by the thin layer.
#ifndef VORLA_GRAPHICS_XL_FONT_H
#define VORLA_GRAPHICS_XL_FONT_H

#include <X11/Xlib.h>

// Font catalogue and loading.
char **xl_list_fonts(const char *pattern, int max_names, int *count);
void xl_free_font_names(char **names);
XFontStruct *xl_load_query_font(const char *name);
void xl_free_font(XFontStruct *font);

// Text and stipples.
void xl_draw_string(Drawable drawable, GC gc, int x, int y, const char *text, int length);
Status xl_query_best_stipple(unsigned width, unsigned height, unsigned *best_width,
                             unsigned *best_height);
// The context's tile and stipple origin.
void xl_get_ts_origin(GC gc, int *x, int *y);

#endif

// The Xlib calls of the screen fonts, each counted by the thin layer.
#ifndef VORLA_GRAPHICS_XL_FONT_H
#define VORLA_GRAPHICS_XL_FONT_H

#include <X11/Xlib.h>

// Font catalogue and loading.
char **xl_list_fonts(const char *pattern, int max_names, int *count);
void xl_free_font_names(char **names);
XFontStruct *xl_load_query_font(const char *name);
void xl_free_font(XFontStruct *font);

// Text drawing on a context.
void xl_font_set_font(GC gc, Font font);
void xl_font_set_colors(GC gc, unsigned long foreground, unsigned long background);
// Solid fill, or stippled through `stipple` when it is not 0.
void xl_font_set_stipple(GC gc, Pixmap stipple);
void xl_font_set_ts_origin(GC gc, int x, int y);
void xl_font_get_ts_origin(GC gc, int *x, int *y);
void xl_font_draw_string(Drawable drawable, GC gc, int x, int y, const char *text, int length);
void xl_font_draw_line(Drawable drawable, GC gc, int x1, int y1, int x2, int y2);
void xl_font_fill_rect(Drawable drawable, GC gc, int x, int y, unsigned width, unsigned height);

// One-bit images and stipple pixmaps of outline text.
Pixmap xl_create_bitmap(unsigned width, unsigned height);
void xl_free_pixmap(Pixmap pixmap);
Status xl_query_best_stipple(unsigned width, unsigned height, unsigned *best_width,
                             unsigned *best_height);
// Copies the one-bit image `data` (rows of `bytes_per_line` bytes, bits
// least significant first) from column `src_x` on to the pixmap's top
// left. False when the image cannot be made.
bool xl_put_bitmap(Pixmap pixmap, GC gc, unsigned char *data, int width, int height,
                   int bytes_per_line, int src_x);
GC xl_create_bitmap_gc(Pixmap pixmap);

#endif

// The colour code's calls into Xlib (and the toolkit's shadow-colour
// calculation), each counted through the thin layer.
#ifndef VORLA_GRAPHICS_XL_COLOUR_H
#define VORLA_GRAPHICS_XL_COLOUR_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Colour cells
Status xl_alloc_color(Display *display, Colormap colormap, XColor *color);
void xl_free_color(Display *display, Colormap colormap, unsigned long pixel);
void xl_query_colors(Display *display, Colormap colormap, XColor *colors, int count);
Status xl_parse_color(Display *display, Colormap colormap, const char *name, XColor *color);

// Colormaps
Colormap xl_create_colormap(Display *display, Window window, Visual *visual);
void xl_free_colormap(Display *display, Colormap colormap);

// Bitmaps and images
Pixmap xl_create_bitmap_from_data(Display *display, Drawable drawable, const char *data,
                                  unsigned width, unsigned height);
void xl_free_pixmap(Display *display, Pixmap pixmap);
XImage *xl_create_zimage(Display *display, Visual *visual, unsigned depth, char *data,
                         unsigned width, unsigned height, int pad);

// The toolkit's foreground, top and bottom shadow and select colours for a
// background pixel.
void xl_toolkit_colors(Screen *screen, Colormap colormap, unsigned long background,
                       unsigned long *foreground, unsigned long *top_shadow,
                       unsigned long *bottom_shadow, unsigned long *select);

#endif

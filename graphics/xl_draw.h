// The Xlib calls of the drawing and colour slots, each counted through the
// shared counter of xlayer.h. All draw on the display of xdisplay.
#ifndef VORLA_GRAPHICS_XL_DRAW_H
#define VORLA_GRAPHICS_XL_DRAW_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "graphics/xl_core.h"

// Shapes
void xl_fill_rectangle(Drawable d, GC gc, int x, int y, unsigned width, unsigned height);
void xl_fill_rectangles(Drawable d, GC gc, XRectangle *rects, int count);
void xl_draw_rectangle(Drawable d, GC gc, int x, int y, unsigned width, unsigned height);
void xl_draw_line(Drawable d, GC gc, int x1, int y1, int x2, int y2);
void xl_draw_lines(Drawable d, GC gc, XPoint *points, int count);
void xl_draw_segments(Drawable d, GC gc, XSegment *segments, int count);
void xl_fill_polygon(Drawable d, GC gc, XPoint *points, int count);
void xl_draw_arcs(Drawable d, GC gc, XArc *arcs, int count);
void xl_fill_arcs(Drawable d, GC gc, XArc *arcs, int count);
void xl_draw_point(Drawable d, GC gc, int x, int y);

// Contexts
void xl_change_gc(GC gc, unsigned long mask, XGCValues *values);
void xl_set_region(GC gc, Region region);
void xl_set_dashes(GC gc, int offset, const char *dashes, int count);

// Pixmaps and images
Pixmap xl_create_pixmap(unsigned width, unsigned height, unsigned depth);
void xl_put_image(Drawable d, GC gc, XImage *image, int x, int y, unsigned width, unsigned height);
XImage *xl_get_image(Drawable d, int x, int y, unsigned width, unsigned height, int format);

#endif

// The thin Xlib layer of the device's core: regions, contexts, pixmaps and
// the output buffer. Each wrapper counts one call (graphics/xlayer.h).
#ifndef VORLA_GRAPHICS_XL_CORE_H
#define VORLA_GRAPHICS_XL_CORE_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Regions (client side, but counted like every other call).
Region xl_create_region();
void xl_destroy_region(Region region);
// dst = src.
void xl_copy_region(Region src, Region dst);
// Makes `region` exactly the rectangle.
void xl_set_region_rect(Region region, const XRectangle &rect);
// dst = dst ∩ rect, or dst − rect.
void xl_intersect_rect(Region dst, const XRectangle &rect, Region work);
void xl_subtract_rect(Region dst, const XRectangle &rect, Region work);

// Contexts and pixmaps.
GC xl_create_gc(Drawable drawable, unsigned long mask, XGCValues *values);
void xl_set_dashes(GC gc, const char *dashes, int count);
void xl_set_ts_origin(GC gc, int x, int y);
Pixmap xl_create_pixmap(Drawable drawable, unsigned width, unsigned height, unsigned depth);
void xl_free_pixmap(Pixmap pixmap);

// Calls the image's own destroy operation.
void xl_destroy_image(XImage *image);

// The output buffer.
void xl_flush();

#endif

/*
 * Wraps region, context, pixmap and flush calls, using the display in xdisplay, which must be open
 * before the display-bound ones run. Clipping by a rectangle first fills a scratch region, then
 * combines it with the target, and so counts two calls.
 */
#include "graphics/xl_core.h"

#include "graphics/xdisplay.h"
#include "graphics/xlayer.h"

Region xl_create_region() {
  xl_count();
  return XCreateRegion();
}

void xl_destroy_region(Region region) {
  if (region == nullptr) return;
  xl_count();
  XDestroyRegion(region);
}

void xl_copy_region(Region src, Region dst) {
  // An empty region united with the source: Xlib has no plain copy.
  xl_count();
  // Subtracting a region from itself empties it, so src and dst must be different regions or the
  // source is lost.
  XSubtractRegion(dst, dst, dst);
  XUnionRegion(src, dst, dst);
}

void xl_set_region_rect(Region region, const XRectangle &rect) {
  xl_count();
  XSubtractRegion(region, region, region);
  // Xlib takes a non-const pointer, hence the local copy.
  XRectangle r = rect;
  XUnionRectWithRegion(&r, region, region);
}

void xl_intersect_rect(Region dst, const XRectangle &rect, Region work) {
  // The old contents of work are overwritten, so it must not be dst.
  xl_set_region_rect(work, rect);
  xl_count();
  XIntersectRegion(dst, work, dst);
}

void xl_subtract_rect(Region dst, const XRectangle &rect, Region work) {
  xl_set_region_rect(work, rect);
  xl_count();
  XSubtractRegion(dst, work, dst);
}

GC xl_create_gc(Drawable drawable, unsigned long mask, XGCValues *values) {
  xl_count();
  return XCreateGC(xdisplay.display, drawable, mask, values);
}

void xl_set_dashes(GC gc, const char *dashes, int count) {
  xl_count();
  XSetDashes(xdisplay.display, gc, 0, dashes, count);
}

void xl_set_ts_origin(GC gc, int x, int y) {
  xl_count();
  XSetTSOrigin(xdisplay.display, gc, x, y);
}

Pixmap xl_create_pixmap(Drawable drawable, unsigned width, unsigned height, unsigned depth) {
  xl_count();
  return XCreatePixmap(xdisplay.display, drawable, width, height, depth);
}

void xl_free_pixmap(Pixmap pixmap) {
  // 0 means no pixmap and is not counted.
  if (pixmap == 0) return;
  xl_count();
  XFreePixmap(xdisplay.display, pixmap);
}

void xl_destroy_image(XImage *image) {
  if (image == nullptr) return;
  xl_count();
  XDestroyImage(image);
}

void xl_flush() {
  xl_count();
  XFlush(xdisplay.display);
}

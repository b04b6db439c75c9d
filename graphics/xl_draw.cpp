/*
 * Sends shapes, context changes and images to the display recorded in xdisplay. The wrappers that
 * take a drawable return before counting when it is None, so a skipped drawing leaves the counter
 * untouched. Context wrappers have no such test and need an open display.
 */
#include "graphics/xl_draw.h"

#include "graphics/xdisplay.h"
#include "graphics/xlayer.h"

namespace {
// Read on each call, because the display is null until start-up sets it.
Display *dpy() { return xdisplay.display; }
}  // namespace

// A window not yet on screen has no drawable: what is drawn into it (a
// chart laid out while its document opens, say) is drawn again on its
// first exposure, and would only earn a BadDrawable now.

void xl_fill_rectangle(Drawable d, GC gc, int x, int y, unsigned width, unsigned height) {
  if (d == None) return;
  xl_count();
  XFillRectangle(dpy(), d, gc, x, y, width, height);
}

void xl_fill_rectangles(Drawable d, GC gc, XRectangle *rects, int count) {
  if (d == None) return;
  xl_count();
  XFillRectangles(dpy(), d, gc, rects, count);
}

void xl_draw_rectangle(Drawable d, GC gc, int x, int y, unsigned width, unsigned height) {
  if (d == None) return;
  xl_count();
  // X outlines reach one pixel further than the size each way: width 10 touches 11 columns, where
  // the filled form covers 10.
  XDrawRectangle(dpy(), d, gc, x, y, width, height);
}

void xl_draw_line(Drawable d, GC gc, int x1, int y1, int x2, int y2) {
  if (d == None) return;
  xl_count();
  XDrawLine(dpy(), d, gc, x1, y1, x2, y2);
}

void xl_draw_lines(Drawable d, GC gc, XPoint *points, int count) {
  if (d == None) return;
  xl_count();
  // Points are absolute, and the path stays open unless the last point repeats the first.
  XDrawLines(dpy(), d, gc, points, count, CoordModeOrigin);
}

void xl_draw_segments(Drawable d, GC gc, XSegment *segments, int count) {
  if (d == None) return;
  xl_count();
  XDrawSegments(dpy(), d, gc, segments, count);
}

void xl_fill_polygon(Drawable d, GC gc, XPoint *points, int count) {
  if (d == None) return;
  xl_count();
  // Complex allows outlines that cross themselves, which the other shape hints rule out. The
  // outline closes by itself.
  XFillPolygon(dpy(), d, gc, points, count, Complex, CoordModeOrigin);
}

void xl_draw_arcs(Drawable d, GC gc, XArc *arcs, int count) {
  if (d == None) return;
  xl_count();
  XDrawArcs(dpy(), d, gc, arcs, count);
}

void xl_fill_arcs(Drawable d, GC gc, XArc *arcs, int count) {
  if (d == None) return;
  xl_count();
  XFillArcs(dpy(), d, gc, arcs, count);
}

void xl_draw_point(Drawable d, GC gc, int x, int y) {
  if (d == None) return;
  xl_count();
  XDrawPoint(dpy(), d, gc, x, y);
}

void xl_change_gc(GC gc, unsigned long mask, XGCValues *values) {
  xl_count();
  XChangeGC(dpy(), gc, mask, values);
}

void xl_set_region(GC gc, Region region) {
  xl_count();
  // The context takes its own copy of the clip, so the region may be changed or destroyed
  // afterwards.
  XSetRegion(dpy(), gc, region);
}

void xl_set_dashes(GC gc, int offset, const char *dashes, int count) {
  xl_count();
  XSetDashes(dpy(), gc, offset, dashes, count);
}

Pixmap xl_create_pixmap(unsigned width, unsigned height, unsigned depth) {
  // X refuses pixmaps with a zero side, so those give 0 here instead of a protocol error.
  if (xdisplay.display == nullptr || width == 0 || height == 0) return 0;
  xl_count();
  return XCreatePixmap(dpy(), xdisplay.root, width, height, depth);
}

void xl_put_image(Drawable d, GC gc, XImage *image, int x, int y, unsigned width, unsigned height) {
  if (d == None) return;
  xl_count();
  XPutImage(dpy(), d, gc, image, 0, 0, x, y, width, height);
}

XImage *xl_get_image(Drawable d, int x, int y, unsigned width, unsigned height, int format) {
  if (d == None) return nullptr;
  xl_count();
  // A non-null image is the caller's to release, with xl_destroy_image.
  return XGetImage(dpy(), d, x, y, width, height, AllPlanes, format);
}

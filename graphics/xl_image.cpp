/*
 * Builds X images, looks up colours and handles clipping, fills, text and regions, mostly on the
 * display in xdisplay. Both image makers share one routine that asks Xlib for the layout first and
 * then allocates pixel data to match. Drawing and copying wrappers skip a None drawable without
 * counting, while several others need the display to be open already.
 */
#include "graphics/xl_image.h"

#include <X11/Xutil.h>

#include "foundation/memory.h"
#include "graphics/xdisplay.h"
#include "graphics/xlayer.h"

namespace {

void set_rgb(const XColor &c, uint8_t rgb[3]) {
  // Keeps the high byte of each 16-bit channel: 0x80FF gives 0x80.
  rgb[0] = static_cast<uint8_t>(c.red >> 8);
  rgb[1] = static_cast<uint8_t>(c.green >> 8);
  rgb[2] = static_cast<uint8_t>(c.blue >> 8);
}

// An image of `format` whose zero-filled data XDestroyImage frees.
XImage *image_with_data(int width, int height, int depth, int format) {
  if (xdisplay.display == nullptr || width <= 0 || height <= 0) return nullptr;
  xl_count();
  // With 0 bytes per line Xlib pads each row to 32 bits: a one-bit image 33 wide takes 64 bits, or
  // 8 bytes, per row.
  XImage *image =
      XCreateImage(xdisplay.display, xdisplay.visual, static_cast<unsigned>(depth), format, 0,
                   nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (image == nullptr) return nullptr;
  // The row size is known only once the image exists, so the data comes second. Ten rows of 8
  // bytes need 80; only XYPixmap stores a separate plane per bit of depth, and the two callers
  // here use other formats.
  image->data = static_cast<char *>(
      mem_alloc_zero(size_t(image->bytes_per_line) * height * (format == XYPixmap ? depth : 1)));
  if (image->data == nullptr) {
    // Releases the bare image so that a failed allocation leaves nothing behind.
    XDestroyImage(image);
    return nullptr;
  }
  return image;
}

}  // namespace

int xl_parse_color_rgb(const char *name, uint8_t rgb[3]) {
  if (xdisplay.display == nullptr) return 0;
  xl_count();
  XColor c{};
  // An unknown name leaves rgb untouched.
  if (!XParseColor(xdisplay.display, xdisplay.colormap, name, &c)) return 0;
  set_rgb(c, rgb);
  return 1;
}

int xl_query_color_rgb(unsigned long pixel, uint8_t rgb[3]) {
  if (xdisplay.display == nullptr) return 0;
  XColor c{};
  c.pixel = pixel;
  // The counting for this look-up happens inside xl_query_colors.
  xl_query_colors(&c, 1);
  set_rgb(c, rgb);
  return 1;
}

void xl_query_colors(XColor *colors, int count) {
  xl_count();
  XQueryColors(xdisplay.display, xdisplay.colormap, colors, count);
}

int xl_alloc_color(XColor *color) {
  xl_count();
  // Xlib writes the chosen pixel and the cell's real colour back into color; the test reduces its
  // Status to 0 or 1.
  return XAllocColor(xdisplay.display, xdisplay.colormap, color) != 0;
}

void xl_free_colors(unsigned long *pixels, int count) {
  if (count <= 0) return;
  xl_count();
  XFreeColors(xdisplay.display, xdisplay.colormap, pixels, count, 0);
}

XImage *xl_create_image(int width, int height, int depth) {
  return image_with_data(width, height, depth, ZPixmap);
}

XImage *xl_create_bitmap_image(int width, int height) {
  return image_with_data(width, height, 1, XYBitmap);
}

XImage *xl_get_image(Drawable drawable, int x, int y, unsigned width, unsigned height) {
  if (drawable == None) return nullptr;  // a window not yet on screen
  xl_count();
  return XGetImage(xdisplay.display, drawable, x, y, width, height, AllPlanes, ZPixmap);
}

void xl_put_image(Drawable drawable, GC gc, XImage *image, int src_x, int src_y, int x, int y,
                  unsigned width, unsigned height) {
  if (drawable == None) return;
  xl_count();
  XPutImage(xdisplay.display, drawable, gc, image, src_x, src_y, x, y, width, height);
}

GC xl_create_gc(Drawable drawable) {
  xl_count();
  return XCreateGC(xdisplay.display, drawable, 0, nullptr);
}

void xl_free_gc(GC gc) {
  if (gc == nullptr) return;
  xl_count();
  XFreeGC(xdisplay.display, gc);
}

Region xl_rect_region(unsigned width, unsigned height) {
  xl_count();
  Region region = XCreateRegion();
  if (region == nullptr) return nullptr;
  // XRectangle sides are 16 bits, so width and height must not exceed 65535.
  XRectangle r{0, 0, static_cast<unsigned short>(width), static_cast<unsigned short>(height)};
  XUnionRectWithRegion(&r, region, region);
  return region;
}

void xl_set_clip_region(GC gc, Region region) {
  xl_count();
  XSetRegion(xdisplay.display, gc, region);
}

void xl_set_clip_mask(GC gc, Pixmap mask, int x, int y) {
  xl_count();
  // A mask of None turns clipping off. The mask and its origin are separate Xlib calls yet count
  // as one.
  XSetClipMask(xdisplay.display, gc, mask);
  XSetClipOrigin(xdisplay.display, gc, x, y);
}

void xl_set_fill_values(GC gc, int function, int fill_style, Pixmap stipple, int x, int y,
                        unsigned long foreground, unsigned long background) {
  xl_count();
  XGCValues v{};
  v.function = function;
  v.fill_style = fill_style;
  v.foreground = foreground;
  v.background = background;
  v.ts_x_origin = x;
  v.ts_y_origin = y;
  unsigned long mask = GCFunction | GCFillStyle | GCForeground | GCBackground | GCTileStipXOrigin |
                       GCTileStipYOrigin;
  // Without a stipple the mask leaves out GCStipple, so the context keeps the one it had; sending
  // 0 would be a protocol error.
  if (stipple != 0) {
    v.stipple = stipple;
    mask |= GCStipple;
  }
  XChangeGC(xdisplay.display, gc, mask, &v);
}

void xl_fill_rect(Drawable drawable, GC gc, int x, int y, unsigned width, unsigned height) {
  if (drawable == None) return;
  xl_count();
  XFillRectangle(xdisplay.display, drawable, gc, x, y, width, height);
}

void xl_copy_area(Drawable from, Drawable to, GC gc, int from_x, int from_y, unsigned width,
                  unsigned height, int x, int y) {
  if (from == None || to == None) return;
  xl_count();
  XCopyArea(xdisplay.display, from, to, gc, from_x, from_y, width, height, x, y);
}

Pixmap xl_bitmap_from_data(const char *bits, unsigned width, unsigned height) {
  xl_count();
  return XCreateBitmapFromData(xdisplay.display, xdisplay.root, bits, width, height);
}

void xl_draw_image_string(Drawable drawable, GC gc, int x, int y, const char *text, int length) {
  if (drawable == None) return;
  xl_count();
  XDrawImageString(xdisplay.display, drawable, gc, x, y, text, length);
}

int xl_gc_text_width(GC gc, const char *text, int length) {
  xl_count();
  int direction = 0, ascent = 0, descent = 0;
  XCharStruct overall{};
  // The context's id stands in for a font id, so the server measures with the font set there, at
  // the cost of waiting for its reply. If the query fails, overall stays zeroed and the width is
  // 0.
  XQueryTextExtents(xdisplay.display, XGContextFromGC(gc), text, length, &direction, &ascent,
                    &descent, &overall);
  return overall.width;
}

Region xl_offset_region_copy(Region region, int dx, int dy) {
  xl_count();
  Region copy = XCreateRegion();
  if (copy == nullptr) return nullptr;
  // Union with an empty region makes the copy, so the move leaves the caller's region alone.
  XUnionRegion(region, copy, copy);
  XOffsetRegion(copy, dx, dy);
  return copy;
}

bool xl_region_touches(Region region, int x, int y, unsigned width, unsigned height) {
  xl_count();
  return XRectInRegion(region, x, y, width, height) != RectangleOut;
}

bool xl_clip_box(Region region, XRectangle *box) {
  xl_count();
  XClipBox(region, box);
  // An empty region gives a zero-sized box, which is written even when the answer is false.
  return box->width > 0 && box->height > 0;
}

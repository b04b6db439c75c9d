/*
 * Draws the same callback once into an X pixmap and once through the PostScript device and
 * Ghostscript, and turns both results into an InkMask that tests can compare pixel by pixel. Both
 * ways use the fixture's one port, reset at the start of each, at 72 dots an inch, so a pixel is a
 * point. SetUp saves the current device table and port and TearDown puts them back, because the
 * drawing replaces them.
 */
#include "print/tests/chart_pixels_fixture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>

#include "foundation/memory.h"
#include "graphics/xdisplay.h"
#include "print/ps_device.h"
#include "print/ps_document.h"
#include "print/ps_output.h"
#include "print/tests/ghostscript_raster.h"
#include "shell/window_kinds.h"
#include "testsupport/x_session.h"
#include "vt/library_startup.h"

namespace {

struct PageDraw {
  ChartDrawFn draw;
  void *user;
};

// A negative page number is answered with 1 and draws nothing; otherwise the callback runs once
// and 0 is returned.
int draw_page(Port *, int32_t *page, void *user) {
  if (*page < 0) return 1;
  auto *page_draw = static_cast<PageDraw *>(user);
  page_draw->draw(page_draw->user);
  return 0;
}

// The mean of a true-colour pixel's channels (the root visual's masks: an
// image of a pixmap has none); 255 or 0 on other visuals.
uint8_t grey_of(unsigned long pixel) {
  const Visual *v = xdisplay.visual;
  unsigned sum = 0;
  for (unsigned long mask : {v->red_mask, v->green_mask, v->blue_mask}) {
    if (mask == 0) return pixel == xdisplay.white_pixel ? 255 : 0;
    // Each channel is moved down to bit 0 and stretched to 0..255: mask 0xf800 gives shift 11 and
    // top 31, so a channel value of 16 becomes 16 * 255 / 31 = 131.
    int shift = 0;
    while (((mask >> shift) & 1) == 0) shift++;
    const unsigned long top = mask >> shift;
    sum += static_cast<unsigned>(((pixel & mask) >> shift) * 255 / top);
  }
  return static_cast<uint8_t>(sum / 3);
}

}  // namespace

std::ostream &operator<<(std::ostream &out, const InkBounds &b) {
  if (!b.any) return out << "(no ink)";
  return out << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

// All four edges are included, and the box is cut to the mask, so it may reach outside. With no
// ink found, the default InkBounds comes back.
InkBounds InkMask::bounds(int left, int top, int right, int bottom) const {
  InkBounds b;
  for (int y = std::max(top, 0); y <= bottom && y < height; y++) {
    for (int x = std::max(left, 0); x <= right && x < width; x++) {
      if (ink[size_t(y) * size_t(width) + size_t(x)] == 0) continue;
      // The first inked pixel starts the box, so the default zeros never pull its left or top
      // edge.
      if (!b.any) b = InkBounds{x, y, x, y, true};
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
    }
  }
  return b;
}

void ChartPixelsTest::SetUp() {
  if (event_display() == nullptr || !screen_device_start()) GTEST_SKIP() << "no X server";
  VtChartLibraryStartup();
  saved_ops_ = dev_ops;
  saved_port_ = current_port;
}

void ChartPixelsTest::TearDown() {
  // Nothing was saved when SetUp skipped the test, so there is nothing to put back.
  if (saved_ops_ == nullptr) return;
  dev_ops = saved_ops_;
  current_port = saved_port_;
}

bool ChartPixelsTest::on_screen(ChartDrawFn draw, void *user, InkMask *mask) {
  dev_select(DEVICE_SCREEN);
  Display *d = xdisplay.display;
  const Pixmap target =
      XCreatePixmap(d, xdisplay.root, kWidth, kHeight, static_cast<unsigned>(xdisplay.depth));
  GC gc = XCreateGC(d, target, 0, nullptr);
  // A new pixmap's contents are undefined, and any pixel that is not white counts as ink below.
  XSetForeground(d, gc, xdisplay.white_pixel);
  XFillRectangle(d, target, gc, 0, 0, kWidth, kHeight);
  XFreeGC(d, gc);
  Port &p = port_;
  p = Port{};
  p.drawable = target;
  p.window_type = 3;
  p.resolution_x = p.resolution_y = 72;
  p.zoomed_resolution_x = p.zoomed_resolution_y = 72;
  p.zoom_percent = 100;
  p.width = kWidth;
  p.height = kHeight;
  const ColorSpec unknown{0xff, 0xff, 0xff, 0xff};
  p.pen_color = p.pen_background = p.fill_color = p.fill_background = unknown;
  p.text_color = color_spec(0, 1);
  dev_ops->open_port(&p);
  dev_ops->set_port(&p);
  p.zoomed_screen_resolution_x = p.zoomed_screen_resolution_y = 72;
  draw(user);
  XSync(d, False);
  XImage *image = XGetImage(d, target, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
  // When the image cannot be read the mask stays untouched, but the port and pixmap are still
  // released.
  if (image != nullptr) {
    mask->width = kWidth;
    mask->height = kHeight;
    mask->ink.assign(size_t(kWidth) * kHeight, 0);
    mask->grey.assign(size_t(kWidth) * kHeight, 255);
    for (int y = 0; y < kHeight; y++)
      for (int x = 0; x < kWidth; x++) {
        const unsigned long pixel = XGetPixel(image, x, y);
        mask->ink[size_t(y) * kWidth + size_t(x)] = pixel != xdisplay.white_pixel;
        mask->grey[size_t(y) * kWidth + size_t(x)] = grey_of(pixel);
      }
    XDestroyImage(image);
  }
  dev_ops->close_port(&p);
  XFreePixmap(d, target);
  XSync(d, False);
  return image != nullptr;
}

bool ChartPixelsTest::in_postscript(ChartDrawFn draw, void *user, InkMask *mask) {
  Port &p = port_;
  p = Port{};
  p.resolution_x = p.resolution_y = 72;
  p.zoomed_resolution_x = p.zoomed_resolution_y = 72;
  p.zoom_percent = 100;
  p.view = Rect{0, 0, kHeight - 1, kWidth - 1};
  p.window_kind = WINDOW_KIND_WORKSHEET;
  p.text_color = color_spec(0, 1);
  // The device outlives a single drawing, so clip levels left by an earlier one must not carry
  // over.
  ps_device()->clip_depth = 0;
  ps_device()->written_depth = 0;
  PageDraw page_draw{draw, user};
  PsRenderRequest r{};
  r.port = &p;
  r.page_fn = draw_page;
  r.user = &page_draw;
  // The box ends one past the last pixel, while the port's view above names the last pixel itself.
  r.box = Rect{0, 0, kHeight, kWidth};
  r.first_page = 1;
  r.last_page = 1;
  r.origin_y = kHeight;
  int32_t length = 0;
  char *text = ps_render_document(&r, &length);
  // Copied because the rendered text is freed next; a failed render becomes an empty document.
  const std::string document = text != nullptr ? std::string(text, size_t(length)) : std::string();
  mem_free_and_null(&text);
  // The next reset of the port would overwrite this pointer and lose the name.
  mem_free_and_null(&p.font_name);
  Raster raster;
  if (!ghostscript_one_page(document, 72, &raster)) return false;
  mask->width = raster.width;
  mask->height = raster.height;
  mask->ink.assign(raster.pixels.size(), 0);
  // Ghostscript's greys count as ink when darker than the middle: 127 is ink, 128 is not.
  for (size_t i = 0; i < raster.pixels.size(); i++) mask->ink[i] = raster.pixels[i] < 128;
  mask->grey = raster.pixels;
  return true;
}

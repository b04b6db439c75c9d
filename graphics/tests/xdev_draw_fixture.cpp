#include "graphics/tests/xdev_draw_fixture.h"

#include <X11/Xutil.h>

#include <cstdlib>

#include "graphics/device.h"
#include "graphics/xdev_color.h"
#include "graphics/xdev_draw_pending.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_state.h"
#include "graphics/xdisplay.h"
#include "testsupport/xvfb_fixture.h"

namespace {

Display *display_of_depth(int depth) {
  static Display *displays[33];
  if (displays[depth] == nullptr) {
    const char *name = xvfb_display(depth);
    if (name != nullptr) displays[depth] = XOpenDisplay(name);
  }
  return displays[depth];
}

void record_display_facts(Display *d) {
  XDisplayFacts &f = xdisplay;
  f.display = d;
  f.screen = DefaultScreen(d);
  f.root = RootWindow(d, f.screen);
  f.visual = DefaultVisual(d, f.screen);
  f.visual_class = f.visual->c_class;
  f.depth = DefaultDepth(d, f.screen);
  f.colormap = DefaultColormap(d, f.screen);
  f.map_entries = f.visual->map_entries;
  f.black_pixel = BlackPixel(d, f.screen);
  f.white_pixel = WhitePixel(d, f.screen);
  f.bitmap_unit = BitmapUnit(d);
  f.byte_order = ImageByteOrder(d);
  f.bitmap_bit_order = BitmapBitOrder(d);
  f.bitmap_pad = BitmapPad(d);
  f.dpi_x = f.dpi_y = 72;
}

void make_contexts(Display *d) {
  XDeviceState &x = xdev;
  x = XDeviceState{};
  Window root = xdisplay.root;
  x.gc[GC_PEN] = XCreateGC(d, root, 0, nullptr);
  XGCValues v{};
  v.line_width = 1;
  v.cap_style = CapProjecting;
  v.join_style = JoinMiter;
  x.gc[GC_FILL] = XCreateGC(d, root, GCLineWidth | GCCapStyle | GCJoinStyle, &v);
  x.gc[GC_TEXT] = XCreateGC(d, root, 0, nullptr);
  v = XGCValues{};
  v.function = GXxor;
  v.line_style = LineOnOffDash;
  v.foreground = xdisplay.black_pixel ^ xdisplay.white_pixel;
  x.gc[GC_XOR] = XCreateGC(d, root, GCFunction | GCLineStyle | GCForeground, &v);
  static const char dashes[2] = {2, 2};
  XSetDashes(d, x.gc[GC_XOR], 0, dashes, 2);
  x.gc[GC_IMAGE] = XCreateGC(d, root, 0, nullptr);
  x.scratch_pixmap = XCreatePixmap(d, root, 125, 50, 1);
  x.scratch_width = 125;
  x.scratch_height = 50;
  x.scratch_gc = XCreateGC(d, x.scratch_pixmap, 0, nullptr);
  x.gc_cache_valid = true;
  for (bool &stale : x.clip_stale) stale = true;
}

void install_slots() {
  DeviceOps &ops = device_tables[DEVICE_SCREEN];
  ops = DeviceOps{};
  ops.set_pen = xdev_set_pen;
  ops.set_fill = xdev_set_fill;
  ops.hv_line = xdev_draw_hv_line;
  ops.line_to = xdev_line_to;
  ops.move_pen = xdev_move_to;
  ops.arc = xdev_draw_arc;
  ops.rect = xdev_draw_rect;
  ops.round_rect = xdev_draw_round_rect;
  ops.polygon = xdev_draw_polygon;
  ops.wedge = xdev_draw_wedge;
  ops.oval = xdev_draw_oval;
  ops.corner_size = xdev_corner_size;
  dev_select(DEVICE_SCREEN);
}

void open_port(DrawScene *s, Display *d) {
  Port &p = s->port;
  p = Port{};
  p.drawable = s->target;
  p.clip_region = XCreateRegion();
  XRectangle all{0, 0, static_cast<unsigned short>(s->width),
                 static_cast<unsigned short>(s->height)};
  XUnionRectWithRegion(&all, p.clip_region, p.clip_region);
  p.zoom_percent = 100;
  p.resolution_x = p.resolution_y = 72;
  p.zoomed_resolution_x = p.zoomed_resolution_y = 72;
  p.zoomed_screen_resolution_x = p.zoomed_screen_resolution_y = 72;
  p.color_flag = DefaultDepth(d, DefaultScreen(d)) > 1 && xdisplay.map_entries > 2;
  const ColorSpec unknown{0xff, 0xff, 0xff, 0xff};
  p.pen_color = p.pen_background = p.fill_color = p.fill_background = unknown;
  p.text_color = COLOR_BLACK;
  p.width = static_cast<int16_t>(s->width);
  p.height = static_cast<int16_t>(s->height);
  p.view = Rect{0, 0, s->height - 1, s->width - 1};
  current_port = &p;
}

}  // namespace

bool draw_scene_open(int depth, int width, int height, DrawScene *scene) {
  Display *d = display_of_depth(depth);
  if (d == nullptr) return false;
  record_display_facts(d);
  make_contexts(d);
  xdev_image_foreground = xdisplay.black_pixel;
  // Colour management is off on TrueColor and plans 226 cells on 8 bits.
  color_plan.budget = xdisplay.visual_class == TrueColor ? 0 : 226;
  scene->display = d;
  scene->width = width;
  scene->height = height;
  scene->target =
      XCreatePixmap(d, xdisplay.root, static_cast<unsigned>(width), static_cast<unsigned>(height),
                    static_cast<unsigned>(xdisplay.depth));
  open_port(scene, d);
  install_slots();
  draw_scene_clear(*scene, xdisplay.white_pixel);
  return true;
}

void draw_scene_close(DrawScene *scene) {
  Display *d = scene->display;
  if (d == nullptr) return;
  for (GC gc : xdev.gc) XFreeGC(d, gc);
  XFreeGC(d, xdev.scratch_gc);
  XFreePixmap(d, xdev.scratch_pixmap);
  for (ResolvedColor *r : {&xdev.pen, &xdev.fill})
    if (r->tile != None) XFreePixmap(d, r->tile);
  free(xdev.polygon_points);
  free(xdev.polygon_pen_flags);
  xdev = XDeviceState{};
  XDestroyRegion(scene->port.clip_region);
  XFreePixmap(d, scene->target);
  XSync(d, False);
  current_port = nullptr;
  scene->display = nullptr;
}

void draw_scene_clear(const DrawScene &scene, unsigned long pixel) {
  GC gc = XCreateGC(scene.display, scene.target, 0, nullptr);
  XSetForeground(scene.display, gc, pixel);
  XFillRectangle(scene.display, scene.target, gc, 0, 0, static_cast<unsigned>(scene.width),
                 static_cast<unsigned>(scene.height));
  XFreeGC(scene.display, gc);
}

std::vector<unsigned long> draw_scene_pixels(const DrawScene &scene) {
  XImage *image = XGetImage(scene.display, scene.target, 0, 0, static_cast<unsigned>(scene.width),
                            static_cast<unsigned>(scene.height), AllPlanes, ZPixmap);
  std::vector<unsigned long> pixels;
  if (image == nullptr) return pixels;
  pixels.reserve(static_cast<size_t>(scene.width * scene.height));
  for (int y = 0; y < scene.height; y++)
    for (int x = 0; x < scene.width; x++) pixels.push_back(XGetPixel(image, x, y));
  XDestroyImage(image);
  return pixels;
}

unsigned long draw_scene_pixel(const std::vector<unsigned long> &pixels, const DrawScene &scene,
                               int x, int y) {
  return pixels[static_cast<size_t>(y * scene.width + x)];
}

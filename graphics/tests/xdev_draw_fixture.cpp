/*
 * Gives drawing tests a pixmap to draw into through the screen device and to read back as pixel
 * values. Opening a scene starts the test device, creates the pixmap, makes a port on it current
 * and paints it white. Tests then draw through the device, take a snapshot of the pixels and look
 * up single ones in it. Closing undoes this in reverse and can be repeated.
 */
#include "graphics/tests/xdev_draw_fixture.h"

#include <X11/Xutil.h>

#include <cstdlib>

#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/gfx_polyline.h"
#include "graphics/gfx_state.h"
#include "graphics/pattern_bitmaps.h"
#include "graphics/tests/device_fixture.h"
#include "graphics/units.h"
#include "graphics/xdev_color.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_polygon.h"
#include "graphics/xdev_state.h"
#include "graphics/xdisplay.h"

namespace {

// The scene's port: a pixmap drawn into as a device context is, at 72 dpi.
void open_port(DrawScene *s) {
  Port &p = s->port;
  p = Port{};
  p.drawable = s->target;
  p.window_type = 3;
  p.resolution_x = p.resolution_y = 72;
  p.width = static_cast<int16_t>(s->width);
  p.height = static_cast<int16_t>(s->height);
  // Filled with 0xff so that the first pen or fill a test sets is not mistaken for one already
  // resolved.
  const ColorSpec unknown{0xff, 0xff, 0xff, 0xff};
  p.pen_color = p.pen_background = p.fill_color = p.fill_background = unknown;
  p.text_color = COLOR_BLACK;
  dev_ops->open_port(&p);
  dev_ops->set_port(&p);
  p.zoomed_screen_resolution_x = p.zoomed_screen_resolution_y = 72;
}

}  // namespace

// On failure the scene is left untouched, so the caller can skip the test and still close it.
bool draw_scene_open(int depth, int width, int height, DrawScene *scene) {
  if (!test_device_start(depth)) return false;
  Display *d = xdisplay.display;
  // Set on each opening because a test may have switched the cache off in this shared state.
  xdev.gc_cache_valid = true;
  scene->display = d;
  scene->width = width;
  scene->height = height;
  scene->target =
      XCreatePixmap(d, xdisplay.root, static_cast<unsigned>(width), static_cast<unsigned>(height),
                    static_cast<unsigned>(xdisplay.depth));
  open_port(scene);
  // A new pixmap has undefined contents, so it needs painting before anything is compared.
  draw_scene_clear(*scene, xdisplay.white_pixel);
  return true;
}

void draw_scene_close(DrawScene *scene) {
  Display *d = scene->display;
  if (d == nullptr) return;
  // The port goes first, while the pixmap it draws into still exists.
  dev_ops->close_port(&scene->port);
  XFreePixmap(d, scene->target);
  XSync(d, False);
  scene->display = nullptr;
}

void draw_scene_clear(const DrawScene &scene, unsigned long pixel) {
  // A context of its own leaves the device's cached ones as they were.
  GC gc = XCreateGC(scene.display, scene.target, 0, nullptr);
  XSetForeground(scene.display, gc, pixel);
  XFillRectangle(scene.display, scene.target, gc, 0, 0, static_cast<unsigned>(scene.width),
                 static_cast<unsigned>(scene.height));
  XFreeGC(scene.display, gc);
}

// Returns the pixels row by row from the top, or an empty vector if the image can't be fetched.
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
  // In a scene 64 wide, x = 1, y = 2 is element 129. The position isn't checked against the scene.
  return pixels[static_cast<size_t>(y * scene.width + x)];
}

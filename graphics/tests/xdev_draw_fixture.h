// A drawing scene for the screen device's drawing and colour tests: the
// private Xvfb of one depth, the device's contexts, a pixmap as the port's
// drawable at 72 dpi, and the screen table's drawing slots current.
#ifndef VORLA_GRAPHICS_TESTS_XDEV_DRAW_FIXTURE_H
#define VORLA_GRAPHICS_TESTS_XDEV_DRAW_FIXTURE_H

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "graphics/port.h"

struct DrawScene {
  Display *display = nullptr;
  Pixmap target = 0;
  int width = 0, height = 0;
  Port port{};
};

// Opens the scene (the display stays open for the process); false when no
// server of that depth could be started.
bool draw_scene_open(int depth, int width, int height, DrawScene *scene);
void draw_scene_close(DrawScene *scene);

// Paints the whole target with the pixel, outside the device.
void draw_scene_clear(const DrawScene &scene, unsigned long pixel);
// The target's pixels, row by row.
std::vector<unsigned long> draw_scene_pixels(const DrawScene &scene);
unsigned long draw_scene_pixel(const std::vector<unsigned long> &pixels, const DrawScene &scene,
                               int x, int y);

#endif

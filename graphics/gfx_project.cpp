// Pen moves in the 3D space: recorded into the path while one is being
// recorded, otherwise projected and drawn.
#include "graphics/gfx_project.h"

#include "graphics/device.h"
#include "graphics/path3d.h"
#include "graphics/view3d.h"

namespace {

// Set when the last move had no image: the next line starts there instead.
bool pen_lost = false;

}  // namespace

int gfx_move_to(const Point3 *point) {
  if (gfx_path_recording()) return gfx_path_add_point(point);
  Point image;
  pen_lost = !gfx_project_3d(point, &image);
  return pen_lost ? 0 : dev_ops->move_pen(image.v, image.h);
}

int gfx_line_to(const Point3 *point) {
  if (gfx_path_recording()) return gfx_path_add_point(point);
  Point image;
  if (!gfx_project_3d(point, &image)) {
    pen_lost = true;
    return 0;
  }
  if (pen_lost) {
    pen_lost = false;
    return dev_ops->move_pen(image.v, image.h);
  }
  return dev_ops->line_to(image.v, image.h);
}

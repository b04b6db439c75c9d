#include "shell/scroll_copy.h"

#include <X11/Xutil.h>

#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/xdev_color.h"
#include "graphics/xdisplay.h"
#include "shell/update_region.h"

namespace {

bool inside_clip(const Port *port, XRectangle source) {
  if (port->clip_region == nullptr) return false;
  Region wanted = XCreateRegion(), kept = XCreateRegion();
  XUnionRectWithRegion(&source, wanted, wanted);
  XIntersectRegion(wanted, port->clip_region, kept);
  bool inside = XEqualRegion(wanted, kept);
  XDestroyRegion(wanted);
  XDestroyRegion(kept);
  return inside;
}

}  // namespace

void scroll_copy_pixels(const int32_t source[4], const int32_t destination[4]) {
  Port *port = current_port;
  if (port == nullptr || port->drawable == 0 || xdisplay.display == nullptr) return;
  XRectangle from = upd_port_xrect(port, source[0], source[1], source[2], source[3]);
  if (!inside_clip(port, from)) {
    if (update_ops != nullptr && update_ops->invalidate != nullptr)
      update_ops->invalidate(destination[0], destination[1], destination[2], destination[3]);
    return;
  }
  XRectangle target =
      upd_port_xrect(port, destination[0], destination[1], destination[2], destination[3]);
  xdev_prepare_image_gc(GXcopy, FillSolid, None, 0, 0, None, 0, 0);
  XCopyArea(xdisplay.display, port->drawable, port->drawable, xdev.gc[GC_IMAGE], from.x, from.y,
            from.width, from.height, target.x, target.y);
}

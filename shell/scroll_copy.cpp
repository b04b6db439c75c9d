#include "shell/scroll_copy.h"

#include <X11/Xutil.h>

#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/xdev_color.h"
#include "graphics/xdisplay.h"
#include "shell/update_region.h"

namespace {

// The queued exposures looked at for one copy: any beyond stay queued as
// they are.
constexpr int kExposuresCarried = 64;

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

// Exposures still queued for `window` stand for pixels not yet painted
// (where a dialog was, say): those inside `from` are carried along with
// the copy and painted at their new place as well, else the copy would
// leave the unpainted background there.
void carry_exposures(Window window, XRectangle from, int dx, int dy) {
  Display *display = xdisplay.display;
  XSync(display, False);
  XEvent queued[kExposuresCarried], carried[kExposuresCarried];
  int queued_count = 0, carried_count = 0;
  while (queued_count < kExposuresCarried &&
         XCheckTypedWindowEvent(display, window, Expose, &queued[queued_count]))
    queued_count++;
  Region source = XCreateRegion();
  XUnionRectWithRegion(&from, source, source);
  for (int i = 0; i < queued_count; i++) {
    const XExposeEvent &e = queued[i].xexpose;
    XRectangle r = {static_cast<short>(e.x), static_cast<short>(e.y),
                    static_cast<unsigned short>(e.width), static_cast<unsigned short>(e.height)};
    Region met = XCreateRegion();
    XUnionRectWithRegion(&r, met, met);
    XIntersectRegion(met, source, met);
    XRectangle box;
    XClipBox(met, &box);
    if (!XEmptyRegion(met)) {
      XEvent &moved = carried[carried_count++];
      moved = queued[i];
      moved.xexpose.x = box.x + dx;
      moved.xexpose.y = box.y + dy;
      moved.xexpose.width = box.width;
      moved.xexpose.height = box.height;
      moved.xexpose.count = 0;
    }
    XDestroyRegion(met);
  }
  XDestroyRegion(source);
  // Put back at the head in their order, the carried ones after them.
  for (int i = carried_count - 1; i >= 0; i--) XPutBackEvent(display, &carried[i]);
  for (int i = queued_count - 1; i >= 0; i--) XPutBackEvent(display, &queued[i]);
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
  carry_exposures(port->drawable, from, target.x - from.x, target.y - from.y);
  xdev_prepare_image_gc(GXcopy, FillSolid, None, 0, 0, None, 0, 0);
  XCopyArea(xdisplay.display, port->drawable, port->drawable, xdev.gc[GC_IMAGE], from.x, from.y,
            from.width, from.height, target.x, target.y);
}

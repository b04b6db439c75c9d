/*
 * Queues repaints for the current port and cuts rectangles to what is being painted. An
 * invalidation draws nothing itself: it sends the port's window an Expose event, which comes back
 * through the event loop. The test and the clip turn the rectangle into an X region and intersect
 * it with the port's regions. upd_port_xrect gives all three operations the same coordinates, and
 * upd_install_screen_table makes them reachable through update_ops.
 */
#include "shell/update_region.h"

#include <X11/Xutil.h>

#include "graphics/gfx_state.h"
#include "graphics/port.h"
#include "graphics/xdev_draw.h"
#include "graphics/xdev_draw_clip.h"
#include "graphics/xdisplay.h"
#include "shell/event_window_dispatch.h"
#include "shell/window_registry.h"

namespace {

// A region freed when it goes out of scope.
struct ScopedRegion {
  Region region = XCreateRegion();
  ~ScopedRegion() { XDestroyRegion(region); }
  ScopedRegion() = default;
  // A copy would destroy the same region twice.
  ScopedRegion(const ScopedRegion &) = delete;
  ScopedRegion &operator=(const ScopedRegion &) = delete;
};

bool port_has_window(const Port *port) {
  return port != nullptr && port->drawable != 0 && xdisplay.display != nullptr;
}

bool port_shown(const Port *port) {
  return port->owner == nullptr || !(port->owner->flags & (WIN_HIDDEN | WIN_ICONIFIED));
}

void add_rect(Region region, XRectangle rect) { XUnionRectWithRegion(&rect, region, region); }

// What R is cut to: the exposed area while an exposure of a window is
// repainted, else the port rectangle.
void cut_to_painted(const Port *port, Region region) {
  if (painting && port->window_type != WINDOW_TYPE_CONTEXT && port->scratch_region != nullptr) {
    XIntersectRegion(region, port->scratch_region, region);
    return;
  }
  ScopedRegion bounds;
  XRectangle all =
      xdev_clamp_xrect(0, 0, int64_t{port->view_width} - 1, int64_t{port->view_height} - 1);
  // An empty view adds nothing, so the intersection below leaves the region empty. The corners are
  // inclusive: a 100 by 50 view runs from 0, 0 to 99, 49.
  if (port->view_width > 0 && port->view_height > 0) add_rect(bounds.region, all);
  XIntersectRegion(region, bounds.region, region);
}

// The box back in the port's coordinates, through the mapping when on.
Rect port_rect_of(const Port *port, XRectangle box) {
  // Rect edges are inclusive, hence the - 1: a box at y 10 with height 5 and origin 0 gives top 10
  // and bottom 14.
  Rect r{box.y - port->origin_v, box.x - port->origin_h, box.y + box.height - 1 - port->origin_v,
         box.x + box.width - 1 - port->origin_h};
  if (gfx_mapping_on) gfx_unmap_rect(gfx_device_mapping, &r);
  return r;
}

}  // namespace

XRectangle upd_port_xrect(const Port *port, int32_t top, int32_t left, int32_t bottom,
                          int32_t right) {
  XRectangle r;
  xdev_rect_to_xrect(top, left, bottom, right, &r);
  // The sums are made in 64 bits because a large origin could overflow before the clamp brings the
  // result into XRectangle's 16-bit fields.
  int64_t x = int64_t{r.x} + port->origin_h, y = int64_t{r.y} + port->origin_v;
  return xdev_clamp_xrect(x, y, x + r.width - 1, y + r.height - 1);
}

int upd_invalidate_rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  Port *port = current_port;
  if (!port_has_window(port)) return 0;
  XRectangle r = upd_port_xrect(port, top, left, bottom, right);
  XEvent event = {};
  event.xexpose.type = Expose;
  event.xexpose.display = xdisplay.display;
  event.xexpose.window = port->drawable;
  event.xexpose.x = r.x;
  event.xexpose.y = r.y;
  event.xexpose.width = r.width;
  event.xexpose.height = r.height;
  // Zero tells the receiver that no further exposure of this series follows.
  event.xexpose.count = 0;
  XSendEvent(xdisplay.display, port->drawable, True, ExposureMask, &event);
  // Without the flush the event could stay in Xlib's output buffer until some later request or
  // read.
  XFlush(xdisplay.display);
  return 1;
}

int upd_rect_needs_paint(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  Port *port = current_port;
  if (port == nullptr || port->update_region == nullptr) return 0;
  ScopedRegion r;
  add_rect(r.region, upd_port_xrect(port, top, left, bottom, right));
  XIntersectRegion(r.region, port->update_region, r.region);
  return XEmptyRegion(r.region) ? 0 : 1;
}

int upd_clip_to_update(Rect *rect) {
  Port *port = current_port;
  if (port == nullptr || port->drawable == 0) return 1;
  if (!port_shown(port)) return 0;
  ScopedRegion wanted, kept;
  add_rect(wanted.region, upd_port_xrect(port, rect->top, rect->left, rect->bottom, rect->right));
  // Copies wanted into the empty kept, so that the uncut region is still there for the comparison
  // below.
  XUnionRegion(wanted.region, kept.region, kept.region);
  cut_to_painted(port, kept.region);
  if (XEmptyRegion(kept.region)) return 0;
  // Nothing was cut off: the caller's rectangle stays exactly as given, without a trip through the
  // mapping and back.
  if (XEqualRegion(kept.region, wanted.region)) return 1;
  XRectangle box;
  // The region left may consist of several rectangles; their bounding box can therefore cover
  // pixels outside the exposed area.
  XClipBox(kept.region, &box);
  *rect = port_rect_of(port, box);
  return 1;
}

void upd_install_screen_table() {
  UpdateRegionOps &t = update_region_tables[0];
  t.invalidate = upd_invalidate_rect;
  t.needs_paint = upd_rect_needs_paint;
  t.clip_to_update = upd_clip_to_update;
  update_ops = &t;
}

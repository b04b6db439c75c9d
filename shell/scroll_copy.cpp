#include "shell/scroll_copy.h"

#include <X11/Xutil.h>

#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/xdev_color.h"
#include "graphics/xdisplay.h"
#include "shell/update_region.h"

namespace {

// The highlight kind of a fill: the colour drawn over the background.
constexpr uint8_t HIGHLIGHT_KIND = 4;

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

void (*port_scroll_rect_hook)(const int32_t source[4], const int32_t destination[4]) = nullptr;

void port_scroll_rect(int32_t src_top, int32_t src_left, int32_t src_bottom, int32_t src_right,
                      int32_t dst_top, int32_t dst_left, int32_t dst_bottom, int32_t dst_right) {
  if (port_scroll_rect_hook != nullptr) {
    const int32_t source[4] = {src_top, src_left, src_bottom, src_right};
    const int32_t destination[4] = {dst_top, dst_left, dst_bottom, dst_right};
    port_scroll_rect_hook(source, destination);
  }
  Port *port = current_port;
  if (port == nullptr || port->drawable == 0 || xdisplay.display == nullptr) return;
  XRectangle source = upd_port_xrect(port, src_top, src_left, src_bottom, src_right);
  if (!inside_clip(port, source)) {
    if (update_ops != nullptr && update_ops->invalidate != nullptr)
      update_ops->invalidate(dst_top, dst_left, dst_bottom, dst_right);
    return;
  }
  XRectangle target = upd_port_xrect(port, dst_top, dst_left, dst_bottom, dst_right);
  xdev_prepare_image_gc(GXcopy, FillSolid, None, 0, 0, None, 0, 0);
  XCopyArea(xdisplay.display, port->drawable, port->drawable, xdev.gc[GC_IMAGE], source.x, source.y,
            source.width, source.height, target.x, target.y);
}

void gfx_fill_rect_highlight(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  Port *port = current_port;
  if (port == nullptr || dev_ops == nullptr) return;
  ColorSpec kept_color = port->fill_color, kept_background = port->fill_background;
  ColorSpec highlight = ui_colors.select.color;
  highlight.flag = HIGHLIGHT_KIND;
  dev_ops->set_fill(highlight, color_spec(0x000000, PATTERN_SOLID));
  dev_ops->rect(top, left, bottom, right, 1, 0);
  dev_ops->set_fill(kept_color, kept_background);
}

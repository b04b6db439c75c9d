#include "graphics/win_capture.h"

#include <initializer_list>

#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/device_context.h"
#include "graphics/port.h"
#include "graphics/xdev_port.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_core.h"
#include "graphics/xl_draw.h"
#include "graphics/xl_image.h"
#include "graphics/zoom.h"

namespace {

// Captures are made at about this resolution.
constexpr int32_t kCaptureDpi = 72;
// X sizes are 16-bit.
constexpr int64_t kMaxSide = 32767;

// What the capture changes of the port and puts back.
struct PortGeometry {
  Rect view;
  int32_t view_width, view_height;
  Point base, current;  // {v, h} dots per inch
};

PortGeometry geometry_of(const Port *p) {
  return PortGeometry{p->view, p->view_width, p->view_height,
                      Point{p->resolution_y, p->resolution_x},
                      Point{p->zoomed_resolution_y, p->zoomed_resolution_x}};
}

void set_geometry(Port *p, const PortGeometry &g) {
  p->view = g.view;
  p->view_width = g.view_width;
  p->view_height = g.view_height;
  p->resolution_x = g.base.h;
  p->resolution_y = g.base.v;
  p->zoomed_resolution_x = g.current.h;
  p->zoomed_resolution_y = g.current.v;
}

int64_t reduced_half_up(int64_t n, int32_t factor) { return (2 * n + factor) / (2 * factor); }

// The port's rectangle and current resolution divided by the factor that
// brings the horizontal resolution to at most 72.
PortGeometry capture_geometry(const PortGeometry &kept) {
  const int32_t f = kept.current.h <= kCaptureDpi ? 1 : kept.current.h / kCaptureDpi;
  const int64_t width = reduced_half_up(int64_t{kept.view.right} - kept.view.left + 1, f);
  const int64_t height = reduced_half_up(int64_t{kept.view.bottom} - kept.view.top + 1, f);
  const bool fits = width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide;
  const auto w = static_cast<int32_t>(fits ? width : 0),
             h = static_cast<int32_t>(fits ? height : 0);
  const Point resolution{kept.current.v / f, kept.current.h / f};
  return PortGeometry{Rect{0, 0, h - 1, w - 1}, w, h, resolution, resolution};
}

void free_regions(Port *port) {
  for (_XRegion **field : {&port->clip_region, &port->update_region, &port->scratch_region}) {
    xl_destroy_region(*field);
    *field = nullptr;
  }
}

// Makes the port a pixmap port of the capture's geometry, its clip the
// whole pixmap; false when the pixmap or a region is missing.
bool enter_pixmap(Port *port, const PortGeometry &capture) {
  set_geometry(port, capture);
  port->window_type = DC_WINDOW_TYPE;
  port->drawable = 0;
  if (capture.view_width == 0 || port->clip_region == nullptr || port->update_region == nullptr)
    return false;
  const auto w = static_cast<unsigned>(capture.view_width);
  const auto h = static_cast<unsigned>(capture.view_height);
  port->drawable = xl_create_pixmap(w, h, static_cast<unsigned>(xdisplay.depth));
  if (port->drawable == 0) return false;
  const XRectangle all{0, 0, static_cast<unsigned short>(w), static_cast<unsigned short>(h)};
  xl_set_region_rect(port->clip_region, all);
  xl_set_region_rect(port->update_region, all);
  xdev_mark_clip_dirty();
  return true;
}

void paint_scaled(Port *port, const PortGeometry &kept, const PortGeometry &capture,
                  CapturePaintFn paint, void *user) {
  gfx_set_fill_color(0xffffff);
  dev_ops->rect(0, 0, capture.view.bottom, capture.view.right, 1, 0);
  const bool had_levels = port->zoom_mappings != nullptr;
  zoom_push_mapping(port, &kept.view, &kept.current, &kept.current, &capture.view,
                    &capture.current);
  if (paint != nullptr) paint(port, user);
  zoom_pop_mapping(port);
  if (!had_levels) zoom_free_mappings(port);
}

// Gives the port back its geometry and the PostScript device, and leaves
// it without regions; the pixmap, if any, is the caller's.
void leave_capture(Port *port, const PortGeometry &kept) {
  set_geometry(port, kept);
  dev_select(DEVICE_POSTSCRIPT);
  dev_ops->open_port(port);
  free_regions(port);
}

// Reads the pixmap back and frees it; null when it cannot be read.
XImage *take_pixmap(Port *port, const PortGeometry &capture) {
  XImage *image = nullptr;
  if (port->drawable != 0) {
    image = xl_get_image(port->drawable, 0, 0, static_cast<unsigned>(capture.view_width),
                         static_cast<unsigned>(capture.view_height));
    xl_free_pixmap(port->drawable);
  }
  port->drawable = 0;
  return image;
}

}  // namespace

int win_capture_image(Port *port, WindowCapture **out, CapturePaintFn paint, void *user) {
  if (port == nullptr || out == nullptr) return 0;
  *out = nullptr;
  auto *capture = static_cast<WindowCapture *>(mem_alloc_zero(sizeof(WindowCapture)));
  if (capture == nullptr) return 0;
  dev_select(DEVICE_SCREEN);
  dev_ops->open_port(port);
  const PortGeometry kept = geometry_of(port);
  const PortGeometry geometry = capture_geometry(kept);
  const bool ready = enter_pixmap(port, geometry);
  if (ready) paint_scaled(port, kept, geometry, paint, user);
  leave_capture(port, kept);
  capture->image = take_pixmap(port, geometry);
  if (capture->image == nullptr) {
    mem_free_and_null(&capture);
    return 0;
  }
  capture->resolution_x = geometry.current.h;
  capture->resolution_y = geometry.current.v;
  *out = capture;
  return 1;
}

void win_capture_free(WindowCapture **capture) {
  if (capture == nullptr || *capture == nullptr) return;
  xl_destroy_image((*capture)->image);
  mem_free_and_null(capture);
}

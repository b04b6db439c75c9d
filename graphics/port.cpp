/*
 * Tracks the port that drawing goes to and converts its resolutions between zoomed and unzoomed
 * values. port_set_zoom stores the zoomed ones, and the two screen dpi functions work back from
 * them through own_screen_dpi, falling back on the display's dpi. Selecting a port is left to the
 * device's set_port slot.
 */
#include "graphics/port.h"

#include "graphics/screen_pixel_hooks.h"
#include "graphics/xdisplay.h"

Port *current_port = nullptr;

int32_t port_zoomed_resolution(int32_t zoom, int32_t resolution) {
  return static_cast<int32_t>((static_cast<int64_t>(zoom) * resolution + 50) / 100);
}

namespace {

int32_t own_screen_dpi(const Port *port, int32_t zoomed, int32_t display) {
  // A value that matches the display's is answered before the division, which could miss by
  // rounding: 75 dpi at zoom 50 is stored as 38, and dividing back would give 76.
  if (port == nullptr || zoomed <= 0 || port->zoom_percent <= 0 ||
      zoomed == port_zoomed_resolution(port->zoom_percent, display))
    return display;
  return static_cast<int32_t>((int64_t{zoomed} * 100 + port->zoom_percent / 2) /
                              port->zoom_percent);
}

}  // namespace

int32_t port_screen_dpi_x(const Port *port) {
  return own_screen_dpi(port, port != nullptr ? port->zoomed_screen_resolution_x : 0,
                        xdisplay.dpi_x);
}

int32_t port_screen_dpi_y(const Port *port) {
  return own_screen_dpi(port, port != nullptr ? port->zoomed_screen_resolution_y : 0,
                        xdisplay.dpi_y);
}

void device_set_port(WindowRecord *window) {
  if (dev_ops == nullptr || dev_ops->set_port == nullptr) {
    current_port = nullptr;
    return;
  }
  dev_ops->set_port(window != nullptr ? screen_pixel_hooks.window_port(window) : nullptr);
}

void port_set_zoom(int32_t zoom) {
  Port *port = current_port;
  if (port == nullptr || zoom == port->zoom_percent) return;
  if (zoom < 0) zoom = -zoom;
  port->zoom_percent = static_cast<int16_t>(zoom);
  port->zoomed_resolution_x = port_zoomed_resolution(zoom, port->resolution_x);
  port->zoomed_resolution_y = port_zoomed_resolution(zoom, port->resolution_y);
  port->zoomed_screen_resolution_x = port_zoomed_resolution(zoom, xdisplay.dpi_x);
  port->zoomed_screen_resolution_y = port_zoomed_resolution(zoom, xdisplay.dpi_y);
}

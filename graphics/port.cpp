#include "graphics/port.h"

#include "graphics/xdisplay.h"

Port *current_port = nullptr;

int32_t port_zoomed_resolution(int32_t zoom, int32_t resolution) {
  return static_cast<int32_t>((static_cast<int64_t>(zoom) * resolution + 50) / 100);
}

void device_set_port(WindowRecord *window) {
  if (dev_ops == nullptr || dev_ops->set_port == nullptr) {
    current_port = nullptr;
    return;
  }
  dev_ops->set_port(window != nullptr ? win_port(window) : nullptr);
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

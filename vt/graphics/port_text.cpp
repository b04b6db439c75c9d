/*
 * Converts device text widths and resolutions of the current port to the chart's measures, using
 * the same plain-window test in both functions so that widths and twips per pixel rest on one
 * resolution.
 */
#include "vt/graphics/port_text.h"

#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/zoom.h"
#include "sheet/current_window.h"
#include "vt/graphics/host_font.h"

namespace {

bool plain_sheet_port(const Port *port) {
  return port->owner != nullptr && port->owner == sheet_current_view_window() &&
         dev_ops == &device_tables[DEVICE_SCREEN];
}

}  // namespace

float vt_port_text_width(const char *text) {
  const Port *port = current_port;
  if (port == nullptr || dev_ops == nullptr || dev_ops->text_width == nullptr) return 0.0f;
  LenString counted[256];
  lenstring_from_cstring(counted, text);
  double width = dev_ops->text_width(counted);
  if (!plain_sheet_port(port)) {
    const int32_t effective = zoom_effective_resolution(port);
    if (effective <= 0) return 0.0f;
    // A width of 200 at base resolution 96 and effective 192 becomes 100, which a zoom of 150
    // percent then makes 150.
    width = width * port->resolution_x / effective;
  }
  return static_cast<float>(width * port->zoom_percent / 100.0);
}

float vt_port_twips_per_pixel() {
  const Port *port = current_port;
  if (port == nullptr) return 0.0f;
  const int32_t resolution =
      plain_sheet_port(port) ? port->resolution_x : zoom_effective_resolution(port);
  // A resolution of 96 gives 15 twips a pixel.
  return resolution > 0 ? 1440.0f / static_cast<float>(resolution) : 0.0f;
}

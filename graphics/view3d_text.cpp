// Text of 3D charts: one font measured at 12 points in twips, drawn at the
// size the projection's text scale gives.
#include <cstring>

#include "graphics/gfx_state.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "graphics/view3d.h"

namespace {

// Keeps the 3D text font and scales its 12-point measurements to the chart. gfx_set_font_scaled
// selects the font, computes its size from the projection's text scale and reads its metrics, so
// it must follow gfx_set_3d_view. gfx_text_width_scaled measures with the device's current font
// and scales by the stored size.
FontRequest kernel_font;
LenString kernel_font_name[PSTR_MAX_LEN + 1];
ScaledFont3D scaled_font;

// Measures in twips at zoom 100, unmapped; restores the port and mapping.
void read_metrics() {
  const int16_t mapping_was = gfx_mapping_on;
  gfx_mapping_on = 0;
  Port *port = current_port;
  int16_t zoom = 100, unit = METRIC_UNIT_PORT;
  if (port != nullptr) {
    zoom = port->zoom_percent;
    unit = port->metric_unit;
    port_set_zoom(100);
    port->metric_unit = METRIC_UNIT_TWIPS;
  }
  scaled_font.ascent = dev_ops->font_ascent();
  scaled_font.descent = dev_ops->font_descent();
  scaled_font.leading = dev_ops->font_leading();
  if (port != nullptr) {
    port->metric_unit = unit;
    port_set_zoom(zoom);
  }
  gfx_mapping_on = mapping_was;
}

}  // namespace

const ScaledFont3D *gfx_scaled_font() { return &scaled_font; }

void gfx_set_font_scaled(const FontRequest *font) {
  kernel_font = *font;
  // Cleared so that the copy does not hold on to the caller's name pointer.
  kernel_font.name = nullptr;
  if (font->name != nullptr) {
    // The first byte is the length, hence one more byte than it says.
    std::memcpy(kernel_font_name, font->name, size_t{font->name[0]} + 1);
    kernel_font.name = kernel_font_name;
  }
  FontRequest request = kernel_font;
  request.size = -12;
  dev_ops->set_font(&request);
  scaled_font.size = gfx_clamp32(int64_t{font->size} * gfx_projection()->text_scale);
  read_metrics();
}

int32_t gfx_text_width_scaled(const LenString *text) {
  const int16_t mapping_was = gfx_mapping_on;
  gfx_mapping_on = 0;
  const int64_t width = dev_ops->text_width(text);
  gfx_mapping_on = mapping_was;
  const int64_t per_size = current_port ? int64_t{current_port->resolution_x} * 12 : 0;
  if (per_size == 0) return 0;
  // Width 96 at 96 pixels per inch and size 14400 gives 96 * 14400 / (96 * 12) = 1200.
  return gfx_clamp32(width * scaled_font.size / per_size);
}

// The text metric slots of the screen device (14 to 21): from the X font
// in screen pixels, or from the outline font's AFM metrics, converted to
// the port's metric unit. Text width reads in-memory width tables only:
// no metric costs a server round trip.
#include <cmath>

#include "foundation/chartables.h"
#include "graphics/afm.h"
#include "graphics/gfx_state.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "graphics/units.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdisplay.h"

namespace {

enum Direction { HORIZONTAL, VERTICAL };

int32_t outline_resolution(const Port *port, Direction d) {
  bool h = d == HORIZONTAL;
  switch (port->metric_unit) {
    case METRIC_UNIT_SCREEN:
      return h ? xdisplay.dpi_x : xdisplay.dpi_y;
    case METRIC_UNIT_ALTERNATE:
      return h ? port->alternate_resolution_x : port->alternate_resolution_y;
    case METRIC_UNIT_TWIPS:
      return TWIPS_PER_INCH;
    default:
      return h ? port->resolution_x : port->resolution_y;
  }
}

// X font pixels (the port's screen resolution) in the port's metric unit.
int32_t from_screen_pixels(const Port *port, int32_t pixels, Direction d) {
  bool h = d == HORIZONTAL;
  int32_t screen = h ? port_screen_dpi_x(port) : port_screen_dpi_y(port);
  switch (port->metric_unit) {
    case METRIC_UNIT_SCREEN:
      return pixels;
    case METRIC_UNIT_TWIPS:
      return zoom_unscale(
          pixels_to_twips(h ? port->zoomed_resolution_x : port->zoomed_resolution_y, pixels));
    case METRIC_UNIT_ALTERNATE: {
      int32_t r = h ? port->alternate_resolution_x : port->alternate_resolution_y;
      return screen > 0 ? static_cast<int32_t>(int64_t{pixels} * r / screen) : pixels;
    }
    default: {
      int32_t r = h ? port->resolution_x : port->resolution_y;
      return screen > 0 ? static_cast<int32_t>(int64_t{pixels} * r / screen) : pixels;
    }
  }
}

// One metric: `pixels` from the X font, `units` from the outline font
// (read only when the port measures with it).
template <typename Units>
int32_t metric(int32_t pixels, Units units, Direction d) {
  const Port *port = current_port;
  if (port == nullptr) return 0;
  int32_t value;
  // A face whose outline file cannot be opened measures as its screen
  // font draws.
  if (port->metric_source == METRIC_SOURCE_OUTLINE && port->outline_font != nullptr) {
    value = font_metric_scale(units(*port->outline_font), outline_resolution(port, d));
    if (port->metric_unit == METRIC_UNIT_TWIPS) value = zoom_unscale(value);
  } else {
    value = from_screen_pixels(port, pixels, d);
  }
  if (gfx_mapping_on)
    value = d == HORIZONTAL ? gfx_unscale_len_x(gfx_local_mapping, value)
                            : gfx_unscale_len_y(gfx_local_mapping, value);
  return value;
}

// The outline metrics' shadow: a tenth of the size, in font units.
int32_t outline_shadow() {
  return current_port != nullptr && (current_port->font_style & FONT_STYLE_SHADOW) ? 100 : 0;
}

int32_t x_extra() { return screen_text.shadow_offset + screen_text.outline_adjust; }

int32_t x_text_width(const LenString *text) {
  int32_t width = 0;
  for (int i = 1; i <= text[0]; i++) width += screen_text.char_widths[text[i]];
  return width;
}

int32_t outline_text_width(const OutlineFontRecord &r, const LenString *text) {
  int32_t width = 0;
  for (int i = 1; i <= text[0]; i++) width += r.widths[text[i]];
  return width;
}

}  // namespace

int32_t font_metric_scale(int32_t value, int32_t resolution) {
  int32_t size = current_port != nullptr ? current_port->cached_font : 0;
  return static_cast<int32_t>(std::trunc(size / 100.0 * value * resolution / 72000.0 + 0.5));
}

int32_t zoom_unscale(int32_t value) {
  int32_t zoom = current_port != nullptr ? current_port->zoom_percent : 100;
  if (zoom == 100 || zoom <= 0) return value;
  return static_cast<int32_t>(std::trunc(value * 100.0 / zoom + 0.5));
}

int32_t xdev_text_width(const LenString *text) {
  return metric(
      x_text_width(text) + x_extra(),
      [text](const OutlineFontRecord &r) { return outline_text_width(r, text) + outline_shadow(); },
      HORIZONTAL);
}

int32_t xdev_char_width(int code) {
  code &= 0xff;
  return metric(
      screen_text.char_widths[code] + x_extra(),
      [code](const OutlineFontRecord &r) { return r.widths[code] + outline_shadow(); }, HORIZONTAL);
}

int32_t xdev_font_ascent() {
  const Port *p = current_port;
  return metric(
      p != nullptr ? p->font_ascent : 0,
      [](const OutlineFontRecord &r) { return r.ascent + outline_shadow(); }, VERTICAL);
}

int32_t xdev_font_descent() {
  const Port *p = current_port;
  return metric(
      p != nullptr ? p->font_line_height - p->font_ascent : 0,
      [](const OutlineFontRecord &r) { return static_cast<int32_t>(r.descent); }, VERTICAL);
}

int32_t xdev_font_leading() {
  const Port *p = current_port;
  return metric(
      p != nullptr ? p->font_leading : 0, [](const OutlineFontRecord &) { return 100; }, VERTICAL);
}

int32_t xdev_font_height() {
  const Port *p = current_port;
  return metric(
      p != nullptr ? p->font_line_height : 0,
      [](const OutlineFontRecord &r) { return r.ascent + r.descent + outline_shadow(); }, VERTICAL);
}

int32_t xdev_font_max_width() {
  const Port *p = current_port;
  return metric(
      p != nullptr ? p->font_max_width : 0,
      [](const OutlineFontRecord &r) { return r.bbox_width + outline_shadow(); }, HORIZONTAL);
}

int32_t xdev_font_body_height() {
  const Port *p = current_port;
  return metric(
      p != nullptr ? p->font_body_height : 0,
      [](const OutlineFontRecord &r) {
        return (r.cap_height != 0 ? r.cap_height : r.ascent) + outline_shadow();
      },
      VERTICAL);
}

/*
 * Borrows the device's fill setting for one rectangle: the port's colour pair is copied first,
 * replaced, drawn with, then set again.
 */
#include "graphics/fill_highlight.h"

#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/port.h"

namespace {

// The highlight kind of a fill: the colour drawn over the background.
constexpr uint8_t HIGHLIGHT_KIND = 4;

}  // namespace

void gfx_fill_rect_highlight(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  Port *port = current_port;
  if (port == nullptr || dev_ops == nullptr) return;
  ColorSpec kept_color = port->fill_color, kept_background = port->fill_background;
  ColorSpec highlight = ui_colors.select.color;
  // Only the local copy's flag changes; the look's own colour keeps its kind.
  highlight.flag = HIGHLIGHT_KIND;
  dev_ops->set_fill(highlight, color_spec(0x000000, PATTERN_SOLID));
  dev_ops->rect(top, left, bottom, right, 1, 0);
  dev_ops->set_fill(kept_color, kept_background);
}

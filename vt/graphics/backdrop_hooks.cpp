/*
 * Turns a backdrop into the device's border style and hands it to the device to draw or measure.
 * Each call builds the style afresh, so it reflects the backdrop as it is now. Both calls depend
 * on the global dev_ops, and measuring also needs current_port for its resolution.
 */
#include "vt/graphics/backdrop_hooks.h"

#include <cstring>

#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "sheet/border_style.h"
#include "vt/graphics/backdrop.h"

namespace {

static_assert(sizeof(BorderStyle) == sizeof(HostBackdrop));

BorderStyle border_style_of(const VtBackdrop &backdrop) {
  // Zeroed first, so bytes that the conversion does not set reach the device as 0.
  HostBackdrop record{};
  backdrop.ToHostBackdrop(&record);
  BorderStyle style;
  // Copied as bytes, which the size check above makes exact.
  std::memcpy(&style, &record, sizeof style);
  return style;
}

}  // namespace

int host_fill_backdrop(const VtBackdrop &backdrop, const VtRect2i &pixels) {
  if (dev_ops == nullptr || dev_ops->styled_frame == nullptr) return 0;
  const BorderStyle style = border_style_of(backdrop);
  return dev_ops->styled_frame(&style, pixels.min.y, pixels.min.x, pixels.max.y, pixels.max.x);
}

void host_backdrop_insets(const VtBackdrop &backdrop, VtRect2i *insets) {
  *insets = VtRect2i();
  if (dev_ops == nullptr || dev_ops->border_insets == nullptr || current_port == nullptr) return;
  const BorderStyle style = border_style_of(backdrop);
  Rect pixels{};
  dev_ops->border_insets(&style, &pixels);
  const int32_t across = current_port->resolution_x;
  const int32_t down = current_port->resolution_y;
  insets->min =
      VtPoint2i(pixels_to_twips(across, pixels.left), pixels_to_twips(down, pixels.bottom));
  insets->max = VtPoint2i(pixels_to_twips(across, pixels.right), pixels_to_twips(down, pixels.top));
}

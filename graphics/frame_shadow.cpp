// Flat shadows: the current fill, lightened toward white by an intensity.
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/styled_frame.h"
#include "graphics/styled_frame_impl.h"

namespace {

// A weighted mean: 255 keeps the component and 0 gives white. For c = 100 and intensity 51, (5100
// + 52020) / 255 = 224.
uint8_t toward_white(uint8_t c, int intensity) {
  return static_cast<uint8_t>((c * intensity + 255 * (255 - intensity)) / 255);
}

// The flag is carried over, so a patterned fill keeps its pattern.
ColorSpec lightened(ColorSpec c, int intensity) {
  return ColorSpec{toward_white(c.red, intensity), toward_white(c.green, intensity),
                   toward_white(c.blue, intensity), c.flag};
}

int draw_shadow(bool rounded, const Rect &r, int intensity) {
  if (intensity <= 0 || dev_ops == nullptr) return 1;
  // At full intensity, or with no port to read colours from, the device's present fill is used
  // unchanged.
  if (intensity >= 255 || current_port == nullptr) {
    frame_shape(rounded, r, 1, 0);
    return 1;
  }
  // Copied before the fill is changed, so that the same pair can be set again after drawing.
  const ColorSpec color = current_port->fill_color, background = current_port->fill_background;
  dev_ops->set_fill(lightened(color, intensity), lightened(background, intensity));
  frame_shape(rounded, r, 1, 0);
  dev_ops->set_fill(color, background);
  return 1;
}

}  // namespace

int xdev_rect_shadow(int32_t top, int32_t left, int32_t bottom, int32_t right, int intensity) {
  return draw_shadow(false, Rect{top, left, bottom, right}, intensity);
}

int xdev_round_rect_shadow(int32_t top, int32_t left, int32_t bottom, int32_t right,
                           int intensity) {
  return draw_shadow(true, Rect{top, left, bottom, right}, intensity);
}

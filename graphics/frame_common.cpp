// Lengths, shapes and shades the styled frames share.
#include "graphics/color_shade.h"
#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/gfx_state.h"
#include "graphics/port.h"
#include "graphics/styled_frame_impl.h"
#include "graphics/units.h"

// Reads current_port without a null check, so a port must be current before this or any length
// built on it is used.
int32_t frame_px_h(int32_t twips) {
  return twips_to_pixels(current_port->zoomed_resolution_x, twips);
}

int32_t frame_px_v(int32_t twips) {
  return twips_to_pixels(current_port->zoomed_resolution_y, twips);
}

// The zoom is applied before the conversion, and the horizontal resolution serves both directions,
// so a band is equally thick on all sides.
int32_t frame_fixed(int32_t twips) { return frame_px_h(zoom_scale(twips)); }

int32_t frame_small(int32_t pixels) {
  int32_t n = zoom_scale(pixels);
  return gfx_mapping_on ? gfx_scale_len_x(gfx_device_mapping, n) : n;
}

// Nothing stops the edges from crossing: {0, 0, 10, 20} by 3 gives {3, 3, 7, 17}, but by 6 the top
// passes the bottom.
Rect frame_inset(const Rect &r, int32_t by) {
  return Rect{r.top + by, r.left + by, r.bottom - by, r.right - by};
}

// Paints with the pen and fill the device already holds, so callers set them first.
void frame_shape(bool rounded, const Rect &r, int fill, int frame) {
  auto shape = rounded ? dev_ops->round_rect : dev_ops->rect;
  shape(r.top, r.left, r.bottom, r.right, static_cast<int16_t>(fill), static_cast<int16_t>(frame));
}

void frame_exclude(bool rounded, const Rect &r) {
  auto exclude = rounded ? dev_ops->exclude_round_rect : dev_ops->exclude_rect;
  exclude(r.top, r.left, r.bottom, r.right);
}

// Reads points[0] unconditionally, so count must be at least 1. The path is closed here, and
// callers need not repeat the first point.
void frame_fill_polygon(const Point *points, int count) {
  dev_ops->begin_polygon();
  dev_ops->move_pen(points[0].v, points[0].h);
  for (int i = 1; i < count; i++) dev_ops->line_to(points[i].v, points[i].h);
  dev_ops->line_to(points[0].v, points[0].h);
  dev_ops->end_polygon();
  dev_ops->polygon(1, 0);
}

namespace {

bool colour_port() { return current_port != nullptr && current_port->color_flag != 0; }

// The shade painted through the background-only pattern over the fill.
ShadePair shade_of(const ColorSpec fill[2], int shade) {
  ColorSpec over = fill[0];
  // With the empty pattern the background shows, which is why the shade is derived from fill[1]
  // and not fill[0].
  over.flag = PATTERN_EMPTY;
  return ShadePair{over, color_shade_pixel(color_spec_rgb(fill[1]), shade)};
}

}  // namespace

ShadePair frame_dark(const ColorSpec fill[2]) {
  if (!colour_port()) return ShadePair{COLOR_BLACK, COLOR_BLACK};
  return shade_of(fill, SHADE_DARK);
}

ShadePair frame_light(const ColorSpec fill[2]) {
  constexpr uint8_t kHalfTone = 4;
  // Without colour, a white pattern over black keeps the light shade distinct from the solid black
  // of frame_dark.
  if (!colour_port()) return ShadePair{color_spec(0xffffff, kHalfTone), COLOR_BLACK};
  return shade_of(fill, SHADE_LIGHT);
}

ColorSpec frame_face(const BorderStyle &style) {
  if (!(border_flags(style) & BORDER_FACE_OR_PRESSED)) return style.fill;
  return ui_colors.background.color;
}

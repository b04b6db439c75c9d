// The three-dimensional frames: the bevelled button face, the sunken box
// and the etched groove, in the shades of the fill background.
#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/styled_frame.h"
#include "graphics/styled_frame_impl.h"

namespace {

constexpr int32_t kShadePenTwips = 5;
constexpr int32_t kEtchPenTwips = 20;

void set_fill(const ShadePair &p) { dev_ops->set_fill(p.color, p.background); }

void fill_band(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  dev_ops->rect(top, left, bottom, right, 1, 0);
}

// Bands of width w along the top and the left in one shade, and the
// bottom and right bands in the other as one polygon, so the corners meet
// on the diagonal.
void bands(const Rect &r, int32_t w, const ShadePair &top_left, const ShadePair &bottom_right) {
  set_fill(top_left);
  fill_band(r.top, r.left, r.top + w, r.right);
  fill_band(r.top, r.left, r.bottom, r.left + w);
  dev_ops->set_pen(bottom_right.color, bottom_right.background, kShadePenTwips);
  set_fill(bottom_right);
  const Point corners[] = {
      {r.bottom, r.left},       {r.bottom, r.right},         {r.top, r.right},
      {r.top + w, r.right - w}, {r.bottom - w, r.right - w}, {r.bottom - w, r.left + w}};
  frame_fill_polygon(corners, 6);
}

// A one-pixel sunken outline: dark at the left and top, light at the
// bottom and right.
void outline(const Rect &r, int32_t w, const ShadePair &dark, const ShadePair &light) {
  set_fill(dark);
  fill_band(r.top, r.left, r.bottom, r.left + w - 1);
  fill_band(r.top, r.left, r.top + w - 1, r.right);
  set_fill(light);
  fill_band(r.bottom - w + 1, r.left + w, r.bottom, r.right);
  fill_band(r.top, r.right - w + 1, r.bottom, r.right);
}

void fill_face(const BorderStyle &style, const Rect &r) {
  if (style.fill.flag == PATTERN_NONE) return;
  dev_ops->set_fill(frame_face(style), style.fill_background);
  frame_shape(false, r, 1, 0);
}

}  // namespace

void gfx_draw_bevel_rect(const Rect *rect, const ColorSpec fill[2], const ColorSpec line[2],
                         int pressed, int outer) {
  if (rect == nullptr || dev_ops == nullptr || current_port == nullptr) return;
  Rect r = *rect;
  const bool fills = fill[0].flag != PATTERN_NONE, lines = line[0].flag != PATTERN_NONE;
  const ShadePair dark = frame_dark(fill), light = frame_light(fill);
  dev_ops->set_fill(fill[0], fill[1]);
  if (outer) {
    if (fills) frame_shape(false, r, 1, 0);
    if (lines) outline(r, frame_small(1), dark, light);
    r = frame_inset(r, frame_small(3));
  }
  const int32_t w2 = frame_small(2);
  if (lines) bands(r, w2, pressed ? dark : light, pressed ? light : dark);
  if (!fills) return;
  if (pressed) {
    const bool colour = current_port->color_flag != 0;
    dev_ops->set_fill(colour ? ui_colors.background.color : COLOR_BLACK, fill[1]);
  } else {
    dev_ops->set_fill(fill[0], fill[1]);
  }
  frame_shape(false, frame_inset(r, w2), 1, 0);
}

void frame_draw_sunken(const BorderStyle &style, const Rect &r) {
  fill_face(style, r);
  if (style.line.flag == PATTERN_NONE) return;
  const ColorSpec fill[2] = {style.fill, style.fill_background};
  bands(r, frame_fixed(20), frame_dark(fill), frame_light(fill));
}

void frame_draw_etched(const BorderStyle &style, const Rect &r) {
  fill_face(style, r);
  if (style.line.flag == PATTERN_NONE) return;
  const ColorSpec fill[2] = {style.fill, style.fill_background};
  const int32_t s = frame_fixed(20);
  const ShadePair light = frame_light(fill), dark = frame_dark(fill);
  dev_ops->set_pen(light.color, light.background, kEtchPenTwips);
  frame_shape(false, r, 0, 1);
  frame_shape(false, frame_inset(r, s), 0, 1);
  dev_ops->set_pen(dark.color, dark.background, kEtchPenTwips);
  frame_shape(false, Rect{r.top, r.left, r.bottom - s, r.right - s}, 0, 1);
}

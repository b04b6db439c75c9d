// The lengths, metrics and fonts the control types draw with.
#include "objects/control_draw_impl.h"

#include <cstring>

#include "data/messages.h"
#include "foundation/messages.h"
#include "graphics/device.h"
#include "graphics/pict_record.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "objects/control.h"
#include "objects/control_ops.h"

namespace {

constexpr int32_t FALLBACK_DPI = 96;

// Falls back to FALLBACK_DPI for a missing port and also for a zero or negative resolution, so the
// result is always positive and ctl_aspect can divide by it.
int32_t resolution(bool vertical) {
  if (current_port == nullptr) return FALLBACK_DPI;
  int32_t dpi = vertical ? current_port->zoomed_resolution_y : current_port->zoomed_resolution_x;
  return dpi > 0 ? dpi : FALLBACK_DPI;
}

bool can_draw() { return dev_ops != nullptr && dev_ops->rect != nullptr; }

constexpr uint16_t PICTURE_PLACEMENT = 0x0003;

// Swaps the placement bits of the picture's flags with `placement`.
void swap_placement(PictRecord *picture, uint16_t *placement) {
  if (picture == nullptr) return;
  // The old bits go back through the pointer, so a second call with the same variable restores the
  // record. The caller must pass placement bits only, since they are ORed in unmasked.
  const uint16_t kept = picture->flags & PICTURE_PLACEMENT;
  picture->flags = static_cast<uint16_t>((picture->flags & ~PICTURE_PLACEMENT) | *placement);
  *placement = kept;
}

}  // namespace

int32_t ctl_px(int32_t twips) { return twips_to_pixels(resolution(false), twips); }
int32_t ctl_py(int32_t twips) { return twips_to_pixels(resolution(true), twips); }

int32_t ctl_aspect(int32_t pixels) {
  int32_t x = resolution(false), y = resolution(true);
  if (x == y) return pixels;
  // Works in tenths so that adding 5 rounds to the nearest pixel: 10 pixels at x 120 and y 96 give
  // 125 tenths, then 130, then 13. The product is taken in 64 bits so that it cannot overflow
  // before the division.
  return static_cast<int32_t>((static_cast<int64_t>(pixels) * x * 10 / y + 5) / 10);
}

int32_t ctl_metric(int32_t (*slot)()) { return dev_ops != nullptr && slot != nullptr ? slot() : 0; }

int32_t ctl_text_width(const LenString *text) {
  if (text == nullptr || dev_ops == nullptr || dev_ops->text_width == nullptr) return 0;
  return dev_ops->text_width(text);
}

ColorSpec ctl_font_colour(const TextStyle &font) {
  return ColorSpec{font.color[0], font.color[1], font.color[2], font.color[3]};
}

void ctl_select_font(const TextStyle &font) {
  if (dev_ops == nullptr || dev_ops->set_font == nullptr) return;
  FontRequest request{};
  request.text_color = ctl_font_colour(font);
  request.size = font.size;
  request.style = font.style_bits;
  request.name = font.font_name;
  dev_ops->set_font(&request);
}

void ctl_select_text_font(const ControlRecord *control) { ctl_select_font(control->text_font); }

Rect ctl_insets(const ControlRecord *control) {
  Rect insets{};
  if (dev_ops != nullptr && dev_ops->border_insets != nullptr)
    dev_ops->border_insets(&control->frame_style, &insets);
  return insets;
}

bool ctl_colour_port() { return current_port != nullptr && current_port->color_flag != 0; }

bool ctl_label_shown(const ControlRecord *c) {
  return (c->flags & CONTROL_LABEL_SHOWN) != 0 && c->label != nullptr && c->label[0] != 0;
}

bool ctl_title_shown(const ControlRecord *c) {
  return (c->flags & CONTROL_TITLE_SHOWN) != 0 && c->title != nullptr && c->title[0] != 0;
}

int32_t ctl_side_label_width(const ControlRecord *c) {
  if (!ctl_label_shown(c)) return 0;
  // Both widths depend on the font selected in the device, so it is set before measuring. It stays
  // selected afterwards, and a caller that goes on in another font must select that again.
  ctl_select_font(c->title_font);
  return ctl_text_width(c->label) + ctl_text_width(msg_lookup(MSG_LABEL_SEPARATOR));
}

int32_t ctl_title_height(const ControlRecord *c) {
  if (!ctl_title_shown(c)) return 0;
  ctl_select_font(c->title_font);
  // The slot is read before ctl_metric runs, so its own test of dev_ops would come too late here.
  int32_t height = ctl_metric(dev_ops != nullptr ? dev_ops->font_height : nullptr) + 1;
  // Rounds an odd height up to an even one: a font height of 14 gives 15, then 16, while 13 gives
  // 14 and stays.
  return height + (height & 1);
}

void ctl_fill_rect(const int32_t r[4], ColorSpec colour, ColorSpec background) {
  if (!can_draw()) return;
  // Only this slot needs a test, as can_draw has checked dev_ops and rect. Without it the
  // rectangle is still drawn, in whatever fill the device has.
  if (dev_ops->set_fill != nullptr) dev_ops->set_fill(colour, background);
  dev_ops->rect(r[0], r[1], r[2], r[3], 1, 0);
}

void ctl_frame_rect(const int32_t r[4], ColorSpec colour, ColorSpec background, int32_t pen_twips) {
  if (!can_draw()) return;
  if (dev_ops->set_pen != nullptr) dev_ops->set_pen(colour, background, pen_twips);
  dev_ops->rect(r[0], r[1], r[2], r[3], 0, 1);
}

void ctl_invalidate(const int32_t r[4]) {
  if (update_ops != nullptr && update_ops->invalidate != nullptr)
    update_ops->invalidate(r[0], r[1], r[2], r[3]);
}

void ctl_draw_placed_picture(PictRecord *picture, PictRecord *mask, uint16_t placement,
                             const int32_t r[4]) {
  if (picture == nullptr || dev_ops == nullptr || dev_ops->picture == nullptr) return;
  // Each record needs its own variable, because after the swap it holds that record's former bits.
  uint16_t picture_flags = static_cast<uint16_t>(placement & PICTURE_PLACEMENT),
           mask_flags = picture_flags;
  swap_placement(picture, &picture_flags);
  // When one record serves as both picture and mask, the swap above already covers it.
  if (mask != picture) swap_placement(mask, &mask_flags);
  dev_ops->picture(picture, mask, r[0], r[1], r[2], r[3]);
  if (mask != picture) swap_placement(mask, &mask_flags);
  swap_placement(picture, &picture_flags);
}

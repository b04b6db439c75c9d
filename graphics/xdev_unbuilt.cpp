// Operations whose work comes later (styled frames, turned text, glyph
// bitmaps): every table has them, and until then they draw least forms.
#include "graphics/border_style.h"
#include "graphics/xdev_ops.h"

// A styled frame has no border yet: its insets are zero.
int xdev_border_insets(const BorderStyle *, Rect *insets) {
  if (insets != nullptr) *insets = Rect{0, 0, 0, 0};
  return 1;
}

// The frame's fill only, through the current table: controls and text
// boxes leave their background to it. Lines, shadows and bevels come
// with the styled frames.
int xdev_draw_styled_frame(const BorderStyle *style, int32_t top, int32_t left, int32_t bottom,
                           int32_t right) {
  if (style == nullptr || style->fill.flag == PATTERN_NONE || dev_ops == nullptr) return 1;
  if (dev_ops->set_fill != nullptr) dev_ops->set_fill(style->fill, style->fill_background);
  if (dev_ops->rect != nullptr) dev_ops->rect(top, left, bottom, right, 1, 0);
  return 1;
}

// Turned text draws nothing.
int gfx_draw_text_rotated(const TurnedText *) { return 1; }
int gfx_draw_text_vertical(int32_t, int32_t, const LenString *, int) { return 1; }

// No glyph bitmap can be made, so there is none to draw.
int glyph_text_to_bitmap(GlyphBitmap *, const LenString *) { return 0; }
int glyph_draw_bitmap(const GlyphBitmap *, const Point *) { return 1; }

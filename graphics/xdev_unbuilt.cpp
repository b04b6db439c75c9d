// Operations whose work comes later (styled frames, turned text, glyph
// bitmaps): every table has them, and until then they draw nothing.
#include "graphics/xdev_ops.h"

// No styled frame is drawn; its insets are zero.
int xdev_border_insets(const BorderStyle *, Rect *insets) {
  if (insets != nullptr) *insets = Rect{0, 0, 0, 0};
  return 1;
}
int xdev_draw_styled_frame(const BorderStyle *, int32_t, int32_t, int32_t, int32_t) { return 1; }

// Turned text draws nothing.
int gfx_draw_text_rotated(const TurnedText *) { return 1; }
int gfx_draw_text_vertical(int32_t, int32_t, const LenString *, int) { return 1; }

// No glyph bitmap can be made, so there is none to draw.
int glyph_text_to_bitmap(GlyphBitmap *, const LenString *) { return 0; }
int glyph_draw_bitmap(const GlyphBitmap *, const Point *) { return 1; }

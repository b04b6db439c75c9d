// Operations whose work comes later (turned text, glyph bitmaps): every
// table has them, and until then they draw least forms.
#include "graphics/xdev_ops.h"

// Turned text draws nothing.
int gfx_draw_text_rotated(const TurnedText *) { return 1; }
int gfx_draw_text_vertical(int32_t, int32_t, const LenString *, int) { return 1; }

// No glyph bitmap can be made, so there is none to draw.
int glyph_text_to_bitmap(GlyphBitmap *, const LenString *) { return 0; }
int glyph_draw_bitmap(const GlyphBitmap *, const Point *) { return 1; }

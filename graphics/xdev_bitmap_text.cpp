// The screen device's text bitmaps (slots 45 and 46): a text rendered in
// the port's font into a one-bit bitmap through the scratch pixmap, and
// such a bitmap drawn back as a stipple in the port's text colour. Turned
// text is built on them.
#include "foundation/memory.h"
#include "graphics/gfx_state.h"
#include "graphics/glyph_bitmap.h"
#include "graphics/screen_font.h"
#include "graphics/xdev_color.h"
#include "graphics/xdev_draw_impl.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_start.h"
#include "graphics/xdev_state.h"
#include "graphics/xl_draw.h"
#include "graphics/xl_image.h"
#include "graphics/zoom.h"

namespace {

enum { SCRATCH_INK_ONE = 0, SCRATCH_INK_ZERO = 2 };

// The text's box in pixels of the real device: the port's zoom level and
// the graphics mapping would give source or world units.
struct TextBox {
  int32_t width, height, baseline;
};

TextBox measure(const LenString *text) {
  Port *port = current_port;
  const bool zoomed = zoom_depth(port) > 0;
  if (zoomed) set_window_zoom_active(port, 0);
  const int16_t mapping = gfx_mapping_on;
  gfx_mapping_on = 0;
  TextBox box{dev_ops->text_width(text), dev_ops->font_height() + dev_ops->font_leading(),
              dev_ops->font_ascent()};
  gfx_mapping_on = mapping;
  if (zoomed) set_window_zoom_active(port, 1);
  return box;
}

// Draws the text in ones on a cleared part of the scratch pixmap.
void draw_on_scratch(const LenString *text, const TextBox &box) {
  xdev_scratch_gc_mode(SCRATCH_INK_ZERO);
  xl_fill_rectangle(xdev.scratch_pixmap, xdev.scratch_gc, 0, 0, static_cast<unsigned>(box.width),
                    static_cast<unsigned>(box.height));
  xdev_scratch_gc_mode(SCRATCH_INK_ONE);
  if (screen_text.x_font != nullptr) {
    XGCValues v{};
    v.font = screen_text.x_font->fid;
    xl_change_gc(xdev.scratch_gc, GCFont, &v);
  }
  const int32_t pen_h = current_port->pen_h;
  xdev_draw_text_run(xdev.scratch_pixmap, xdev.scratch_gc, box.baseline, 0,
                     reinterpret_cast<const char *>(text + 1), text[0], 1, 0);
  current_port->pen_h = pen_h;
}

// The rows as an X bitmap: whole bytes, the leftmost pixel in the least
// significant bit. Null when memory runs out.
char *x_bitmap_bytes(const GlyphBitmap *bitmap) {
  const size_t per_row = (bitmap->width + 7u) / 8u;
  auto *bytes = static_cast<uint8_t *>(mem_alloc_zero(per_row * bitmap->rows));
  if (bytes == nullptr) return nullptr;
  for (size_t y = 0; y < bitmap->rows; y++) {
    const uint16_t *words = bitmap->bits + y * bitmap->words_per_row;
    uint8_t *out = bytes + y * per_row;
    for (size_t i = 0; i < per_row; i++) {
      const uint16_t word = words[i / 2];
      const uint8_t msb_first = static_cast<uint8_t>(i % 2 == 0 ? word >> 8 : word & 0xff);
      out[i] = xdev.bit_reverse[msb_first];
    }
  }
  return reinterpret_cast<char *>(bytes);
}

}  // namespace

int xdev_text_to_bitmap(GlyphBitmap *bitmap, const LenString *text) {
  if (bitmap == nullptr || text == nullptr || current_port == nullptr) return 0;
  *bitmap = GlyphBitmap{};
  const TextBox box = measure(text);
  if (box.width <= 0 || box.height <= 0) return 0;
  if (!xdev_ensure_scratch_pixmap(box.width, box.height)) return 0;
  draw_on_scratch(text, box);
  XImage *image = xl_get_image(xdev.scratch_pixmap, 0, 0, static_cast<unsigned>(box.width),
                               static_cast<unsigned>(box.height));
  if (image == nullptr) return 0;
  const int made = glyph_bitmap_alloc(bitmap, box.width, box.height);
  for (int32_t y = 0; made && y < box.height; y++)
    for (int32_t x = 0; x < box.width; x++)
      if (XGetPixel(image, x, y) != 0) glyph_bitmap_set(bitmap, x, y);
  xl_destroy_image(image);
  return made;
}

int xdev_draw_bitmap(const GlyphBitmap *bitmap, const Point *top_left) {
  if (bitmap == nullptr || top_left == nullptr || bitmap->bits == nullptr ||
      current_port == nullptr || bitmap->width == 0 || bitmap->rows == 0)
    return 0;
  char *bytes = x_bitmap_bytes(bitmap);
  if (bytes == nullptr) return 0;
  Pixmap stipple = xl_bitmap_from_data(bytes, bitmap->width, bitmap->rows);
  mem_free_and_null(&bytes);
  if (stipple == 0) return 0;
  const WidePoint at = xdev_device_point(top_left->v, top_left->h);
  const int x = xdev_clamp16(at.x), y = xdev_clamp16(at.y);
  xdev_prepare_text_gc(FillStippled, stipple, x, y);
  xl_fill_rectangle(xdev_drawable(), xdev.gc[GC_TEXT], x, y, bitmap->width, bitmap->rows);
  xl_free_pixmap(stipple);
  return 1;
}

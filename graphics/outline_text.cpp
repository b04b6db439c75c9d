/*
 * Draws text in outline fonts by setting its glyphs into a client-side one-bit image, copying that
 * into a stipple pixmap and filling a rectangle through the stipple, so that only set bits receive
 * colour. xdev_draw_text_outline measures the text, runs an optional shadow pass and then the main
 * pass, and moves the port's pen. The stipples, their preferred size and the bitmap context are
 * kept between calls until stipple_scratch_free. The layout and drawing read current_port, which
 * must be set.
 */
#include "graphics/outline_text.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/memory.h"
#include "graphics/afm.h"
#include "graphics/colormap_plan.h"
#include "graphics/glyph_cache.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "graphics/screen_font_impl.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_core.h"
#include "graphics/xl_draw.h"
#include "graphics/xl_font.h"
#include "graphics/xl_image.h"

namespace {

// Blank border around the text in the image, for glyphs that overhang.
constexpr int kMargin = 20;
// X sizes are 16-bit: larger images are not made.
constexpr int kMaxImageSide = 32767;
// The stipple of shadows.
constexpr int kShadowStipple = 4;

// The size is the pixmap's real one, which may exceed what was asked for; all fields are 0 while
// there is no pixmap.
struct ScratchStipple {
  Pixmap pixmap;
  int width, height;
};
ScratchStipple scratch[2];
int scratch_next = 0;
// Zero means the server has not been asked for its preferred stipple size yet.
unsigned best_width = 0, best_height = 0;
GC bitmap_gc = nullptr;

void set_pixel(BitImage *image, int x, int y, bool shadow) {
  if (x < 0 || y < 0 || x >= image->width || y >= image->height) return;
  // A shadow keeps only the pixels whose x + y is odd, which thins it to a checkerboard.
  if (shadow && ((x + y) & 1) == 0) return;
  // The bit's place follows the image's bit order: x = 10 lies in byte 1, at bit 2 when the least
  // significant bit comes first and at bit 5 otherwise.
  int bit = image->msb_first ? 7 - (x & 7) : x & 7;
  image->data[y * image->bytes_per_line + (x >> 3)] |= static_cast<uint8_t>(1u << bit);
}

// The text's layout in pixels at the port's horizontal resolution.
struct OutlineLayout {
  int width, ascent, height;
};

OutlineLayout layout_of(const OutlineFontRecord &r, const unsigned char *text, int length) {
  int32_t units = 0;
  // Widths are added in font units and scaled once, so rounding errors do not build up from glyph
  // to glyph.
  for (int i = 0; i < length; i++) units += r.widths[text[i]];
  int32_t res = current_port->resolution_x;
  return {font_metric_scale(units, res), font_metric_scale(r.ascent, res),
          font_metric_scale(r.line_height, res)};
}

// Sets every glyph of the text into the image.
void set_glyphs(BitImage *image, const OutlineFontRecord &r, const unsigned char *text, int length,
                int ascent, bool shadow) {
  int32_t res = current_port->resolution_x;
  int32_t units_before = 0;
  for (int i = 0; i < length; i++) {
    const GlyphNode *glyph = glyph_cache_get(text[i]);
    if (glyph != nullptr) {
      // Each position is scaled from the running total rather than from rounded advances, which
      // keeps the glyphs in step with the width from layout_of.
      int gx = font_metric_scale(units_before, res) + glyph->x_offset + kMargin;
      // Rows count downwards and the baseline is row kMargin + ascent, so a glyph's top lies
      // y_offset rows above it.
      int gy = kMargin + ascent - glyph->y_offset;
      if (glyph->outline)
        glyph_draw_edges(image, glyph->elements, glyph->count, gx, gy, shadow);
      else
        glyph_fill_spans(image, glyph->elements, glyph->count, gx, gy, shadow);
    }
    // The advance is added even when the cache has no glyph, which leaves a gap of the right
    // width.
    units_before += r.widths[text[i]];
  }
}

// Fills the text's rectangle at (x, y) through the image (from its
// column kMargin). False when the stipple cannot be had.
bool fill_through_image(Drawable drawable, GC gc, XImage *image, int x, int y,
                        const OutlineLayout &l, unsigned long color) {
  Pixmap stipple = 0;
  // The left margin is not copied. What remains is l.width + kMargin, the width of the rectangle
  // filled below.
  int width = image->width - kMargin;
  if (!stipple_scratch_reserve(width, image->height, &stipple)) return false;
  if (bitmap_gc == nullptr) {
    // Set bits of a one-bit image are drawn as 1.
    XGCValues values;
    values.foreground = 1;
    values.background = 0;
    // One context serves all later stipples, because X lets a context be used with any drawable of
    // the same depth and screen.
    bitmap_gc = xl_create_gc(stipple, GCForeground | GCBackground, &values);
    if (bitmap_gc == nullptr) return false;
  }
  xl_put_image(stipple, bitmap_gc, image, kMargin, 0, 0, 0, width, image->height);
  // The stipple lies at the rectangle; the context's origin is put back
  // for the patterns of other drawing.
  int top = y - l.ascent - (kMargin - 1);
  int saved_x = 0, saved_y = 0;
  xl_get_ts_origin(gc, &saved_x, &saved_y);
  // Moving the origin puts the stipple's first pixel on the rectangle's corner. With y = 100 and
  // an ascent of 12, top is 69, and the image's baseline row 32 lands on 101. The pixmap is at
  // least as large as the copied area, so the pattern does not repeat inside it.
  xl_set_ts_origin(gc, x, top);
  text_prepare_gc(gc, color, color, stipple);
  xl_fill_rectangle(drawable, gc, x, top, l.width + kMargin, l.height + 2 * kMargin);
  xl_set_ts_origin(gc, saved_x, saved_y);
  return true;
}

// One pass: the text's glyphs at (x, y), and its underline. False when
// nothing could be drawn.
bool draw_outline_pass(Drawable drawable, GC gc, int x, int y, const OutlineFontRecord &r,
                       const unsigned char *text, int length, const OutlineLayout &l,
                       unsigned long color, unsigned long background, bool shadow) {
  int width = l.width + 2 * kMargin, height = l.height + 2 * kMargin;
  if (width > kMaxImageSide || height > kMaxImageSide) return false;
  XImage *ximage = xl_create_bitmap_image(width, height);
  if (ximage == nullptr) return false;
  // The BitImage only borrows the X image's buffer, so it must not be used after the X image is
  // destroyed below.
  BitImage image{reinterpret_cast<uint8_t *>(ximage->data), width, height, ximage->bytes_per_line,
                 ximage->bitmap_bit_order == MSBFirst};
  set_glyphs(&image, r, text, length, l.ascent, shadow);
  bool drawn = fill_through_image(drawable, gc, ximage, x, y, l, color);
  xl_destroy_image(ximage);
  uint8_t style = current_port->font_style;
  if (drawn && (style & FONT_STYLE_UNDERLINE)) {
    Pixmap stipple = shadow ? pattern_bitmap(kShadowStipple) : 0;
    text_prepare_gc(gc, color, background, stipple);
    text_draw_underline(drawable, gc, x, y + screen_text.underline_position, l.width, color,
                        background, stipple, (style & FONT_STYLE_OUTLINE) != 0);
  }
  return drawn;
}

}  // namespace

void glyph_fill_spans(BitImage *image, const GlyphSegment *spans, int32_t count, int x, int y,
                      bool shadow) {
  for (int32_t i = 0; i < count; i++) {
    int row = y + spans[i].y0;
    // Both ends of a span are drawn, so x0 equal to x1 sets one pixel.
    for (int col = x + spans[i].x0; col <= x + spans[i].x1; col++)
      set_pixel(image, col, row, shadow);
  }
}

void glyph_draw_edges(BitImage *image, const GlyphSegment *edges, int32_t count, int x, int y,
                      bool shadow) {
  for (int32_t i = 0; i < count; i++) {
    const int from[2] = {x + edges[i].x0, y + edges[i].y0};
    const int to[2] = {x + edges[i].x1, y + edges[i].y1};
    // Equal extents count as not steep; either axis would do for an exact diagonal.
    bool steep = std::abs(to[1] - from[1]) > std::abs(to[0] - from[0]);
    image_draw_line_1bit(image, from, to, steep, shadow);
  }
}

// The caller must pass steep to match the longer axis: the other coordinate moves by at most one
// per step, so with the wrong axis the line would miss its end point.
void image_draw_line_1bit(BitImage *image, const int from[2], const int to[2], bool steep,
                          bool shadow) {
  // Bresenham along the longer axis (a = that axis, b = the other).
  int a = steep ? 1 : 0, b = 1 - a;
  int a0 = from[a], a1 = to[a], b0 = from[b], b1 = to[b];
  // The ends are swapped in pairs so that the loop can always count upwards.
  if (a0 > a1) {
    std::swap(a0, a1);
    std::swap(b0, b1);
  }
  int da = a1 - a0, db = std::abs(b1 - b0), step = b0 < b1 ? 1 : -1;
  // Starting at half of da centres the steps. From (0, 0) to (4, 2) the error starts at 2, and the
  // points are (0, 0), (1, 0), (2, 1), (3, 1) and (4, 2).
  int error = da / 2;
  for (int pa = a0, pb = b0; pa <= a1; pa++) {
    int point[2];
    point[a] = pa;
    point[b] = pb;
    set_pixel(image, point[0], point[1], shadow);
    error -= db;
    if (error < 0) {
      pb += step;
      error += da;
    }
  }
}

// The two pixmaps are used in turn, so the one handed out last is left alone by the next call. It
// stays owned by the scratch table and the caller must not free it.
int stipple_scratch_reserve(int width, int height, Pixmap *pixmap) {
  ScratchStipple &s = scratch[scratch_next];
  scratch_next ^= 1;
  if (best_width == 0) {
    if (!xl_query_best_stipple(8, 8, &best_width, &best_height) || best_width == 0 ||
        best_height == 0)
      best_width = best_height = 8;
  }
  // A pixmap too small in either direction is replaced by one sized from this request alone; its
  // old contents are not kept.
  if (s.pixmap == 0 || s.width < width || s.height < height) {
    if (s.pixmap != 0) xl_free_pixmap(s.pixmap);
    // The size goes up to the next multiple of the preferred one, even from an exact multiple:
    // with a preference of 32, both 96 and 100 give 128.
    s.width = static_cast<int>((width / best_width + 1) * best_width);
    s.height = static_cast<int>((height / best_height + 1) * best_height);
    s.pixmap = s.width <= kMaxImageSide && s.height <= kMaxImageSide
                   ? xl_create_pixmap(s.width, s.height, 1)
                   : 0;
    // Clearing the size makes the next request for this slot try again.
    if (s.pixmap == 0) s.width = s.height = 0;
  }
  *pixmap = s.pixmap;
  return s.pixmap != 0;
}

void stipple_scratch_free() {
  for (ScratchStipple &s : scratch) {
    if (s.pixmap != 0) xl_free_pixmap(s.pixmap);
    s = ScratchStipple{};
  }
  if (bitmap_gc != nullptr) xl_free_gc(bitmap_gc);
  bitmap_gc = nullptr;
  // Forgetting the preferred size makes the next reservation ask the server again.
  best_width = best_height = 0;
}

void xdev_draw_text_outline(Drawable drawable, GC gc, int y, int x, const char *text, int length,
                            unsigned long foreground, unsigned long background) {
  Port *port = current_port;
  if (port == nullptr || port->outline_font == nullptr || length <= 0 || text == nullptr) return;
  const OutlineFontRecord &r = *port->outline_font;
  const auto *chars = reinterpret_cast<const unsigned char *>(text);
  OutlineLayout l = layout_of(r, chars, length);
  int shadow = font_metric_scale(screen_text.shadow_offset, port->resolution_x);
  // The shadow goes first so that the text covers it. With an offset of 2 at x = 50, y = 100, the
  // shadow is drawn at (52, 100) and the text at (50, 98). If the shadow fails, the text is not
  // drawn and the pen stays put.
  if (shadow > 0) {
    if (!draw_outline_pass(drawable, gc, x + shadow, y, r, chars, length, l, xdisplay.black_pixel,
                           background, true))
      return;
    y -= shadow;
  }
  // The pen advances by the text's own width, without margins or shadow, and only when the main
  // pass has drawn.
  if (draw_outline_pass(drawable, gc, x, y, r, chars, length, l, foreground, background, false))
    port->pen_h += l.width;
}

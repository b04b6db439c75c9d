/*
 * Makes one-bit bitmaps and reads, turns and draws on them. Pixel reads and writes first pass the
 * bounds test in inside, then find the word and mask with word_of and bit_of, so turning and line
 * drawing need no checks of their own. The test also refuses null bits, the state a failed
 * allocation leaves.
 */
#include "graphics/glyph_bitmap.h"

#include <cstdlib>

#include "foundation/memory.h"

namespace {

constexpr int32_t kMaxSide = 0xffff;

uint16_t *word_of(const GlyphBitmap *b, int32_t x, int32_t y) {
  return b->bits + static_cast<size_t>(y) * b->words_per_row + static_cast<size_t>(x >> 4);
}

uint16_t bit_of(int32_t x) { return static_cast<uint16_t>(0x8000u >> (x & 15)); }

bool inside(const GlyphBitmap *b, int32_t x, int32_t y) {
  return b->bits != nullptr && x >= 0 && y >= 0 && x < b->width && y < b->rows;
}

}  // namespace

int glyph_bitmap_alloc(GlyphBitmap *bitmap, int32_t width, int32_t rows) {
  *bitmap = GlyphBitmap{};
  // The upper bound keeps both sides within the 16-bit fields, so the casts below lose nothing.
  if (width <= 0 || rows <= 0 || width > kMaxSide || rows > kMaxSide) return 0;
  const auto words_per_row = static_cast<uint16_t>((width + 15) >> 4);
  const size_t bytes = size_t{words_per_row} * static_cast<size_t>(rows) * sizeof(uint16_t);
  auto *bits = static_cast<uint16_t *>(mem_alloc_zero(bytes));
  if (bits == nullptr) return 0;
  *bitmap =
      GlyphBitmap{static_cast<uint16_t>(width), static_cast<uint16_t>(rows), words_per_row, bits};
  return 1;
}

void glyph_bitmap_free(GlyphBitmap *bitmap) {
  if (bitmap != nullptr) mem_free_and_null(&bitmap->bits);
}

int glyph_bitmap_turn(const GlyphBitmap *from, GlyphBitmap *to) {
  // The target is cleared before anything is copied, so it must not be the source record, and
  // words it still holds must be freed first.
  if (!glyph_bitmap_alloc(to, from->rows, from->width)) return 0;
  for (int32_t y = 0; y < from->rows; y++)
    for (int32_t x = 0; x < from->width; x++)
      if (glyph_bitmap_pixel(from, x, y)) glyph_bitmap_set(to, y, from->width - 1 - x);
  return 1;
}

bool glyph_bitmap_pixel(const GlyphBitmap *bitmap, int32_t x, int32_t y) {
  return inside(bitmap, x, y) && (*word_of(bitmap, x, y) & bit_of(x)) != 0;
}

void glyph_bitmap_set(GlyphBitmap *bitmap, int32_t x, int32_t y) {
  if (inside(bitmap, x, y)) *word_of(bitmap, x, y) |= bit_of(x);
}

void glyph_bitmap_line(GlyphBitmap *bitmap, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // The differences are 64-bit, since two 32-bit coordinates can lie further apart than 32 bits
  // hold.
  const int64_t dx = std::llabs(int64_t{x1} - x0), dy = std::llabs(int64_t{y1} - y0);
  const bool steep = dy > dx;
  const int64_t major = steep ? dy : dx, minor = steep ? dx : dy;
  const int32_t step_x = x1 < x0 ? -1 : 1, step_y = y1 < y0 ? -1 : 1;
  // The sign of error tells when a step along the shorter extent is due. From (0, 0) to (4, 2) it
  // runs 0, 4, 0, 4, 0 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1), (4, 2).
  int64_t error = 2 * minor - major;
  int32_t x = x0, y = y0;
  for (int64_t i = 0; i <= major; i++) {
    glyph_bitmap_set(bitmap, x, y);
    if (error > 0) {
      // A step along the shorter extent as well.
      if (steep)
        x += step_x;
      else
        y += step_y;
      error += 2 * minor - 2 * major;
    } else {
      error += 2 * minor;
    }
    if (steep)
      y += step_y;
    else
      x += step_x;
  }
}

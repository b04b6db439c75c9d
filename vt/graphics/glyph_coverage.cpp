#include "vt/graphics/glyph_coverage.h"

#include <cmath>

#include "foundation/memory.h"

namespace {

// A zero-filled coverage buffer of width x rows, or null when the size
// passes the limits or memory runs out.
int32_t *coverage_alloc(int64_t width, int64_t rows) {
  if (width > kVtGlyphMaxSide || rows > kVtGlyphMaxSide) return nullptr;
  const int64_t bytes = width * rows * static_cast<int64_t>(sizeof(int32_t));
  if (bytes > kVtGlyphMaxBytes) return nullptr;
  return static_cast<int32_t *>(mem_alloc_zero(static_cast<size_t>(bytes)));
}

// How one shear walks the buffers: `lines` are the rows of a horizontal
// shear (columns of a vertical one), each `along` pixels long; a pixel's
// index is line * line_step + position * along_step.
struct ShearWalk {
  int32_t lines, along;
  int64_t old_line_step, old_along_step;
  int64_t new_line_step, new_along_step;
};

// Each line moves by its shift rounded to whole pixels, so that a
// one-bit text keeps every pixel: splitting a pixel by the shift's
// fraction and setting what reaches one half after three shears loses
// one-pixel strokes, and at a quarter turn every shift is a half.
void shear_lines(const int32_t *from, int32_t *to, const ShearWalk &w, double factor,
                 int32_t offset) {
  for (int32_t line = 0; line < w.lines; line++) {
    const double s = factor * ((w.lines - line) + 0.5);
    const double k = std::floor(s);
    const auto shift = static_cast<int32_t>(k) + (s - k >= 0.5 ? 1 : 0);
    const int32_t *in = from + line * w.old_line_step;
    int32_t *out = to + line * w.new_line_step + (offset + shift) * w.new_along_step;
    // Mostly empty: the fresh buffer is zero already.
    for (int32_t i = 0; i < w.along; i++)
      if (in[i * w.old_along_step] != 0) out[i * w.new_along_step] = in[i * w.old_along_step];
  }
}

// The largest shift of a shear over `lines` lines, or -1 past 32767.
int32_t shear_extra(double factor, int32_t lines) {
  const double e = std::floor(std::fabs(factor) * (lines + 0.5));
  if (!(e >= 0.0 && e <= 32767.0)) return -1;
  return static_cast<int32_t>(e);
}

int shear(VtGlyphBitmap *b, double factor, bool horizontal) {
  if (b->coverage == nullptr) return 0;
  const int32_t width = b->bits.width;
  const int32_t rows = b->bits.rows;
  const int32_t e = shear_extra(factor, horizontal ? rows : width);
  if (e < 0) return 0;
  // One more for a shift rounded up.
  const int32_t grow = factor != 0.0 ? e + 1 : 0;
  const int32_t new_width = horizontal ? width + grow : width;
  const int32_t new_rows = horizontal ? rows : rows + grow;
  int32_t *to = coverage_alloc(new_width, new_rows);
  if (to == nullptr) return 0;
  const ShearWalk walk = horizontal ? ShearWalk{rows, width, width, 1, new_width, 1}
                                    : ShearWalk{width, rows, 1, width, 1, new_width};
  shear_lines(b->coverage, to, walk, factor, factor < 0 ? e + 1 : 0);
  mem_free_and_null(&b->coverage);
  b->coverage = to;
  if (horizontal) {
    if (factor > 0) b->h -= e;
    b->bits.width = static_cast<uint16_t>(new_width);
  } else {
    if (factor > 0) b->v -= e;
    b->bits.rows = static_cast<uint16_t>(new_rows);
  }
  b->bits.words_per_row = static_cast<uint16_t>((b->bits.width + 15) / 16);
  return 1;
}

}  // namespace

VtGlyphBitmap::~VtGlyphBitmap() {
  glyph_bitmap_free(&bits);
  mem_free_and_null(&coverage);
}

int vt_glyph_bits_to_coverage(VtGlyphBitmap *b) {
  if (b->bits.bits == nullptr) return 0;
  int32_t *coverage = coverage_alloc(b->bits.width, b->bits.rows);
  if (coverage == nullptr) return 0;
  const int32_t width = b->bits.width;
  for (int32_t y = 0; y < b->bits.rows; y++) {
    const uint16_t *words = b->bits.bits + size_t(y) * b->bits.words_per_row;
    for (int32_t x = 0; x < width; x++)
      if (words[x >> 4] & (0x8000u >> (x & 15))) coverage[size_t(y) * width + x] = 0x8000;
  }
  mem_free_and_null(&b->coverage);
  b->coverage = coverage;
  glyph_bitmap_free(&b->bits);
  return 1;
}

int vt_glyph_coverage_to_bits(VtGlyphBitmap *b) {
  if (b->bits.bits != nullptr || b->coverage == nullptr) return 1;
  const int32_t width = b->bits.width;
  const int32_t rows = b->bits.rows;
  if (!glyph_bitmap_alloc(&b->bits, width, rows)) {
    b->bits.width = static_cast<uint16_t>(width);
    b->bits.rows = static_cast<uint16_t>(rows);
    return 0;
  }
  for (int32_t y = 0; y < rows; y++) {
    const int32_t *in = b->coverage + size_t(y) * width;
    uint16_t *words = b->bits.bits + size_t(y) * b->bits.words_per_row;
    for (int32_t x = 0; x < width; x++)
      if (in[x] >= b->threshold) words[x >> 4] |= static_cast<uint16_t>(0x8000u >> (x & 15));
  }
  return 1;
}

int vt_glyph_shear_horizontal(VtGlyphBitmap *bitmap, double factor) {
  return shear(bitmap, factor, true);
}

int vt_glyph_shear_vertical(VtGlyphBitmap *bitmap, double factor) {
  return shear(bitmap, factor, false);
}

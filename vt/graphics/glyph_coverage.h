// A text bitmap on its way through a rotation: the host's one-bit bitmap,
// the same pixels as coverage (one int a pixel, 0x8000 full) while the
// shears move them, and the device position of its top left pixel.
// Turning coverage back into bits sets the pixels at or above the
// threshold.
#ifndef VORLA_VT_GRAPHICS_GLYPH_COVERAGE_H
#define VORLA_VT_GRAPHICS_GLYPH_COVERAGE_H

#include <cstdint>

#include "graphics/glyph_bitmap.h"

struct VtGlyphBitmap {
  VtGlyphBitmap() = default;
  VtGlyphBitmap(const VtGlyphBitmap &) = delete;
  VtGlyphBitmap &operator=(const VtGlyphBitmap &) = delete;
  // Frees the bits and the coverage.
  ~VtGlyphBitmap();

  GlyphBitmap bits{};           // width, rows, words per row, bits: the host fills them
  int32_t *coverage = nullptr;  // rows of `bits.width` ints
  int32_t threshold = 0x4000;
  int32_t v = 0;  // device position of the top left pixel
  int32_t h = 0;
};

// Coverage is refused beyond these: the sides are 16-bit and one buffer
// stays within 64 MB.
constexpr int32_t kVtGlyphMaxSide = 65535;
constexpr int64_t kVtGlyphMaxBytes = int64_t{64} << 20;

// Every set pixel becomes 0x8000 of fresh coverage and the bits go.
// 0 without bits or memory (the record unchanged), else 1.
int vt_glyph_bits_to_coverage(VtGlyphBitmap *bitmap);
// Bits again from the coverage, which stays; only when there are no bits
// and there is coverage. 0 without memory, else 1.
int vt_glyph_coverage_to_bits(VtGlyphBitmap *bitmap);
// Shifts each row (horizontal) or column (vertical) by `factor` times its
// distance from the far edge (rounded to whole pixels), widening
// (heightening) the bitmap by the largest shift and one, and moving its
// position by the largest shift for a positive factor. 0, the
// record unchanged, when the shift passes 32767, a side 65535, the buffer
// 64 MB, or memory runs out.
int vt_glyph_shear_horizontal(VtGlyphBitmap *bitmap, double factor);
int vt_glyph_shear_vertical(VtGlyphBitmap *bitmap, double factor);

#endif

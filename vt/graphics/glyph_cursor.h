// Cursors over a block of glyph outlines, which outline text walks: the
// glyph cursor picks a glyph record, the contour cursor a contour of it,
// the point cursor a point of that contour.
//
// A glyph record is a 24-byte header {int record size (header included),
// int, origin x, origin y} followed by contour records until the size is
// used up. A contour record is {int kind (1: straight lines, else curve
// control points), int point count n} and n points of two coordinates.
// A coordinate is fixed point, {fraction in 1/65536, integer part in the
// low 16 bits, signed}: 8 bytes.
#ifndef VORLA_VT_GRAPHICS_GLYPH_CURSOR_H
#define VORLA_VT_GRAPHICS_GLYPH_CURSOR_H

#include <cstdint>

#include "vt/base/geometry.h"

class VtPointCursor {
 public:
  virtual ~VtPointCursor() = default;
  // Point k of the contour (modulo nothing: k below the count), dx added
  // to x; (0, 0) without a contour or past the count.
  VtPoint2f GetPoint(int dx, uint32_t k);
  // The contour's kind; 0 without a contour.
  int GetKind() const;
  uint32_t GetCount() const { return count; }

 private:
  friend class VtContourCursor;
  uint32_t count = 0;
  const uint8_t *contour = nullptr;
  VtPoint2f point;
};

class VtContourCursor {
 public:
  virtual ~VtContourCursor() = default;
  // Points the point cursor at contour k (and gives it the contour's
  // count) unless that is the end of the glyph.
  void SelectContour(uint32_t k);
  // The glyph's origin with dx added to x; (0, 0) without a glyph.
  VtPoint2f GetOrigin(int dx);
  uint32_t GetCount() const { return count; }
  VtPointCursor &Points() { return points; }

 private:
  friend class VtGlyphCursor;
  uint32_t count = 0;
  const uint8_t *glyph = nullptr;
  VtPointCursor points;
  VtPoint2f origin;
};

class VtGlyphCursor {
 public:
  VtGlyphCursor() = default;
  VtGlyphCursor(const VtGlyphCursor &) = delete;
  VtGlyphCursor &operator=(const VtGlyphCursor &) = delete;
  virtual ~VtGlyphCursor() { Clear(); }

  // Takes over a loader's block (from the memory blocks) of `glyphs`
  // records of `bytes` bytes in all.
  void Adopt(uint8_t *glyphBlock, uint32_t glyphs, uint32_t bytes);
  // Skips k glyph records by their sizes and points the contour cursor at
  // the glyph, with the number of contours that fit in it. A k past the
  // glyphs, or a damaged size, selects nothing.
  void SelectGlyph(uint32_t k);
  // Frees the block and zeroes the counters.
  void Clear();
  uint32_t GetCount() const { return count; }
  VtContourCursor &Contours() { return contours; }

 private:
  uint32_t count = 0;
  uint32_t size = 0;  // bytes in the block
  uint32_t selected = 0;
  uint8_t *block = nullptr;
  VtContourCursor contours;
};

#endif

/*
 * Walks a packed block of variable-length outline records in place: SelectGlyph steps to a record
 * and counts the contours that fit in it, SelectContour steps to one of those, and GetPoint
 * decodes a single point. The calls must come in that order, because a lower cursor relies on the
 * bounds checked above it. The contour and point cursors only borrow pointers into the block,
 * which the glyph cursor owns.
 */
#include "vt/graphics/glyph_cursor.h"

#include <cstring>

#include "foundation/memory.h"

namespace {

constexpr uint32_t kGlyphHeader = 24;
constexpr uint32_t kContourHeader = 8;
constexpr uint32_t kPointBytes = 16;

int32_t read_int(const uint8_t *at) {
  int32_t value;
  memcpy(&value, at, sizeof value);
  return value;
}

float read_fixed(const uint8_t *at) {
  // The fraction is unsigned and counts upward from the whole part, also below zero: whole -2 with
  // fraction 0x8000 is -1.5.
  const auto fraction = static_cast<uint32_t>(read_int(at));
  const auto whole = static_cast<int16_t>(read_int(at + 4) & 0xffff);
  return static_cast<float>(whole + fraction / 65536.0);
}

VtPoint2f read_point(const uint8_t *at, int dx) {
  return VtPoint2f(read_fixed(at) + static_cast<float>(dx), read_fixed(at + 8));
}

// The bytes of the contour at `at`, or 0 when it does not fit in `left`.
uint32_t contour_bytes(const uint8_t *at, uint32_t left) {
  if (left < kContourHeader) return 0;
  const auto n = static_cast<uint32_t>(read_int(at + 4));
  // Dividing instead of multiplying avoids overflow, and a negative count reads as a huge one and
  // is refused. With 40 bytes left, (40 - 8) / 16 allows two points.
  if (n > (left - kContourHeader) / kPointBytes) return 0;
  return kContourHeader + n * kPointBytes;
}

}  // namespace

VtPoint2f VtPointCursor::GetPoint(int dx, uint32_t k) {
  if (contour == nullptr || k >= count) return VtPoint2f();
  point = read_point(contour + kContourHeader + k * kPointBytes, dx);
  return point;
}

int VtPointCursor::GetKind() const { return contour != nullptr ? read_int(contour) : 0; }

void VtContourCursor::SelectContour(uint32_t k) {
  points.contour = nullptr;
  points.count = 0;
  if (glyph == nullptr || k >= count) return;
  const auto size = static_cast<uint32_t>(read_int(glyph));
  uint32_t offset = kGlyphHeader;
  // SelectGlyph counted only contours that fit, so for k below count no step here is 0 and size -
  // offset cannot wrap.
  for (uint32_t i = 0; i < k; i++) offset += contour_bytes(glyph + offset, size - offset);
  if (offset >= size) return;
  points.contour = glyph + offset;
  points.count = static_cast<uint32_t>(read_int(glyph + offset + 4));
}

VtPoint2f VtContourCursor::GetOrigin(int dx) {
  if (glyph == nullptr) return VtPoint2f();
  origin = read_point(glyph + 8, dx);
  return origin;
}

void VtGlyphCursor::Adopt(uint8_t *glyphBlock, uint32_t glyphs, uint32_t bytes) {
  Clear();
  block = glyphBlock;
  count = glyphs;
  size = bytes;
}

void VtGlyphCursor::SelectGlyph(uint32_t k) {
  contours.glyph = nullptr;
  contours.count = 0;
  // The old point cursor may still point into the previous glyph.
  contours.points = VtPointCursor();
  selected = k;
  if (block == nullptr || k >= count) return;
  uint32_t offset = 0;
  for (uint32_t i = 0;; i++) {
    if (size - offset < kGlyphHeader) return;
    const auto record = static_cast<uint32_t>(read_int(block + offset));
    // A record of at least 24 bytes keeps the walk moving, and one within the remaining bytes
    // keeps the subtraction above from wrapping.
    if (record < kGlyphHeader || record > size - offset) return;
    if (i == k) break;
    offset += record;
  }
  contours.glyph = block + offset;
  const uint32_t record = static_cast<uint32_t>(read_int(contours.glyph));
  for (uint32_t at = kGlyphHeader; at < record; contours.count++) {
    const uint32_t bytes = contour_bytes(contours.glyph + at, record - at);
    if (bytes == 0) break;
    at += bytes;
  }
}

void VtGlyphCursor::Clear() {
  mem_free_and_null(&block);
  count = 0;
  size = 0;
  selected = 0;
  contours = VtContourCursor();
}

// One-bit text bitmaps: the quarter turn, lines clipped to the bitmap and
// the sizes that cannot be allocated.
#include "graphics/glyph_bitmap.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Reads the bitmap back pixel by pixel within its stated width and rows, so spare bits at the end
// of a row's last word do not count. A set makes the comparison independent of drawing order.
Pixels set_pixels(const GlyphBitmap &b) {
  Pixels out;
  for (int y = 0; y < b.rows; y++)
    for (int x = 0; x < b.width; x++)
      if (glyph_bitmap_pixel(&b, x, y)) out.insert({x, y});
  return out;
}

// A pixel at x, y lands at y, width - 1 - x. In the 17 x 18 case 16, 17 goes to 17, 0, the second
// word of a row.
TEST(GlyphBitmap, AQuarterTurnMovesEachPixelCounterClockwise) {
  struct Case {
    int width, rows;
    Pixels before, after;
  };
  const Case cases[] = {
      // 3 x 2: (0, 0) goes to (0, 2), (2, 1) to (1, 0).
      {3, 2, {{0, 0}}, {{0, 2}}},
      {3, 2, {{2, 1}}, {{1, 0}}},
      {3, 2, {{0, 0}, {2, 1}, {1, 1}}, {{0, 2}, {1, 0}, {1, 1}}},
      // Across the word boundary of both sides.
      {17, 18, {{16, 17}, {0, 16}}, {{17, 0}, {16, 16}}},
  };
  for (const Case &c : cases) {
    GlyphBitmap from{}, to{};
    ASSERT_EQ(glyph_bitmap_alloc(&from, c.width, c.rows), 1);
    for (auto [x, y] : c.before) glyph_bitmap_set(&from, x, y);
    ASSERT_EQ(glyph_bitmap_turn(&from, &to), 1);
    EXPECT_EQ(to.width, c.rows);
    EXPECT_EQ(to.rows, c.width);
    // Rows are padded to whole 16-bit words: 18 pixels need (18 + 15) / 16 = 2 words, 2 pixels
    // need 1.
    EXPECT_EQ(to.words_per_row, (c.rows + 15) / 16);
    EXPECT_EQ(set_pixels(to), c.after) << c.width << "x" << c.rows;
    glyph_bitmap_free(&from);
    glyph_bitmap_free(&to);
  }
}

// A line includes both ends and sets the same pixels drawn either way. Clipping drops outside
// pixels without shifting the rest. From 0, 0 to 4, 1 the height at x = 2 is exactly half, which
// stays in row 0.
TEST(GlyphBitmap, ThePixelsOfALineAreSetOnlyInsideTheBitmap) {
  struct Case {
    int x0, y0, x1, y1;
    Pixels pixels;
  };
  const Case cases[] = {
      {1, 1, 1, 1, {{1, 1}}},
      {0, 2, 4, 2, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {4, 2, 0, 2, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      // A gentle slope steps down once past its middle.
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
      // Steep: one pixel a row.
      {1, 0, 2, 4, {{1, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {3, 3, 0, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      // Partly outside the 5 x 5 bitmap: only the pixels inside.
      {-3, 1, 2, 1, {{0, 1}, {1, 1}, {2, 1}}},
      {3, 3, 8, 8, {{3, 3}, {4, 4}}},
      {-9, -9, -1, -1, {}},
  };
  for (const Case &c : cases) {
    GlyphBitmap b{};
    ASSERT_EQ(glyph_bitmap_alloc(&b, 5, 5), 1);
    glyph_bitmap_line(&b, c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(set_pixels(b), c.pixels) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    glyph_bitmap_free(&b);
  }
}

TEST(GlyphBitmap, SizesOutsideSixteenBitsOrNotPositiveAreRefused) {
  const std::pair<int, int> sizes[] = {{0, 5}, {5, 0}, {-1, 5}, {65536, 1}, {1, 65536}};
  for (auto [w, h] : sizes) {
    // Starts with nonzero sizes so that the checks prove a refused allocation clears them. The
    // bits stay null, so nothing needs freeing.
    GlyphBitmap b{1, 1, 1, nullptr};
    EXPECT_EQ(glyph_bitmap_alloc(&b, w, h), 0) << w << "x" << h;
    EXPECT_EQ(b.bits, nullptr);
    EXPECT_EQ(b.width, 0);
  }
  GlyphBitmap b{};
  ASSERT_EQ(glyph_bitmap_alloc(&b, 65535, 1), 1);
  // The largest width: (65535 + 15) / 16 = 4096, a sum that would wrap in 16 bits.
  EXPECT_EQ(b.words_per_row, 4096);
  glyph_bitmap_set(&b, 65534, 0);
  EXPECT_TRUE(glyph_bitmap_pixel(&b, 65534, 0));
  // 4096 words hold 65536 bits, so index 65535 falls on the one spare bit and must read as unset.
  EXPECT_FALSE(glyph_bitmap_pixel(&b, 65535, 0));
  glyph_bitmap_free(&b);
}

}  // namespace

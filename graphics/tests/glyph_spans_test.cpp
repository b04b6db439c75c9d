// Glyph runs set into a one-bit image: each run from its first to its
// last pixel, both included.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/outline_engine.h"
#include "graphics/outline_text.h"

namespace {

struct Image {
  uint8_t data[4 * 8] = {};
  BitImage image{data, 32, 8, 4, true};
  bool at(int x, int y) const { return (data[y * 4 + x / 8] >> (7 - x % 8)) & 1; }
  std::vector<int> row(int y) const {
    std::vector<int> xs;
    for (int x = 0; x < 32; x++)
      if (at(x, y)) xs.push_back(x);
    return xs;
  }
};

TEST(GlyphSpans, RunsIncludeTheirLastPixel) {
  struct Case {
    GlyphSegment run;
    int x, y;  // where the glyph box lies
    bool shadow;
    int row;
    std::vector<int> pixels;
  };
  const Case cases[] = {
      {{3, 0, 3, 0}, 0, 0, false, 0, {3}},  // one pixel
      {{2, 1, 5, 1}, 10, 2, false, 3, {12, 13, 14, 15}},
      {{2, 1, 5, 1}, 10, 2, true, 3, {12, 14}},    // x + y odd only
      {{30, 0, 40, 0}, 0, 0, false, 0, {30, 31}},  // clipped by the image
      {{0, 0, 2, 0}, 0, 9, false, 0, {}},          // below the image
  };
  for (const Case &c : cases) {
    Image image;
    glyph_fill_spans(&image.image, &c.run, 1, c.x, c.y, c.shadow);
    EXPECT_EQ(image.row(c.row), c.pixels) << c.run.x0 << " " << c.run.x1;
  }
}

}  // namespace

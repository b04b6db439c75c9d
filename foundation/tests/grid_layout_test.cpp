// Layouts of n equal items in an area.
#include "foundation/grid_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(TileLayout, Cases) {
  struct Case {
    int32_t area_w, area_h, item_w, item_h, n;
    int square;
    int32_t columns, rows, gap_v, gap_h;
  };
  const Case cases[] = {
      {1000, 1000, 100, 100, 5, 1, 2, 3, 350, 800},  // square guess too small: more rows
      {150, 1000, 100, 100, 4, 0, 1, 4, 200, 0},     // narrower than two items
      {1000, 150, 100, 100, 4, 0, 4, 1, 0, 200},     // lower than two items
      {1000, 1000, 100, 100, 1, 0, 1, 1, 0, 0},
      {1000, 500, 100, 100, 6, 0, 3, 2, 300, 350},  // the widest smaller gap wins
  };
  for (const Case &c : cases) {
    int32_t columns = 0, rows = 0, gaps[2] = {-1, -1};
    tile_layout(c.area_w, c.area_h, c.item_w, c.item_h, c.n, &columns, &rows, gaps, c.square);
    EXPECT_EQ(columns, c.columns) << c.n;
    EXPECT_EQ(rows, c.rows) << c.n;
    EXPECT_EQ(gaps[0], c.gap_v) << c.n;
    EXPECT_EQ(gaps[1], c.gap_h) << c.n;
  }
}

TEST(GridLayoutItems, Cases) {
  struct Case {
    int32_t area_w, area_h, gap_h, gap_v, n, columns, rows;
  };
  const Case cases[] = {
      {10, 10, 1, 1, 1, 1, 1},      // one item whatever the area
      {1, 1, 5, 5, 3, 3, 1},        // no usable size
      {9002, 6002, 1, 1, 4, 2, 2},  // four items in a wide area
      {9002, 6002, 1, 1, 3, 2, 2},  // three fill a 2 x 2 grid
      {1000, 5000, 0, 0, 3, 1, 3},  // a tall area stacks them
  };
  for (const Case &c : cases) {
    int32_t columns = 0, rows = 0;
    grid_layout_items(c.area_w, c.area_h, c.gap_h, c.gap_v, c.n, &columns, &rows);
    EXPECT_EQ(columns, c.columns) << c.n << " in " << c.area_w << "x" << c.area_h;
    EXPECT_EQ(rows, c.rows) << c.n << " in " << c.area_w << "x" << c.area_h;
  }
}

}  // namespace

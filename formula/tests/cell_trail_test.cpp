// A trail gives back the cells it was given, in order, whatever the steps
// between them; regular steps cost a few bytes in all.
#include "formula/cell_trail.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Cell {
  int sheet, row, column;
  bool operator==(const Cell &) const = default;
};

std::vector<Cell> read_back(const CellTrail &trail) {
  std::vector<Cell> out;
  TrailCursor cursor{};
  while (cell_trail_next(&trail, &cursor))
    out.push_back({cursor.cell.sheet, cursor.cell.row, cursor.cell.column});
  return out;
}

TEST(CellTrailTest, CellsComeBackInOrder) {
  std::vector<Cell> column_down, back_and_forth, sheets;
  for (int r = 0; r < 5000; r++) column_down.push_back({0, r, 3});
  for (int r = 0; r < 300; r++) {
    back_and_forth.push_back({0, r, 9});
    back_and_forth.push_back({0, r, 2});
    back_and_forth.push_back({0, 32767 - r, 255});
  }
  for (int s = 0; s < 4; s++)
    for (int c = 0; c < 40; c++) sheets.push_back({s * 7, 100, c});
  // Every short step and those just past the one-byte ones, each once.
  std::vector<Cell> short_steps = {{1, 100, 100}};
  for (int dr = -3; dr <= 2; dr++) {
    for (int dc = -5; dc <= 4; dc++) {
      const Cell &last = short_steps.back();
      short_steps.push_back({1, last.row + dr, last.column + dc});
    }
  }
  const std::vector<Cell> cases[] = {
      {},     {{0, 0, 0}}, {{2, 32767, 255}, {2, 0, 0}, {0, 0, 0}}, column_down, back_and_forth,
      sheets, short_steps};
  for (const std::vector<Cell> &cells : cases) {
    CellTrail trail{};
    for (const Cell &c : cells) ASSERT_TRUE(cell_trail_add(&trail, c.sheet, c.row, c.column));
    ASSERT_TRUE(cell_trail_close(&trail));
    cell_trail_fit(&trail);
    EXPECT_EQ(trail.cells, static_cast<int32_t>(cells.size()));
    EXPECT_EQ(read_back(trail), cells);
    cell_trail_free(&trail);
  }
}

TEST(CellTrailTest, RegularStepsCostAFewBytes) {
  CellTrail trail{};
  for (int c = 0; c < 4; c++)
    for (int r = 0; r < 25000; r++) ASSERT_TRUE(cell_trail_add(&trail, 0, r, c));
  ASSERT_TRUE(cell_trail_close(&trail));
  EXPECT_LT(trail.used, 40);
  cell_trail_clear(&trail);
  EXPECT_TRUE(read_back(trail).empty());
  cell_trail_free(&trail);
}

// Runs added whole read back as the cells added one by one would, mixed
// with single cells, on a step the trail held already or a new one.
TEST(CellTrailTest, RunsComeBackAsTheirCells) {
  struct Run {
    int sheet, row, column, count, step_rows, step_columns;
  };
  const std::vector<Run> cases[] = {
      {{0, 0, 0, 25000, 1, 0}, {0, 0, 1, 25000, 1, 0}},
      {{0, 5, 3, 10, 0, 1}, {0, 6, 3, 10, 0, 1}, {0, 7, 3, 1, 0, 1}, {0, 8, 3, 2, 0, 1}},
      // The second run goes on with the step the first left.
      {{1, 0, 0, 3, 1, 0}, {1, 3, 0, 4, 1, 0}, {2, 0, 0, 0, 1, 0}, {2, 9, 9, 5, -1, -1}},
      {{3, 100, 7, 2, 0, 1}, {3, 100, 9, 1, 0, 1}, {3, 40, 2, 300, 2, 0}},
  };
  for (const std::vector<Run> &runs : cases) {
    CellTrail trail{};
    std::vector<Cell> cells;
    for (const Run &r : runs) {
      ASSERT_TRUE(cell_trail_add_run(&trail, r.sheet, r.row, r.column, r.count, r.step_rows,
                                     r.step_columns));
      for (int i = 0; i < r.count; i++)
        cells.push_back({r.sheet, r.row + i * r.step_rows, r.column + i * r.step_columns});
    }
    ASSERT_TRUE(cell_trail_close(&trail));
    EXPECT_EQ(trail.cells, static_cast<int32_t>(cells.size()));
    EXPECT_EQ(read_back(trail), cells);
    cell_trail_free(&trail);
  }
}

}  // namespace

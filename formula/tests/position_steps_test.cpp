#include "formula/position_steps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<CellPosition> read_all(StepCursor *cursor) {
  std::vector<CellPosition> read;
  CellPosition at;
  while (position_steps_next(cursor, &at)) read.push_back(at);
  return read;
}

// Every kind of step comes back as it went in: the edges of a one-byte
// step, the first steps outside them, another sheet, the extremes of the
// grid, and a run long enough to fill several blocks.
TEST(PositionSteps, ReadsBackWhatWasAdded) {
  const CellPosition origin{0, 100, 100};
  std::vector<CellPosition> added = {{0, 100, 100},     {0, 92, 96},   {0, 99, 99},  {0, 91, 99},
                                     {0, 91, 95},       {0, 98, 98},   {0, 106, 98}, {0, 106, 102},
                                     {0, 106, 106},     {1, 106, 106}, {1, 0, 0},    {0, 0, 0},
                                     {255, 32767, 255}, {0, -1, -1},   {0, 7, 3}};
  for (int16_t row = 20000; row >= 0; row--) added.push_back({2, row, 7});
  for (int16_t column = 0; column < 256; column++) added.push_back({2, 5000, column});
  PositionSteps steps = position_steps_make(origin);
  for (const CellPosition &p : added) ASSERT_TRUE(position_steps_add(&steps, p));
  EXPECT_EQ(steps.count, added.size());
  StepCursor cursor = position_steps_begin(&steps, origin);
  EXPECT_EQ(read_all(&cursor), added);
  position_steps_free(&steps);
  EXPECT_EQ(steps.first, nullptr);
}

// A search reads its list while it adds to it: a cursor that reached the
// end, even of an empty list, sees what is added after, across blocks.
TEST(PositionSteps, CursorSeesItemsAddedAfterIt) {
  const CellPosition origin{0, 0, 0};
  PositionSteps steps = position_steps_make(origin);
  StepCursor cursor = position_steps_begin(&steps, origin);
  CellPosition at;
  EXPECT_FALSE(position_steps_next(&cursor, &at));
  for (int16_t row = 1; row <= 9000; row++) {
    ASSERT_TRUE(position_steps_add(&steps, {0, row, static_cast<int16_t>(row % 3 ? 0 : 200)}));
    ASSERT_TRUE(position_steps_next(&cursor, &at));
    EXPECT_EQ(at.row, row);
    EXPECT_FALSE(position_steps_next(&cursor, &at));
  }
  position_steps_free(&steps);
}

}  // namespace

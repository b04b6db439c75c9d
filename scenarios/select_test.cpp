// Selecting a range with the mouse and with Shift and the arrow keys:
// Return walks the entries through the selected range.
#include <X11/keysym.h>

#include "scenarios/scenario.h"

namespace {

TEST_F(Scenario, SelectsWithTheMouseAndWithShiftArrows) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  enter_column(sheet, {0, 4}, {"9", "8"});  // E1, E2: what the ranges must show
  // B1:B2 by a drag, then 7, 8, 9 with Return: the third entry wraps to B1.
  const int from[2] = {cell_x(1), cell_y(0)}, to[2] = {cell_x(1), cell_y(1)};
  drag(sheet, from, to);
  type("7\n8\n9\n");
  // C1:C2 by Shift and Down.
  click_cell(sheet, {0, 2});
  key(XK_Down, ShiftMask);
  type("7\n8\n9\n");
  click_cell(sheet, {9, 6});  // G10: no range is highlighted any more
  for (int column : {1, 2}) {
    EXPECT_TRUE(cells_alike(sheet, {0, column}, {0, 4})) << "column " << column << ": row 1";
    EXPECT_TRUE(cells_alike(sheet, {1, column}, {1, 4})) << "column " << column << ": row 2";
  }
  quit_discarding();
  expect_clean_exit();
}

}  // namespace

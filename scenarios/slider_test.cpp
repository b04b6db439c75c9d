// A slider placed on the sheet moves as a user works it: a click on its
// track puts the thumb there and a drag carries it, and the linked cell
// follows both.
#include "scenarios/scenario.h"

namespace {

TEST_F(Scenario, ASliderMovesByClickAndDrag) {
  // The slider over B2..E2 writes A1; A3 shows what A1 shows at the
  // slider's start.
  const Window sheet =
      start_new_document({"PUT 0 INTO A1; PUT 0 INTO A3", "CONTROL SLIDER ON B2..E2",
                          "CONTROL LINK A1 BOTH", "CONTROL DESELECT", "SELECT G9"});
  ASSERT_NE(sheet, None) << child_.err;
  ASSERT_TRUE(cells_alike(sheet, {0, 0}, {2, 0})) << "A1 does not start at 0";
  const XPixels start = cell_picture(sheet, {0, 0});
  int a1[4] = {start.x, start.y, start.width, start.height};
  click(sheet, cell_x(3), cell_y(1));
  EXPECT_TRUE(await_picture(sheet, a1, start.rgb, false))
      << "a click on the track did not move the slider: " << child_.err;
  // To the slider's left end, over B2's left edge.
  const int from[2] = {cell_x(3), cell_y(1)};
  const int to[2] = {kSheet.first_cell_x + kSheet.column_width + 2, cell_y(1)};
  drag(sheet, from, to);
  EXPECT_TRUE(cells_alike(sheet, {0, 0}, {2, 0}))
      << "a drag to the left end did not bring the slider back to 0: " << child_.err;
  quit_discarding();
  expect_clean_exit();
}

}  // namespace

// Edit > Undo of an entry puts the cell pointer back on the cell the entry
// went into: its frame is drawn there and nowhere else, so that what is
// typed next goes where the user sees the pointer.
#include <X11/keysym.h>

#include <algorithm>
#include <functional>

#include "scenarios/scenario.h"

namespace {

// The right edge of a cell of column A, on its grid line, clear of the
// rows above and below: the pointer's frame runs over it.
void right_edge(Cell cell, int region[4]) {
  region[0] = kSheet.first_cell_x + (cell.column + 1) * kSheet.column_width - 2;
  region[1] = kSheet.first_cell_y + cell.row * kSheet.row_height + 3;
  region[2] = 4;
  region[3] = kSheet.row_height - 6;
}

TEST_F(Scenario, UndoOfAnEntryBringsThePointerFrameBack) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  type("11\n22\n");
  int a2[4], a3[4], a4[4], a5[4];
  right_edge({1, 0}, a2);
  right_edge({2, 0}, a3);
  right_edge({3, 0}, a4);
  right_edge({4, 0}, a5);
  // Edges without the frame look alike, once the grid line between the
  // columns is drawn across them: taken before, the reference would be
  // the bare background, which no edge shows again.
  XPixels plain;
  ASSERT_TRUE(await([&] {
    plain = picture(sheet, a5[0], a5[1], a5[2], a5[3]);
    return std::adjacent_find(plain.rgb.begin(), plain.rgb.end(), std::not_equal_to<>()) !=
           plain.rgb.end();
  })) << "the grid is not drawn";
  ASSERT_TRUE(await_picture(sheet, a4, plain.rgb, true)) << "A4 and A5 differ";
  ASSERT_TRUE(await_picture(sheet, a3, plain.rgb, false)) << "no pointer frame on A3";
  key(XK_z, ControlMask);
  ASSERT_TRUE(await([&] {
    return !has_ink(cell_picture(sheet, {1, 0}));
  })) << "the entry into A2 was not undone";
  EXPECT_TRUE(await_picture(sheet, a3, plain.rgb, true)) << "the frame stays on A3 after undo";
  EXPECT_TRUE(await_picture(sheet, a2, plain.rgb, false)) << "no frame on A2, the undone cell";
  quit_discarding();
  expect_clean_exit();
}

}  // namespace

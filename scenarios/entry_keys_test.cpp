// The keys and clicks of entry as a spreadsheet user expects them: Tab and
// Return move on (a Return after Tabs to the row's first column), F2 and a
// double click edit a cell's text at its end, Home and Control+Home move
// the pointer, Shift+click extends the selection, the wheel scrolls three
// rows without selecting.
#include <X11/keysym.h>

#include "scenarios/scenario.h"
#include "testsupport/x_input.h"

namespace {

class EntryKeysScenario : public Scenario {
 protected:
  // The picture of the row heading of the sheet's `row`th shown row.
  XPixels heading(Window sheet, int row) const {
    return picture(sheet, 2, kSheet.first_cell_y + row * kSheet.row_height + 2,
                   kSheet.first_cell_x - 4, kSheet.row_height - 4);
  }
};

// 1 Tab 2 Tab 3 Return 4 Return: A1, B1, C1, then A2, then A3.
TEST_F(EntryKeysScenario, TabAndReturnMoveOn) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  type("1");
  key(XK_Tab);
  type("2");
  key(XK_Tab);
  type("3\n4\n5\n");
  enter_column(sheet, {0, 5}, {"2", "4", "5"});
  EXPECT_TRUE(cells_alike(sheet, {0, 1}, {0, 5})) << "Tab did not move to B1";
  EXPECT_TRUE(cells_alike(sheet, {1, 0}, {1, 5})) << "Return after Tabs did not go to A2";
  EXPECT_TRUE(cells_alike(sheet, {2, 0}, {2, 5})) << "Return did not move down";
  quit_discarding();
  expect_clean_exit();
}

// F2 and a double click keep the cell's text and type after it.
TEST_F(EntryKeysScenario, F2AndDoubleClickEditAtTheEnd) {
  const Window sheet = start_new_document(
      {"PUT \"ab\" INTO A1; PUT \"abc\" INTO A3; PUT \"xy\" INTO B1; PUT \"xyz\" INTO B3"});
  ASSERT_NE(sheet, None) << child_.err;
  click_cell(sheet, {0, 0});
  key(XK_F2);
  type("c\n");
  EXPECT_TRUE(cells_alike(sheet, {0, 0}, {2, 0})) << "F2 did not edit A1 at its end";
  click_cell(sheet, {0, 1}, 2);
  type("z\n");
  EXPECT_TRUE(cells_alike(sheet, {0, 1}, {2, 1})) << "a double click did not edit B1 at its end";
  quit_discarding();
  expect_clean_exit();
}

// Home goes to the row's first cell, Control+Home to A1.
TEST_F(EntryKeysScenario, HomeAndControlHomeMoveThePointer) {
  const Window sheet = start_new_document({"PUT \"h\" INTO E1; PUT \"g\" INTO E2"});
  ASSERT_NE(sheet, None) << child_.err;
  click_cell(sheet, {2, 2});
  key(XK_Home);
  type("h\n");
  click_cell(sheet, {4, 3});
  key(XK_Home, ControlMask);
  type("g\n");
  EXPECT_TRUE(cells_alike(sheet, {2, 0}, {0, 4})) << "Home did not go to A3";
  EXPECT_TRUE(cells_alike(sheet, {0, 0}, {1, 4})) << "Control+Home did not go to A1";
  quit_discarding();
  expect_clean_exit();
}

// A1 clicked, then B2 with Shift: A2 and B1 are selected too, as D5 is
// not.
TEST_F(EntryKeysScenario, ShiftClickExtendsTheSelection) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  click_cell(sheet, {0, 0});
  const XPixels plain = cell_picture(sheet, {4, 3});
  click_cell(sheet, {1, 1}, 1, ShiftMask);
  for (const Cell cell : {Cell{1, 0}, Cell{0, 1}, Cell{1, 1}})
    EXPECT_TRUE(await([&] { return cell_picture(sheet, cell).rgb != plain.rgb; }, kDrawMs))
        << "cell " << cell.row << "," << cell.column << " is not selected";
  quit_discarding();
  expect_clean_exit();
}

// A notch of the wheel down shows row 4 on top and selects nothing: the
// reference box still names A1; a notch up shows row 1 again.
TEST_F(EntryKeysScenario, TheWheelScrollsThreeRows) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  const int *box = kSheet.reference_box;
  // The headings and the box's "A1" are painted after the window shows.
  ASSERT_TRUE(await(
      [&] {
        return has_ink(heading(sheet, 3)) &&
               has_ink(picture(sheet, box[0], box[1], box[2], box[3]));
      },
      kDrawMs))
      << "the headings or the reference box show nothing";
  const XPixels row1 = heading(sheet, 0), row4 = heading(sheet, 3);
  const XPixels a1 = picture(sheet, box[0], box[1], box[2], box[3]);
  xtest_click(display_, sheet, cell_x(2), cell_y(8), 1, 0, 0, Button5);
  EXPECT_TRUE(await([&] { return heading(sheet, 0).rgb == row4.rgb; }, kDrawMs))
      << "row 4 is not on top";
  EXPECT_EQ(picture(sheet, box[0], box[1], box[2], box[3]).rgb, a1.rgb) << "the wheel selected";
  xtest_click(display_, sheet, cell_x(2), cell_y(8), 1, 0, 0, Button4);
  EXPECT_TRUE(await([&] { return heading(sheet, 0).rgb == row1.rgb; }, kDrawMs))
      << "row 1 is not on top again";
  quit_discarding();
  expect_clean_exit();
}

}  // namespace

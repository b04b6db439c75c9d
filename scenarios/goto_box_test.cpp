// The reference box is a go-to box: a click on it asks where to go, and a
// cell or a name typed there with Return takes the cell pointer there (the
// edit line then shows that cell's content); the sheet where the box stood
// is drawn again at once, also when the jump scrolls it.
#include <X11/keysym.h>

#include <string>

#include "scenarios/scenario.h"

namespace {

class GotoBoxScenario : public Scenario {
 protected:
  // Clicks the reference box and answers its question with `where`.
  void go_to(Window sheet, const std::string &where) {
    const int *box = kSheet.reference_box;
    click(sheet, box[0] + box[2] / 2, box[1] + box[3] / 2);
    ASSERT_NE(await_dialog("goto_popup"), None) << "no go-to box: " << child_.err;
    type(where + "\n");
    ASSERT_TRUE(await([&] { return window_named("goto_popup") == None; }));
  }
};

TEST_F(GotoBoxScenario, ACellOrANameTypedThereTakesThePointerThere) {
  const Window sheet =
      start_new_document({"PUT 8 INTO K60; PUT 7 INTO C40", "NAME DEFINE \"C40\" AS \"Total\""});
  ASSERT_NE(sheet, None) << child_.err;
  const int line[4] = {kSheet.edit_line_x - 6, kSheet.edit_line_y - 10, 400, 20};
  const XPixels a1 = picture(sheet, line[0], line[1], line[2], line[3]);
  ASSERT_FALSE(has_ink(a1)) << "A1 is not empty";
  go_to(sheet, "K60");
  const std::vector<uint32_t> k60 = await_other_picture(sheet, line, a1.rgb);
  EXPECT_NE(k60, a1.rgb) << "the pointer did not go to K60: " << child_.err;
  go_to(sheet, "Total");
  EXPECT_NE(await_other_picture(sheet, line, k60), k60)
      << "the pointer did not go to the name Total: " << child_.err;
  quit_discarding();
  expect_clean_exit();
}

// A range typed there is selected whole: its cells show the selection's
// colour, the cells beside it not.
TEST_F(GotoBoxScenario, ARangeTypedThereIsSelected) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  const XPixels inside = cell_picture(sheet, {2, 2});  // C3
  const int c3[4] = {kSheet.first_cell_x + 2 * kSheet.column_width + 2,
                     kSheet.first_cell_y + 2 * kSheet.row_height + 2, kSheet.column_width - 5,
                     kSheet.row_height - 5};
  go_to(sheet, "B2..D4");
  EXPECT_TRUE(await_picture(sheet, c3, inside.rgb, false))
      << "C3, inside B2..D4, is not shown selected: " << child_.err;
  EXPECT_EQ(cell_picture(sheet, {2, 5}).rgb, inside.rgb) << "F3, outside, changed";
  quit_discarding();
  expect_clean_exit();
}

// A jump a few cells away scrolls the sheet by copying what it shows while
// the place the box left is still to be painted: that place is painted
// where the copy took it too, so every grid line is there, no blank block.
TEST_F(GotoBoxScenario, TheSheetUnderTheBoxIsDrawnAfterAJumpThatScrolls) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  go_to(sheet, "C5");
  // A strip across the grid line below each cell of the first 30 rows and
  // 10 columns shows ink.
  const auto grid_drawn = [&] {
    for (int row = 0; row < 30; row++)
      for (int column = 0; column < 10; column++)
        if (!has_ink(picture(sheet, cell_x(column) - 5, cell_y(row) + 3, 10, kSheet.row_height)))
          return false;
    return true;
  };
  EXPECT_TRUE(await(grid_drawn)) << "grid lines are missing where the box stood: " << child_.err;
  quit_discarding();
  expect_clean_exit();
}

}  // namespace

// Controls on a sheet as a user works them: an option of a radio group
// clicked writes its number into the linked cell, and a push button
// pressed runs its script, which fills a cell; the document saved then
// holds the values.
#include "scenarios/scenario.h"

namespace {

// A radio group over A1:B3 linked to E1 (its options side by side along
// the top row, the first one chosen), a push button over A7:B8 whose
// script puts 5 into E7.
const std::vector<std::string> kControls = {
    "CONTROL RADIO \"one\", \"two\", \"three\" ON A1..B3",
    "CONTROL LINK E1 BOTH",
    "CONTROL BUTTONS \"Go\" ON A7..B8",
    "SCRIPT ATTACH \"PUT 5 INTO E7\"",
    "CONTROL DESELECT",
};

TEST_F(Scenario, ARadioOptionAndAButtonWriteTheirCells) {
  ASSERT_TRUE(make_document("controls.vpd", kControls));
  const Window sheet = start({"controls.vpd"}, "controls.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  // E2 and E3 show what E1 and E7 should come to.
  enter_column(sheet, {1, 4}, {"3", "5"});
  // The third option's box, half a column into B1.
  click(sheet, kSheet.first_cell_x + kSheet.column_width * 3 / 2,
        kSheet.first_cell_y + kSheet.row_height - 2);
  EXPECT_TRUE(cells_alike(sheet, {0, 4}, {1, 4})) << "E1 did not follow the option: " << child_.err;
  // The middle of the button.
  click(sheet, kSheet.first_cell_x + kSheet.column_width, cell_y(7) - kSheet.row_height / 2);
  EXPECT_TRUE(cells_alike(sheet, {6, 4}, {2, 4}))
      << "the button's script did not run: " << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "s"));
  EXPECT_FALSE(quit_discarding()) << "the saved document still asks to be saved";
  expect_clean_exit();
  const auto values = saved_values("controls.vpd");
  EXPECT_EQ(field(values, 0, 4), "3");
  EXPECT_EQ(field(values, 6, 4), "5");
}

}  // namespace

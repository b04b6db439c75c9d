// Insert > Control as a user works with it: a range selected with
// the mouse, then a control kind chosen from the menu; the control shows
// over the selected cells.
#include "scenarios/scenario.h"

namespace {

class InsertControlScenario : public Scenario {
 protected:
  // The cells B3 to D5, where the control goes.
  XPixels control_area(Window sheet) const {
    return picture(sheet, kSheet.first_cell_x + kSheet.column_width,
                   kSheet.first_cell_y + 2 * kSheet.row_height, 3 * kSheet.column_width,
                   3 * kSheet.row_height);
  }
};

TEST_F(InsertControlScenario, AButtonIsPlacedOverTheSelectedRange) {
  ASSERT_TRUE(make_document("controls.vpd", {}));
  const Window sheet = start({"controls.vpd"}, "controls.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  const XPixels empty = control_area(sheet);
  const int from[2] = {cell_x(1), cell_y(2)};
  const int to[2] = {cell_x(3), cell_y(4)};
  drag(sheet, from, to);
  ASSERT_TRUE(choose_menu_item(MENU_INSERT, "cb"));  // Control > Button
  EXPECT_TRUE(await([&] { return control_area(sheet).rgb != empty.rgb; }, kDrawMs))
      << "no button: " << child_.err;
  EXPECT_TRUE(quit_discarding()) << "placing the control left no change";
  expect_clean_exit();
}

}  // namespace

// View > Freeze Titles keeps the rows above and the columns left of the
// pointer in view while the rest scrolls; View > Unfreeze Titles lets
// them scroll again, shown from row 1 and column A. With the pointer in A1
// there is nothing to freeze, and a message says so.
#include <X11/keysym.h>

#include <array>

#include "scenarios/scenario.h"

namespace {

class FreezeScenario : public Scenario {
 protected:
  // The header row and column: "Month" over the months, "Rent" left of
  // the amounts.
  Window start_budget() {
    return start_new_document({"PUT \"Month\" INTO A1", "PUT \"Jan\" INTO B1",
                               "PUT \"Rent\" INTO A2", "PUT 320 INTO B2"});
  }
  // Page Down twice: rows far below the headers come into view.
  void page_down() {
    key(XK_Next);
    key(XK_Next);
  }
  // Where cell_picture takes the picture of `cell`.
  static std::array<int, 4> region(Cell cell) {
    return {kSheet.first_cell_x + cell.column * kSheet.column_width + 2,
            kSheet.first_cell_y + cell.row * kSheet.row_height + 2, kSheet.column_width - 5,
            kSheet.row_height - 5};
  }
};

TEST_F(FreezeScenario, TitlesAboveAndLeftOfThePointerStayAndComeBack) {
  const Window sheet = start_budget();
  ASSERT_NE(sheet, None) << child_.err;
  click_cell(sheet, {1, 1});  // B2
  ASSERT_TRUE(await([&] { return has_ink(cell_picture(sheet, {0, 0})); }));
  const XPixels month = cell_picture(sheet, {0, 0});
  const XPixels rent = cell_picture(sheet, {1, 0});
  const XPixels jan = cell_picture(sheet, {0, 1});
  ASSERT_TRUE(choose_menu_item(MENU_VIEW, "l")) << "View > Freeze Titles";
  EXPECT_FALSE(await([&] { return window_named("msg_popup") != None; }, 1000))
      << "freezing from B2 was refused: " << child_.err;
  page_down();
  const std::array<int, 4> a1 = region({0, 0}), a2 = region({1, 0});
  // Row 1 and column A stay; below them the sheet scrolled away from Rent.
  EXPECT_TRUE(await_picture(sheet, a2.data(), rent.rgb, false)) << "the sheet did not scroll";
  EXPECT_EQ(cell_picture(sheet, {0, 0}).rgb, month.rgb) << "A1 left the view: " << child_.err;
  EXPECT_EQ(cell_picture(sheet, {0, 1}).rgb, jan.rgb) << "B1 left the view";

  ASSERT_TRUE(choose_menu_item(MENU_VIEW, "u")) << "View > Unfreeze Titles";
  key(XK_Home, ControlMask);
  EXPECT_TRUE(await_picture(sheet, a2.data(), rent.rgb, true)) << "row 2 did not come back";
  page_down();
  EXPECT_TRUE(await_picture(sheet, a1.data(), month.rgb, false))
      << "row 1 still frozen after Unfreeze";
  quit_discarding();
  expect_clean_exit();
}

TEST_F(FreezeScenario, NothingToFreezeFromA1IsSaid) {
  const Window sheet = start_budget();
  ASSERT_NE(sheet, None) << child_.err;
  ASSERT_TRUE(await([&] { return has_ink(cell_picture(sheet, {0, 0})); }));
  const XPixels month = cell_picture(sheet, {0, 0});
  ASSERT_TRUE(choose_menu_item(MENU_VIEW, "l")) << "View > Freeze Titles";
  ASSERT_NE(await_dialog("msg_popup"), None) << "no word on freezing nothing: " << child_.err;
  key(XK_Return);
  ASSERT_TRUE(await([&] { return window_named("msg_popup") == None; }));
  const std::array<int, 4> a1 = region({0, 0});
  page_down();
  EXPECT_TRUE(await_picture(sheet, a1.data(), month.rgb, false)) << "row 1 was frozen from A1";
  quit_discarding();
  expect_clean_exit();
}

}  // namespace

// Pointing in the window: column A of a document opened from a file is
// reached by a click and by Left, the cell pointer stays in the sheet's
// pane when the view scrolls, the reference box names the sheet whose tab
// was clicked, and Alt+F opens the File menu its underlined F promises.
#include <X11/keysym.h>

#include "scenarios/scenario.h"

namespace {

TEST_F(Scenario, ColumnAOfAFileDocumentIsReached) {
  write_file("texts.csv", "x\ny\n");
  const Window sheet = start({"texts.csv"}, "texts.csv");
  ASSERT_NE(sheet, None) << child_.err;
  enter_column(sheet, {0, 2}, {"5", "6"});  // C1, C2: what A1 and A2 must show
  enter_column(sheet, {0, 0}, {"5"});       // a click on A1
  click_cell(sheet, {1, 1});                // B2, then Left
  key(XK_Left);
  type("6\n");
  EXPECT_TRUE(cells_alike(sheet, {0, 0}, {0, 2})) << "a click on A1 did not reach it";
  EXPECT_TRUE(cells_alike(sheet, {1, 0}, {1, 2})) << "Left from B2 did not reach A2";
  quit_discarding();
  expect_clean_exit();
}

TEST_F(Scenario, CellPointerStaysInTheSheetPane) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  click_cell(sheet, {0, 1});
  // The edit bar and the tabs right of the reference box: the same after
  // the view scrolled (the edit line shows the empty cells alike).
  const int bar[4] = {kSheet.reference_box[0] + kSheet.reference_box[2] + 4, 0, 800,
                      kSheet.first_cell_y - kSheet.row_height - 2};
  const XPixels heading = picture(sheet, 2, cell_y(0) - 7, kSheet.first_cell_x - 4, 14);
  // Drawn whole: two looks in a row agree.
  const std::vector<uint32_t> before = await_other_picture(sheet, bar, {});
  ASSERT_FALSE(before.empty()) << "the edit bar is not drawn";
  key(XK_Page_Down);
  ASSERT_TRUE(await([&] {
    return picture(sheet, 2, cell_y(0) - 7, kSheet.first_cell_x - 4, 14).rgb != heading.rgb;
  })) << "Page Down did not scroll";
  EXPECT_TRUE(await_picture(sheet, bar, before, true))
      << "the cell pointer is drawn over the edit bar";
  quit_discarding();
  expect_clean_exit();
}

// On the sheet whose tab was clicked the box shows the current cell as
// on the first sheet, in the same place: a reference box names a sheet
// only when it is not the current one, and the switch lays the bars out
// as the opening did.
TEST_F(Scenario, ReferenceBoxNamesTheClickedSheet) {
  const Window sheet = start({"-execute", "OPEN NEW WORKSHEET \"Book1\" SHEETS 2"}, "Book1");
  ASSERT_NE(sheet, None) << child_.err;
  const int *box = kSheet.reference_box;
  const int tabs[4] = {kSheet.first_cell_x, kSheet.tab_y - 10, 300, 20};
  XPixels first, tabs_before;
  ASSERT_TRUE(await([&] {
    first = picture(sheet, box[0], box[1], box[2], box[3]);
    return has_ink(first);
  })) << "the reference box shows nothing";
  tabs_before = picture(sheet, tabs[0], tabs[1], tabs[2], tabs[3]);
  click(sheet, kSheet.second_tab_x, kSheet.tab_y);
  ASSERT_TRUE(await_picture(sheet, tabs, tabs_before.rgb, false)) << "Sheet2 did not come up";
  EXPECT_TRUE(await_picture(sheet, box, first.rgb, true))
      << "the reference box names another sheet or moved";
  quit_discarding();
  expect_clean_exit();
}

// The menu a mnemonic opened is worked by the keys: Escape gives the
// keyboard back to the document, arrows and Return choose an item.
TEST_F(Scenario, AltFOpensTheFileMenu) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  note_menus();
  key(XK_f, Mod1Mask);
  ASSERT_NE(await_menu(), None) << "no menu came up";
  key(XK_Escape);
  EXPECT_TRUE(await([&] { return has_focus(sheet); }))
      << "Escape did not give the keyboard back to the document";
  type("7\n");  // into A1
  enter_column(sheet, {2, 0}, {"7"});
  EXPECT_TRUE(cells_alike(sheet, {0, 0}, {2, 0})) << "typing after Escape did not reach A1";
  note_menus();
  key(XK_f, Mod1Mask);
  const Window menu = await_menu();
  ASSERT_NE(menu, None) << "no menu came up the second time";
  // Each key only once the menu shows it has the keyboard: a key typed
  // before goes to the document.
  int first = -1;
  ASSERT_TRUE(await([&] { return (first = armed_item_top(menu)) >= 0; }));
  key(XK_Down);
  ASSERT_TRUE(await([&] { return armed_item_top(menu) > first; }));
  key(XK_Return);  // Open..., the item after the first
  ASSERT_NE(await_dialog("sb_popup"), None) << "Return did not run Open...";
  key(XK_Escape);
  ASSERT_TRUE(await([&] { return window_named("sb_popup") == None; }));
  EXPECT_TRUE(quit_discarding());
  expect_clean_exit();
}

}  // namespace

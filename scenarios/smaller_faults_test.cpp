// Smaller things a user meets: a range written with a colon is refused
// with a message instead of becoming an error value, Format > Number >
// Money shows $1,340.50, and View > Add Blank Sheet adds a sheet.
#include <X11/keysym.h>

#include "scenarios/scenario.h"

namespace {

// =SUM(B2:B4) asks to be written B2..B4: a message comes, and the cell
// stays empty once the entry is given up.
TEST_F(Scenario, ARangeWithAColonIsRefusedWithAMessage) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  type("=SUM(B2:B4)\n");
  const Window box = await_window("Vorla Professional", "msg_popup");
  ASSERT_NE(box, None) << "no message for B2:B4";
  key(XK_Return);
  ASSERT_TRUE(await([&] { return window_named("msg_popup") == None; }));
  key(XK_Escape);
  EXPECT_FALSE(await(
      [&] {
        return has_ink(cell_picture(sheet, {0, 0}));
      },
      1000))
      << "A1 took the refused formula";
  quit_discarding();
  expect_clean_exit();
}

// A1 formatted through the menu shows as A3, formatted by a script.
TEST_F(Scenario, MoneyFormatFromTheMenu) {
  const Window sheet = start_new_document({"PUT 1340.5 INTO A1; PUT 1340.5 INTO A3", "SELECT A3",
                                           "ATTRIBUTE FORMAT PICTURE \"$#,##0.00\"", "SELECT A1"});
  ASSERT_NE(sheet, None) << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_FORMAT, "ny")) << "Format > Number > Money";
  EXPECT_TRUE(cells_alike(sheet, {0, 0}, {2, 0})) << "A1 does not show $1,340.50";
  quit_discarding();
  expect_clean_exit();
}

TEST_F(Scenario, ANewSheetFromTheMenu) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  const int tab[4] = {kSheet.first_cell_x, kSheet.tab_y - 10, 300, 20};
  XPixels before;
  ASSERT_TRUE(await([&] {
    before = picture(sheet, tab[0], tab[1], tab[2], tab[3]);
    return has_ink(before);
  })) << "no sheet tabs";
  ASSERT_TRUE(choose_menu_item(MENU_VIEW, "b")) << "View > Add Blank Sheet";
  EXPECT_TRUE(await_picture(sheet, tab, before.rgb, false))
      << "no second sheet's tab: " << child_.err;
  quit_discarding();
  expect_clean_exit();
}

}  // namespace

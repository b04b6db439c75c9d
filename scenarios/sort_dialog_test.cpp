// Data > Sort > Sort... asks for the range and its keys in one dialog:
// the range comes from the selection, the key is typed, and the rows are
// sorted by it at the first try.
#include <X11/keysym.h>

#include "scenarios/scenario.h"
#include "shell/form_dialog.h"

namespace {

constexpr int KEY_ROW = 1;

TEST_F(Scenario, SortAsksForItsRangeAndKeyInOneDialog) {
  ASSERT_TRUE(make_document(
      "fruit.vpd", {"PUT \"pear\" INTO A1", "PUT \"apple\" INTO A2", "PUT \"fig\" INTO A3",
                    "PUT \"kiwi\" INTO A4", "PUT 3 INTO B1", "PUT 1 INTO B2", "PUT 4 INTO B3",
                    "PUT 2 INTO B4", "PUT \"after\" INTO A6"}));
  const Window sheet = start({"fruit.vpd"}, "fruit.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  const int from[2] = {cell_x(0), cell_y(0)}, to[2] = {cell_x(1), cell_y(3)};
  drag(sheet, from, to);
  ASSERT_TRUE(choose_menu_item(MENU_DATA, "ss")) << "Data > Sort > Sort...";
  const Window dialog = await_dialog("sort_popup");
  ASSERT_NE(dialog, None) << "no sort dialog: " << child_.err;
  // The range is the selection's; the key becomes column B.
  click(dialog, kFormLayout.field_x + 40,
        kFormLayout.first_row_y + KEY_ROW * kFormLayout.row_step + kFormLayout.row_height / 2);
  key(XK_Home);
  key(XK_End, ShiftMask);
  type("B1\n");
  ASSERT_TRUE(await([&] { return window_named("sort_popup") == None; }));
  EXPECT_EQ(window_named("msg_popup"), None) << "the sort was refused: " << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "s"));
  quit_discarding();
  expect_clean_exit();

  const auto values = saved_values("fruit.vpd");
  const char *expected[] = {"apple", "kiwi", "pear", "fig"};
  for (int row = 0; row < 4; row++) EXPECT_EQ(field(values, row, 0), expected[row]) << row;
  EXPECT_EQ(field(values, 0, 1), "1");
  EXPECT_EQ(field(values, 3, 1), "4");
  EXPECT_EQ(field(values, 5, 0), "after") << "a row outside the range moved";
}

}  // namespace

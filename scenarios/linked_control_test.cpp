// A check box tied to a cell as a user works with it: clicking the box
// writes the cell, and the formulas that depend on it are recalculated;
// in a document opened from its file as well, where editing the cell
// redraws the box. A control placed from the menus is tied to its cell
// from the menus as well.
#include <X11/keysym.h>

#include "scenarios/scenario.h"
#include "shell/form_dialog.h"

namespace {

class LinkedControlScenario : public Scenario {
 protected:
  // The check box's square, at the left of A1 to B2 halfway down (clear of
  // the handles the control shows once clicked).
  const int box_[4] = {kSheet.first_cell_x + 6, kSheet.first_cell_y + kSheet.row_height - 6, 12,
                       12};
  XPixels box_area(Window sheet) const {
    return picture(sheet, box_[0], box_[1], box_[2], box_[3]);
  }
};

TEST_F(LinkedControlScenario, ClickingALinkedCheckBoxRecalculatesItsDependents) {
  // D1 depends on the linked cell C1; E1 shows what D1 should come to.
  const Window sheet = start_new_document({"PUT \"=C1*10\" INTO D1", "PUT 10 INTO E1",
                                           "CONTROL CHECKBOXES \"on\" ON A1..B2",
                                           "CONTROL LINK C1 BOTH", "CONTROL DESELECT"});
  ASSERT_NE(sheet, None) << child_.err;
  const XPixels off = box_area(sheet);
  click(sheet, kSheet.first_cell_x + kSheet.column_width / 4,
        kSheet.first_cell_y + kSheet.row_height);
  EXPECT_TRUE(await([&] { return box_area(sheet).rgb != off.rgb; }, kDrawMs))
      << "the box was not checked: " << child_.err;
  EXPECT_TRUE(cells_alike(sheet, {0, 3}, {0, 4})) << "D1 was not recalculated: " << child_.err;
  EXPECT_TRUE(quit_discarding()) << "the click changed nothing";
  expect_clean_exit();
}

TEST_F(LinkedControlScenario, ALinkedCheckBoxOpenedFromItsFileWorksBothWays) {
  ASSERT_TRUE(make_document("linked.vpd", {"PUT \"=C1*10\" INTO D1", "PUT 10 INTO E1",
                                           "CONTROL CHECKBOXES \"on\" ON A1..B2",
                                           "CONTROL LINK C1 BOTH", "CONTROL DESELECT"}));
  const Window sheet = start({"linked.vpd"}, "linked.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  const XPixels opened = box_area(sheet);
  click(sheet, kSheet.first_cell_x + kSheet.column_width / 4,
        kSheet.first_cell_y + kSheet.row_height);
  // Checked, once drawn whole.
  const std::vector<uint32_t> checked = await_other_picture(sheet, box_, opened.rgb);
  EXPECT_NE(checked, opened.rgb) << "the box was not checked: " << child_.err;
  EXPECT_TRUE(cells_alike(sheet, {0, 3}, {0, 4})) << "D1 was not recalculated: " << child_.err;
  // The cell drives the box: 0 typed into C1 clears it (D1 shows 0 like
  // C1 once the entry is done), 1 checks it again.
  click_cell(sheet, {0, 2});
  type("0\n");
  ASSERT_TRUE(cells_alike(sheet, {0, 3}, {0, 2})) << "D1 did not follow C1: " << child_.err;
  const std::vector<uint32_t> off = await_other_picture(sheet, box_, checked);
  click_cell(sheet, {0, 2});
  type("1\n");
  EXPECT_TRUE(await([&] { return box_area(sheet).rgb != off; }, kDrawMs))
      << "the box did not follow its cell: " << child_.err;
  click_cell(sheet, {0, 2});
  type("0\n");
  EXPECT_TRUE(await([&] { return box_area(sheet).rgb == off; }, kDrawMs))
      << "the box did not follow its cell: " << child_.err;
  EXPECT_TRUE(quit_discarding()) << "the edits changed nothing";
  expect_clean_exit();
}

TEST_F(LinkedControlScenario, InsertLinkControlToCellTiesTheSelectedControl) {
  // The new box stays selected; D1 depends on C1, E1 shows what D1 should
  // come to once the box is checked.
  const Window sheet = start_new_document(
      {"PUT \"=C1*10\" INTO D1", "PUT 10 INTO E1", "CONTROL CHECKBOXES \"on\" ON A1..B2"});
  ASSERT_NE(sheet, None) << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_INSERT, "l")) << "Insert > Link Control to Cell";
  const Window dialog = await_dialog("link_popup");
  ASSERT_NE(dialog, None) << "no link dialog: " << child_.err;
  click(dialog, kFormLayout.field_x + 40, kFormLayout.first_row_y + kFormLayout.row_height / 2);
  key(XK_Home);
  key(XK_End, ShiftMask);
  type("C1\n");  // both ways, the first choice
  ASSERT_TRUE(await([&] { return window_named("link_popup") == None; }));
  EXPECT_EQ(window_named("msg_popup"), None) << "the link was refused: " << child_.err;
  click_cell(sheet, {8, 6});  // the box is no longer selected
  const XPixels off = box_area(sheet);
  click(sheet, kSheet.first_cell_x + kSheet.column_width / 4,
        kSheet.first_cell_y + kSheet.row_height);
  EXPECT_TRUE(await([&] { return box_area(sheet).rgb != off.rgb; }, kDrawMs))
      << "the box was not checked: " << child_.err;
  EXPECT_TRUE(cells_alike(sheet, {0, 3}, {0, 4})) << "C1 does not follow the box: " << child_.err;
  EXPECT_TRUE(quit_discarding());
  expect_clean_exit();
}

}  // namespace

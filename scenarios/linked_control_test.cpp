// A check box tied to a cell as a user works with it: clicking the box
// writes the cell, and the formulas that depend on it are recalculated.
#include "scenarios/scenario.h"

namespace {

class LinkedControlScenario : public Scenario {
 protected:
  // The check box's square, at the left of A1 to B2 halfway down (clear of
  // the handles the control shows once clicked).
  XPixels box_area(Window sheet) const {
    return picture(sheet, kSheet.first_cell_x + 6, kSheet.first_cell_y + kSheet.row_height - 6, 12,
                   12);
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

}  // namespace

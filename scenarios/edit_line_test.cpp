// The edit line keeps showing the current cell's text through commands
// that leave the cell alone: Recalculate Now and Save.
#include "scenarios/scenario.h"

namespace {

struct EditLineCase {
  const char *name;
  MenuTitle menu;
  const char *mnemonics;
};

class EditLineScenario : public Scenario, public ::testing::WithParamInterface<EditLineCase> {};

TEST_P(EditLineScenario, EditLineStillShowsTheCell) {
  ASSERT_TRUE(make_document("kept.vpd", {"PUT \"hello world\" INTO A1"}));
  const Window sheet = start({path("kept.vpd")}, "kept.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  const int line[4] = {kSheet.edit_line_x - 6, kSheet.edit_line_y - 10, 400, 20};
  // A change elsewhere, so that Save has something to write.
  click_cell(sheet, {0, 1});
  type("1\n");
  // Entered, shown in its cell, and the pointer moved on to an empty cell:
  // the typed "1" has left the edit line before A1's text is waited for.
  ASSERT_TRUE(await([&] { return has_ink(cell_picture(sheet, {0, 1})); })) << "nothing entered";
  ASSERT_TRUE(await([&] { return !has_ink(picture(sheet, line[0], line[1], line[2], line[3])); }))
      << "the entry did not end";
  click_cell(sheet, {0, 0});
  // The cell's text, once drawn whole: two pictures alike in a row.
  XPixels shown;
  ASSERT_TRUE(await([&] {
    const XPixels seen = picture(sheet, line[0], line[1], line[2], line[3]);
    const bool settled = has_ink(seen) && seen.rgb == shown.rgb;
    shown = seen;
    return settled;
  })) << "the edit line shows nothing";
  ASSERT_TRUE(choose_menu_item(GetParam().menu, GetParam().mnemonics)) << GetParam().name;
  ASSERT_TRUE(await([&] { return has_focus(sheet); })) << "the document lost the keyboard";
  // The closed menu left a hole over the edit bar, blank until the window
  // repaints it (later on a busy machine): the edit line must come back
  // whole, not stay blank.
  EXPECT_TRUE(await_picture(sheet, line, shown.rgb, true))
      << "the edit line lost the cell after " << GetParam().name;
  quit_discarding();
  expect_clean_exit();
}

INSTANTIATE_TEST_SUITE_P(Commands, EditLineScenario,
                         ::testing::Values(EditLineCase{"RecalculateNow", MENU_DATA, "r"},
                                           EditLineCase{"Save", MENU_FILE, "s"}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace

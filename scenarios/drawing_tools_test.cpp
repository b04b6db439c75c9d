// Drawing as a user does it: a tool chosen from the Tools menu, a drag
// over the cells makes its object, File > Save keeps it, and the document
// opened again shows it.
#include "scenarios/scenario.h"

namespace {

class DrawingToolsScenario : public Scenario {
 protected:
  // A native document, empty, written by the program in batch.
  void write_native(const std::string &name) const {
    const ProgramChild run = program_run({"-batch", "-execute", "OPEN NEW WORKSHEET \"made\"",
                                          "-execute", "SAVE AS \"" + path(name) + "\""},
                                         program_env(), dir_);
    EXPECT_EQ(run.status, 0) << run.err;
  }
  // The cells B3 to D8, where the oval is drawn.
  XPixels shapes_area(Window sheet) const {
    return picture(sheet, kSheet.first_cell_x + kSheet.column_width,
                   kSheet.first_cell_y + 2 * kSheet.row_height, 3 * kSheet.column_width,
                   6 * kSheet.row_height);
  }
};

TEST_F(DrawingToolsScenario, AnOvalDrawnWithTheToolIsSavedAndShownAgain) {
  write_native("shapes.vpd");
  const Window sheet = start({"shapes.vpd"}, "shapes.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  const XPixels empty = shapes_area(sheet);
  ASSERT_TRUE(choose_menu_item(MENU_TOOLS, "a"));  // Oval
  const int from[2] = {cell_x(1), cell_y(2)};
  const int to[2] = {cell_x(3), cell_y(7)};
  drag(sheet, from, to);
  EXPECT_TRUE(await([&] { return shapes_area(sheet).rgb != empty.rgb; }, kDrawMs))
      << "no oval: " << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "s"));
  EXPECT_FALSE(quit_discarding()) << "the save left changes";
  expect_clean_exit();

  const Window again = start({"shapes.vpd"}, "shapes.vpd");
  ASSERT_NE(again, None) << child_.err;
  EXPECT_TRUE(await([&] { return shapes_area(again).rgb != empty.rgb; }, kDrawMs))
      << "the oval was not kept";
  EXPECT_FALSE(quit_discarding()) << "opening alone changed the document";
  expect_clean_exit();
}

}  // namespace

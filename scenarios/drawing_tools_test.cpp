// Drawing as a user does it: a tool chosen from the Tools menu, a drag
// over the cells makes its object, File > Save keeps it, and the document
// opened again shows it; the selection tool reshapes it and double-clicks
// it.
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

// Reshaping as a user does it: the arrow's band selects the oval, its
// bottom-right handle drags it larger and a press on its outline moves it.
TEST_F(DrawingToolsScenario, TheSelectionToolResizesAndMovesAnOval) {
  write_native("reshape.vpd");
  const Window sheet = start({"reshape.vpd"}, "reshape.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  auto area = [&](int column, int row, int columns, int rows) {
    return picture(sheet, kSheet.first_cell_x + column * kSheet.column_width,
                   kSheet.first_cell_y + row * kSheet.row_height, columns * kSheet.column_width,
                   rows * kSheet.row_height);
  };
  const XPixels grown_empty = area(4, 8, 2, 3);
  const XPixels moved_empty = area(7, 3, 3, 4);
  ASSERT_TRUE(choose_menu_item(MENU_TOOLS, "a"));  // Oval
  const int from[2] = {cell_x(1), cell_y(2)};
  const int to[2] = {cell_x(3), cell_y(7)};
  drag(sheet, from, to);
  ASSERT_TRUE(choose_menu_item(MENU_TOOLS, "s"));  // Select Objects
  const int band_from[2] = {cell_x(0), cell_y(1)};
  const int band_to[2] = {cell_x(5), cell_y(9)};
  drag(sheet, band_from, band_to);
  // The bottom-right handle sits on the oval's frame corner.
  const int grown[2] = {cell_x(5), cell_y(10)};
  drag(sheet, to, grown);
  EXPECT_TRUE(await([&] { return area(4, 8, 2, 3).rgb != grown_empty.rgb; }, kDrawMs))
      << "the oval did not grow: " << child_.err;
  // A point of the outline up and left of the centre, 45 degrees round.
  const double cx = (from[0] + grown[0]) / 2.0, cy = (from[1] + grown[1]) / 2.0;
  const double rx = (grown[0] - from[0]) / 2.0, ry = (grown[1] - from[1]) / 2.0;
  const int on_outline[2] = {static_cast<int>(cx - rx * 0.7071),
                             static_cast<int>(cy - ry * 0.7071)};
  const int moved_to[2] = {on_outline[0] + 6 * kSheet.column_width, on_outline[1]};
  drag(sheet, on_outline, moved_to);
  EXPECT_TRUE(await([&] { return area(7, 3, 3, 4).rgb != moved_empty.rgb; }, kDrawMs))
      << "the oval did not move: " << child_.err;
  EXPECT_TRUE(quit_discarding());
  expect_clean_exit();
}

// A double click with the selection tool on the oval runs its action,
// which has no dialog to open yet: the oval stays as it was and the
// program goes on.
TEST_F(DrawingToolsScenario, ADoubleClickOnTheOvalLeavesItAsItIs) {
  write_native("double.vpd");
  const Window sheet = start({"double.vpd"}, "double.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  const XPixels empty = shapes_area(sheet);
  ASSERT_TRUE(choose_menu_item(MENU_TOOLS, "a"));  // Oval
  const int from[2] = {cell_x(1), cell_y(2)};
  const int to[2] = {cell_x(3), cell_y(7)};
  drag(sheet, from, to);
  ASSERT_TRUE(await([&] { return shapes_area(sheet).rgb != empty.rgb; }, kDrawMs)) << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_TOOLS, "s"));  // Select Objects
  // The leftmost point of the outline, half way down.
  const int left[2] = {from[0], (from[1] + to[1]) / 2};
  click(sheet, left[0], left[1]);
  // The handles on the frame's corners come last in the oval's repaint:
  // the picture of the selected oval is whole once both show.
  const auto handle_at = [&](const int corner[2]) {
    return has_ink(picture(sheet, corner[0] - 3, corner[1] - 3, 7, 7));
  };
  ASSERT_TRUE(await([&] { return handle_at(from) && handle_at(to); }, kDrawMs));
  const XPixels selected = shapes_area(sheet);
  click(sheet, left[0], left[1], 2);
  EXPECT_TRUE(await([&] { return shapes_area(sheet).rgb == selected.rgb; }, kDrawMs))
      << "the double click changed the oval: " << child_.err;
  EXPECT_TRUE(running()) << child_.err;
  EXPECT_TRUE(quit_discarding());
  expect_clean_exit();
}

}  // namespace

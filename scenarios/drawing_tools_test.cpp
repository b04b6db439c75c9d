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
  const int shapes_[4] = {kSheet.first_cell_x + kSheet.column_width,
                          kSheet.first_cell_y + 2 * kSheet.row_height, 3 * kSheet.column_width,
                          6 * kSheet.row_height};
  XPixels shapes_area(Window sheet) const {
    return picture(sheet, shapes_[0], shapes_[1], shapes_[2], shapes_[3]);
  }
  // Those cells empty, once their grid is drawn whole.
  std::vector<uint32_t> empty_shapes_area(Window sheet) {
    return await_other_picture(sheet, shapes_, {});
  }
};

TEST_F(DrawingToolsScenario, AnOvalDrawnWithTheToolIsSavedAndShownAgain) {
  write_native("shapes.vpd");
  const Window sheet = start({"shapes.vpd"}, "shapes.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  const std::vector<uint32_t> empty = empty_shapes_area(sheet);
  ASSERT_TRUE(choose_menu_item(MENU_TOOLS, "a"));  // Oval
  const int from[2] = {cell_x(1), cell_y(2)};
  const int to[2] = {cell_x(3), cell_y(7)};
  drag(sheet, from, to);
  EXPECT_TRUE(await([&] { return shapes_area(sheet).rgb != empty; }, kDrawMs))
      << "no oval: " << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "s"));
  EXPECT_FALSE(quit_discarding()) << "the save left changes";
  expect_clean_exit();

  const Window again = start({"shapes.vpd"}, "shapes.vpd");
  ASSERT_NE(again, None) << child_.err;
  EXPECT_TRUE(await([&] { return shapes_area(again).rgb != empty; }, kDrawMs))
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
  // E9:F11, where the grown oval reaches, and H4:J7, where it moves to.
  const int grown_area[4] = {kSheet.first_cell_x + 4 * kSheet.column_width,
                             kSheet.first_cell_y + 8 * kSheet.row_height, 2 * kSheet.column_width,
                             3 * kSheet.row_height};
  const int moved_area[4] = {kSheet.first_cell_x + 7 * kSheet.column_width,
                             kSheet.first_cell_y + 3 * kSheet.row_height, 3 * kSheet.column_width,
                             4 * kSheet.row_height};
  auto area = [&](const int region[4]) {
    return picture(sheet, region[0], region[1], region[2], region[3]).rgb;
  };
  // Empty, once their grid is drawn whole.
  const std::vector<uint32_t> grown_empty = await_other_picture(sheet, grown_area, {});
  const std::vector<uint32_t> moved_empty = await_other_picture(sheet, moved_area, {});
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
  EXPECT_TRUE(await([&] { return area(grown_area) != grown_empty; }, kDrawMs))
      << "the oval did not grow: " << child_.err;
  // A point of the outline up and left of the centre, 45 degrees round.
  const double cx = (from[0] + grown[0]) / 2.0, cy = (from[1] + grown[1]) / 2.0;
  const double rx = (grown[0] - from[0]) / 2.0, ry = (grown[1] - from[1]) / 2.0;
  const int on_outline[2] = {static_cast<int>(cx - rx * 0.7071),
                             static_cast<int>(cy - ry * 0.7071)};
  const int moved_to[2] = {on_outline[0] + 6 * kSheet.column_width, on_outline[1]};
  drag(sheet, on_outline, moved_to);
  EXPECT_TRUE(await([&] { return area(moved_area) != moved_empty; }, kDrawMs))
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
  const std::vector<uint32_t> empty = empty_shapes_area(sheet);
  ASSERT_TRUE(choose_menu_item(MENU_TOOLS, "a"));  // Oval
  const int from[2] = {cell_x(1), cell_y(2)};
  const int to[2] = {cell_x(3), cell_y(7)};
  drag(sheet, from, to);
  ASSERT_TRUE(await([&] { return shapes_area(sheet).rgb != empty; }, kDrawMs)) << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_TOOLS, "s"));  // Select Objects
  // The arrow's band round the oval selects it. A click on the oval would
  // select it at the press and draw the dashed outline of a move until the
  // release: a picture between the two is no picture of the selection.
  // The band's handles show only once it is let go, and come last in the
  // oval's repaint; the picture is whole once both show and it holds.
  const int band_from[2] = {cell_x(0), cell_y(1)};
  const int band_to[2] = {cell_x(5), cell_y(9)};
  drag(sheet, band_from, band_to);
  const auto handle_at = [&](const int corner[2]) {
    return has_ink(picture(sheet, corner[0] - 3, corner[1] - 3, 7, 7));
  };
  ASSERT_TRUE(await([&] { return handle_at(from) && handle_at(to); }, kDrawMs));
  const std::vector<uint32_t> selected = await_other_picture(sheet, shapes_, empty);
  // The leftmost point of the outline, half way down.
  const int left[2] = {from[0], (from[1] + to[1]) / 2};
  click(sheet, left[0], left[1], 2);
  EXPECT_TRUE(await([&] { return shapes_area(sheet).rgb == selected; }, kDrawMs))
      << "the double click changed the oval: " << child_.err;
  EXPECT_TRUE(running()) << child_.err;
  EXPECT_TRUE(quit_discarding());
  expect_clean_exit();
}

}  // namespace

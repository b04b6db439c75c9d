// Data > Analysis as a user works with it: a matrix selected with the
// mouse, a destination cell added with Control held, the operation chosen
// from the menu and its dialog, which names the selected ranges, answered
// with OK; the results are in the saved document.
#include <X11/keysym.h>

#include <string>

#include "scenarios/scenario.h"

namespace {

class AnalysisMenuScenario : public Scenario {
 protected:
  // Selects the cells from `first` to `last`, then adds `destination`.
  // Each step shows before the next is taken: a drag whose end the
  // program reads late would take in the cell clicked next.
  void select_matrix_and(Window sheet, Cell first, Cell last, Cell destination) {
    click_cell(sheet, {30, 9});
    ASSERT_TRUE(await([&] { return !selected(sheet, last); })) << "the old range stays";
    const int from[2] = {cell_x(first.column), cell_y(first.row)};
    const int to[2] = {cell_x(last.column), cell_y(last.row)};
    drag(sheet, from, to);
    ASSERT_TRUE(await([&] { return selected(sheet, last); })) << "the dragged range does not show";
    click_cell(sheet, destination, 1, ControlMask);
  }
  // A cell of a range, not its current cell, shows selected: inside, clear
  // of its text, it is not the sheet's white.
  bool selected(Window sheet, Cell cell) {
    const XPixels p = cell_picture(sheet, cell);
    return p.at(p.x + 4, p.y + 4) != 0xffffff;
  }
  // The operation's dialog names the selected ranges in their order: OK.
  void confirm_ranges() {
    ASSERT_NE(await_dialog("analysis_popup"), None) << "no analysis dialog: " << child_.err;
    key(XK_Return);
  }
  bool drawn(Window sheet, Cell cell) {
    return await([&] { return has_ink(cell_picture(sheet, cell)); }, kDrawMs);
  }
};

TEST_F(AnalysisMenuScenario, DeterminantAndInverseLandInTheSelectedCells) {
  const ProgramChild made =
      program_run({"-batch", "-execute", "OPEN NEW WORKSHEET \"made\"", "-execute", "PUT 1 INTO A1",
                   "-execute", "PUT 2 INTO B1", "-execute", "PUT 3 INTO A2", "-execute",
                   "PUT 4 INTO B2", "-execute", "SAVE AS \"" + path("matrix.vpd") + "\""},
                  program_env(), dir_);
  ASSERT_EQ(made.status, 0) << made.err;
  const Window sheet = start({"matrix.vpd"}, "matrix.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  ASSERT_TRUE(drawn(sheet, {1, 1}));
  select_matrix_and(sheet, {0, 0}, {1, 1}, {0, 3});
  ASSERT_TRUE(choose_menu_item(MENU_DATA, "ld"));  // Analysis > Determinant
  confirm_ranges();
  ASSERT_TRUE(drawn(sheet, {0, 3})) << "no determinant: " << child_.err;
  select_matrix_and(sheet, {0, 0}, {1, 1}, {3, 0});
  ASSERT_TRUE(choose_menu_item(MENU_DATA, "li"));  // Analysis > Inverse
  confirm_ranges();
  ASSERT_TRUE(drawn(sheet, {4, 1})) << "no inverse: " << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "s"));
  quit_discarding();
  expect_clean_exit();

  const auto values = saved_values("matrix.vpd");
  const struct {
    int row, column;
    double expected;
  } cells[] = {{0, 3, -2}, {3, 0, -2}, {3, 1, 1}, {4, 0, 1.5}, {4, 1, -0.5}};
  for (const auto &c : cells) {
    const std::string text = field(values, c.row, c.column);
    ASSERT_FALSE(text.empty()) << c.row << "," << c.column;
    EXPECT_DOUBLE_EQ(std::stod(text), c.expected) << c.row << "," << c.column;
  }
}

}  // namespace

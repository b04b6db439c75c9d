// The document window: it fills the usable screen area when it opens, and
// what it gains by maximising is laid out and painted.
#include "scenarios/scenario.h"

namespace {

// The usable screen area's distance from the screen's right and bottom
// edges, to its last pixels.
constexpr int kUsableMargin = 10;

class WindowScenario : public Scenario {
 protected:
  // Whether the grid reaches the window's far corner: the last grid lines
  // before its right and bottom edges are drawn, and the heading of the
  // last column there shows its letter.
  bool far_corner_painted(Window sheet) const {
    XWindowAttributes a;
    if (XGetWindowAttributes(display_, sheet, &a) == 0) return false;
    const int columns = (a.width - 40 - kSheet.first_cell_x) / kSheet.column_width;
    const int rows = (a.height - 40 - kSheet.first_cell_y) / kSheet.row_height;
    if (columns < 1 || rows < 1) return false;
    const int line_x = kSheet.first_cell_x - 1 + columns * kSheet.column_width;
    const int line_y = kSheet.first_cell_y - 1 + rows * kSheet.row_height;
    const XPixels lines = picture(sheet, line_x, line_y - 5, 1, 1);
    const XPixels rows_line = picture(sheet, line_x - 5, line_y, 1, 1);
    const XPixels letter = picture(sheet, line_x - kSheet.column_width + 2,
                                   kSheet.first_cell_y - kSheet.row_height + 2,
                                   kSheet.column_width - 4, kSheet.row_height - 4);
    return lines.at(line_x, line_y - 5) == 0 && rows_line.at(line_x - 5, line_y) == 0 &&
           has_ink(letter);
  }
  bool await_painted(Window sheet) {
    return await([&] { return far_corner_painted(sheet); }, kDrawMs);
  }
  // Clicks mwm's maximise button, at the right end of the frame's title.
  void maximise(Window sheet) {
    const Window frame = frame_of(sheet);
    const Box box = root_box(frame);
    click(frame, box.width - 16, 15);
  }
};

TEST_F(WindowScenario, OpensFillingTheUsableScreenArea) {
  write_file("fill.csv", "1\n");
  const Window sheet = start({"fill.csv"}, "fill.csv");
  ASSERT_NE(sheet, None) << child_.err;
  const Box frame = root_box(frame_of(sheet));
  const int screen_width = DisplayWidth(display_, 0), screen_height = DisplayHeight(display_, 0);
  // The usable area lies below the menu bar's frame and ends a margin
  // before the screen's right and bottom edges.
  const Box bar = root_box(frame_of(menu_bar()));
  EXPECT_GE(frame.y, bar.y + bar.height) << frame << " under the menu bar " << bar;
  EXPECT_EQ(frame.x + frame.width, screen_width - kUsableMargin + 1) << frame;
  EXPECT_EQ(frame.y + frame.height, screen_height - kUsableMargin + 1) << frame;
  EXPECT_GE(frame.width, screen_width * 3 / 4) << frame;
  EXPECT_GE(frame.height, screen_height * 3 / 4) << frame;
  EXPECT_TRUE(await_painted(sheet)) << "the grid does not reach the window's corner";
  quit_discarding();
  expect_clean_exit();
}

// Maximised, restored and maximised again: each time the grid reaches
// the new corner. (mwm's own maximise button: a resize by the frame's
// corner grabs the server while it runs.)
TEST_F(WindowScenario, GrownAreasArePainted) {
  write_file("grow.csv", "1\n");
  const Window sheet = start({"grow.csv"}, "grow.csv");
  ASSERT_NE(sheet, None) << child_.err;
  const Window frame = frame_of(sheet);
  const int full = DisplayWidth(display_, 0) - 2;
  maximise(sheet);
  ASSERT_TRUE(await([&] { return root_box(frame).width >= full; })) << "not maximised";
  EXPECT_TRUE(await_painted(sheet)) << "after maximising";
  maximise(sheet);
  ASSERT_TRUE(await([&] { return root_box(frame).width < full; })) << "not restored";
  maximise(sheet);
  ASSERT_TRUE(await([&] { return root_box(frame).width >= full; })) << "not maximised again";
  EXPECT_TRUE(await_painted(sheet)) << "after maximising again";
  maximise(sheet);  // restored: the menu bar shows again
  ASSERT_TRUE(await([&] { return root_box(frame).width < full; })) << "not restored";
  quit_discarding();
  expect_clean_exit();
}

}  // namespace

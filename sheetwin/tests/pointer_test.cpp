// The worksheet window's pointer: areas, drag selection, the titles by a
// double click on the corner, edge drags into size commands, and the cell
// events of cells under the pointer.
#include "sheetwin/pointer.h"

#include <gtest/gtest.h>

#include "data/messages.h"
#include "foundation/errors.h"
#include "graphics/units.h"
#include "script/run_script.h"
#include "sheetwin/axis.h"
#include "sheetwin/keys.h"
#include "sheetwin/selection.h"
#include "sheetwin/tests/keyptr_fixture.h"
#include "shell/window_registry.h"

namespace {

constexpr int kWhole = 0x7fff;
// Bits of the flags argument of presses and motions. The tests also pass 0x0001 for Control and
// 0x0002 for Shift.
constexpr int kButton1 = 0x0040;
constexpr int kButton3 = 0x0100;
constexpr int kDoubleClick = 0x0004;

constexpr ItemSpec cells(int r1, int r2, int c1, int c2) {
  return {SEL_ITEM_CELLS, r1, r2, c1, c2};
}

using PointerTest = KeyPointerTest;

// Builds the command text expected from lines(). The range is part of what, as in COLUMNS B1 for
// column 1.
std::string sized(const char *what, int twips) {
  return std::string("SIZE ") + what + " TO " + std::to_string(twips);
}

TEST_F(PointerTest, AreasFollowTheHeadingsAndEdges) {
  // Positions are vertical first. A v of 10 lies in the heading row and an h of 20 in the heading
  // column. An edge is caught up to 2 pixels away, and a heading farther from its edges reports
  // AREA_CELLS like the cells do.
  struct Case {
    int v, h, area;
  } cases[] = {
      {row_v(2), column_h(2), AREA_CELLS},
      {10, column_h(2), AREA_CELLS},               // the column heading away from edges
      {10, column_edge(1), AREA_COLUMN_EDGE},      // on a column's right edge
      {10, column_edge(1) + 2, AREA_COLUMN_EDGE},  // within 2 pixels
      {10, column_edge(1) + 3, AREA_CELLS},
      {row_edge(3) - 2, 20, AREA_ROW_EDGE},
      {row_v(3), 20, AREA_CELLS},
  };
  for (const Case &c : cases) {
    sheetwin_pointer_motion(window_, c.v, c.h, 0);
    EXPECT_EQ(tail_->events.pointer_area, c.area) << c.v << ", " << c.h;
  }
}

TEST_F(PointerTest, ADragSelectsARangeAndAControlPressAddsOne) {
  set_list({cells(0, 0, 0, 0)});
  set_pointer(0, 0);
  drag(row_v(1), column_h(1), row_v(3), column_h(3));
  EXPECT_EQ(list(), std::vector<ItemSpec>{cells(1, 3, 1, 3)});
  EXPECT_EQ(mouse_button_down, 0);
  // Control keeps the first range and appends a new one. Pressing and releasing at one point makes
  // that a single cell.
  drag(row_v(5), column_h(0), row_v(5), column_h(0), 0x0001);
  EXPECT_EQ(list(), (std::vector<ItemSpec>{cells(1, 3, 1, 3), cells(5, 5, 0, 0)}));
}

TEST_F(PointerTest, APressOnAHeadingAwayFromEdgesSelectsTheWholeColumnOrRow) {
  set_list({cells(0, 0, 0, 0)});
  set_pointer(0, 0);
  drag(10, column_h(2), 10, column_h(2));
  EXPECT_EQ(list(), std::vector<ItemSpec>{cells(0, kWhole, 2, 2)});
  // Without Control the row replaces the column selected before it.
  drag(row_v(3), 20, row_v(3), 20);
  EXPECT_EQ(list(), std::vector<ItemSpec>{cells(3, 3, 0, kWhole)});
}

TEST_F(PointerTest, ADoubleClickOnTheCornerSelectsTheTitles) {
  set_list({cells(1, 1, 1, 1)});
  set_pointer(1, 1);
  // The point is in the heading row and the heading column at once, which makes it the corner.
  sheetwin_press(window_, 10, 20, kButton1 | kDoubleClick);
  ASSERT_NE(sel_list_current(window_, 0), nullptr);
  EXPECT_EQ(sel_list_current(window_, 0)->kind, SEL_ITEM_TITLES);
  sheetwin_release(window_, 10, 20, kDoubleClick);
}

TEST_F(PointerTest, AColumnEdgeDragRunsTheWidthCommand) {
  set_list({cells(0, 0, 0, 0)});
  set_pointer(0, 0);
  // Taken before the drag, since the expected size is the old width plus the 40 pixels moved, or
  // 600 twips more at 96 dpi.
  const int width = sheetwin_col_width_px(window_, 1);
  drag(10, column_edge(1), 10, column_edge(1) + 40);
  // The release records the selection after the width.
  EXPECT_EQ(lines(), (std::vector<std::string>{sized("COLUMNS B1", pixels_to_twips(96, width + 40)),
                                               "SELECT SHEET1!A1"}));
  EXPECT_EQ(size_blocks, std::vector<int>{12});
  EXPECT_EQ(pending_error.error_count, 0);
}

TEST_F(PointerTest, RowsStopAt32767Twips) {
  set_list({cells(0, 0, 0, 0)});
  set_pointer(0, 0);
  drag(row_edge(0), 20, row_edge(0) + 5000, 20);
  // 5000 pixels would be 75000 twips. 32767 twips are 2184 whole pixels at 96 dpi, and one pixel
  // less gives 2183 * 15 = 32745, the height expected in the command.
  const int most = pixels_to_twips(96, twips_to_pixels(96, 32767) - 1);
  EXPECT_LE(most, 32767);
  EXPECT_EQ(lines(), (std::vector<std::string>{sized("ROWS A1", most), "SELECT SHEET1!A1"}));
  EXPECT_EQ(size_blocks, std::vector<int>{2});
}

TEST_F(PointerTest, TheHeadingsOwnEdgeSizesTheHeading) {
  drag(10, 40, 10, 50);
  ASSERT_EQ(lines().size(), 2u);
  // Finding the text at position 0 is a test of how the line starts, so the width itself is left
  // open.
  EXPECT_EQ(lines()[0].rfind("SIZE COLUMNS HEADING TO ", 0), 0u) << lines()[0];
  EXPECT_EQ(size_blocks, std::vector<int>{10});
}

TEST_F(PointerTest, WholeColumnRangesAreSizedWithTheDraggedColumn) {
  set_list({cells(0, kWhole, 0, 0), cells(0, kWhole, 2, 2), cells(0, kWhole, 4, 4)});
  set_pointer(0, 0);
  // The sizes, then the three ranges recorded as the selection.
  drag(10, column_edge(6), 10, column_edge(6) + 8);
  // Column 6 is outside the selection, so it is sized along with columns 0, 2 and 4: four
  // commands, and three more lines for the selection.
  EXPECT_EQ(lines().size(), 4u + 3u);
  forget_lines();
  // Column 2 is already among the selected ones and must not be sized twice, which leaves three
  // size commands.
  drag(10, column_edge(2), 10, column_edge(2) + 8);
  EXPECT_EQ(lines().size(), 3u + 3u);
}

// Dragging just past an edge with hidden columns behind it reopens the
// nearest hidden column.
TEST_F(PointerTest, JustPastAnEdgeWithHiddenColumnsTheLastHiddenOneIsTaken) {
  // Columns 2 and 3 have no entry between 1 and 4, so two hidden columns share the edge at pixel
  // 200.
  AxisEntry entries[] = {{0, 40, 1, 40, -1, 0},
                         {40, 80, 41, 120, 0, 0},
                         {120, 80, 121, 200, 1, 0},
                         {200, 80, 201, 280, 4, 0}};
  SheetAxis axis{};
  axis.start = 0;
  axis.count = 4;
  axis.entries = entries;
  // A size of 0 is how the search learns that a column is hidden.
  auto size = [](WindowRecord *, int index) -> int32_t {
    return index == 2 || index == 3 ? 0 : 80;
  };
  int32_t edge[2] = {};
  // One pixel before the edge takes the visible column 1, and one pixel after it takes column 3,
  // the hidden one nearest to column 4. Both are within reach of the same edge.
  EXPECT_EQ(axis_edge_at(window_, 199, edge, &axis, size, AREA_COLUMN_EDGE), AREA_COLUMN_EDGE);
  EXPECT_EQ(edge[0], 1);
  EXPECT_EQ(axis_edge_at(window_, 201, edge, &axis, size, AREA_COLUMN_EDGE), AREA_COLUMN_EDGE);
  EXPECT_EQ(edge[0], 3);
  EXPECT_EQ(edge[1], 200);
  EXPECT_EQ(axis_edge_at(window_, 160, edge, &axis, size, AREA_COLUMN_EDGE), AREA_CELLS);
  axis.entries = nullptr;
}

TEST_F(PointerTest, TheClearAndSizeTextsCompileAndRun) {
  EXPECT_EQ(run_script_message(MSG_KEY_SHIFT_DELETE), 1);
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(lines(), std::vector<std::string>{"CLEAR"});
  // The first argument chooses rows (0) or columns (1), followed by the row range, the column
  // range and the size in twips. A row range of -1 to -1 names the heading.
  sheetwin_run_size_command(0, -1, -1, 0, 0, 300);
  sheetwin_run_size_command(1, 0, kWhole, 2, 3, 1440);
  EXPECT_EQ(lines()[1], "SIZE ROWS HEADING TO 300");
  EXPECT_EQ(lines()[2].rfind("SIZE COLUMNS C", 0), 0u) << lines()[2];
  EXPECT_EQ(size_blocks, (std::vector<int>{0, 12}));
  EXPECT_EQ(pending_error.error_count, 0);
}

TEST_F(PointerTest, BackspaceAndDeleteOutsideATextRunTheClearCommand) {
  // With no control or text in focus there is nothing for the keys to edit, so character codes 8
  // and 127 go to the sheet.
  window_->controls.focus = window_->controls.focus_text = nullptr;
  sheetwin_key(window_, 8, 0);
  sheetwin_key(window_, 127, 0);
  EXPECT_EQ(clears, 2);
  EXPECT_EQ(lines(), (std::vector<std::string>{"CLEAR", "CLEAR"}));
}

// Each handler counts its runs in a cell of its own, Z1 to Z4, which the tests read as rows 0 to 3
// of column 25. Lines end in a carriage return.
const char kCellEvents[] =
    "ON ENTER\rPUT Z1 + 1 INTO Z1\rEND ENTER\r"
    "ON LEAVE\rPUT Z2 + 1 INTO Z2\rEND LEAVE\r"
    "ON MOUSEDOWN\rPUT Z3 + 1 INTO Z3\rEND MOUSEDOWN\r"
    "ON MOUSEUP\rPUT Z4 + 1 INTO Z4\rEND MOUSEUP";

TEST_F(PointerTest, CellsWithCellEventsHearThePointer) {
  // A failed ASSERT inside a helper leaves just the helper, so this wrapper is needed to stop the
  // test as well.
  ASSERT_NO_FATAL_FAILURE(give_script(kCellEvents));
  ASSERT_NO_FATAL_FAILURE(cell_with_events(1, 1));
  set_list({cells(0, 0, 0, 0)});
  set_pointer(0, 0);
  // Starting over another cell makes the next motion a real entry into cell (1, 1).
  sheetwin_pointer_motion(window_, row_v(0), column_h(0), 0);
  sheetwin_pointer_motion(window_, row_v(1), column_h(1), 0);
  EXPECT_EQ(number_at(0, 25), 1);  // entered
  sheetwin_pointer_motion(window_, row_v(1) + 2, column_h(1) + 2, 0);
  EXPECT_EQ(number_at(0, 25), 1);  // still in the cell
  sheetwin_press(window_, row_v(1), column_h(1), kButton1);
  EXPECT_EQ(number_at(2, 25), 1);  // click
  // The pointer leaves the cell here with the button held, so the leave event has to wait.
  sheetwin_pointer_motion(window_, row_v(2), column_h(1), kButton1);
  EXPECT_EQ(number_at(1, 25), 0);  // never while a button is down
  sheetwin_release(window_, row_v(2), column_h(1), 0);
  EXPECT_EQ(number_at(3, 25), 1);  // release
  sheetwin_pointer_motion(window_, row_v(4), column_h(4), 0);
  // The leave held back during the press has now run, and once only.
  EXPECT_EQ(number_at(1, 25), 1);  // left
  EXPECT_EQ(pending_error.error_count, 0);
}

TEST_F(PointerTest, AButton3PressFiresTheClickOnceAndItsReleaseOnce) {
  ASSERT_NO_FATAL_FAILURE(give_script(kCellEvents));
  set_list({cells(0, 0, 0, 0)});
  set_pointer(0, 0);
  // No cell was set up with cell_with_events here, yet the press and the release still reach the
  // script.
  sheetwin_press(window_, row_v(2), column_h(2), kButton3 | 0x0002);
  EXPECT_EQ(number_at(2, 25), 1);
  // The result is the one cell pressed, not a range stretched from the pointer at (0, 0).
  EXPECT_EQ(list(), std::vector<ItemSpec>{cells(2, 2, 2, 2)});  // Shift ignored
  sheetwin_release(window_, row_v(2), column_h(2), 0);
  EXPECT_EQ(number_at(3, 25), 1);
  EXPECT_EQ(right_button_click, 0);
}

}  // namespace

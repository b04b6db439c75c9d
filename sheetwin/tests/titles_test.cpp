// Title rows and columns of a worksheet window: the first scrolling row
// and column follow them, titles reaching the area's end give up their
// last row, and removing them lets the former titles scroll again, shown
// from the area's start.
#include "sheetwin/titles.h"

#include <gtest/gtest.h>

#include "sheet/document.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "sheetwin/worksheet_window.h"

namespace {

class TitlesTest : public SheetWindowTest {
 protected:
  ViewState &view() { return tail_->view; }
  void start_at(int first_row, int first_column) {
    view().first_row = static_cast<int16_t>(first_row);
    view().first_column = static_cast<int16_t>(first_column);
    view().title_rows[0] = view().title_columns[0] = BOUNDS_UNSET;
    view().view_flags =
        static_cast<uint16_t>(view().view_flags & ~(VIEW_NO_TITLE_ROWS | VIEW_NO_TITLE_COLUMNS));
  }
};

TEST_F(TitlesTest, TheScrollingPartStartsBelowNewTitles) {
  struct Case {
    int first_row;  // before
    int rows[2];    // titles asked
    int titles[2];  // kept
    int scrolling;  // first scrolling row after
  } cases[] = {
      {0, {0, 2}, {0, 2}, 3},
      {10, {0, 2}, {0, 2}, 10},               // already below them
      {0, {4, 0x7fff}, {4, 0x7ffe}, 0x7fff},  // the area's last row stays scrolling
      {0, {0x7fff, 0x7fff}, {0x7ffe, 0x7ffe}, 0x7fff},
  };
  for (const Case &c : cases) {
    start_at(c.first_row, 0);
    sheetwin_set_titles(window_, titles_pack(c.rows[0], c.rows[1]), titles_pack(-2, -2), 0);
    EXPECT_EQ(view().title_rows[0], c.titles[0]) << c.rows[0];
    EXPECT_EQ(view().title_rows[1], c.titles[1]) << c.rows[0];
    EXPECT_EQ(view().first_row, c.scrolling) << c.rows[0];
    EXPECT_FALSE(view().view_flags & VIEW_NO_TITLE_ROWS);
    EXPECT_TRUE(view().view_flags & VIEW_NO_TITLE_COLUMNS);  // none asked for columns
  }
}

TEST_F(TitlesTest, RemovedTitlesScrollAgain) {
  start_at(0, 0);
  sheetwin_set_titles(window_, titles_pack(-2, -2), titles_pack(1, 3), 0);
  EXPECT_EQ(view().first_column, 4);
  sheetwin_set_titles(window_, titles_pack(-2, -2), titles_pack(-2, -2), 0);
  EXPECT_TRUE(view().view_flags & VIEW_NO_TITLE_COLUMNS);
  EXPECT_EQ(view().first_column, 0);  // column A, left of the former titles, shows again
  EXPECT_EQ(view().title_columns[0], BOUNDS_UNSET);
}

TEST_F(TitlesTest, MovingTakesTheCellPointerToTheFirstScrollingCell) {
  start_at(0, 0);
  sheetwin_set_titles(window_, titles_pack(0, 1), titles_pack(0, 0), 1);
  EXPECT_EQ(view().first_row, 2);
  EXPECT_EQ(view().first_column, 1);
  EXPECT_EQ(view().pointer_row, 2);
  EXPECT_EQ(view().pointer_column, 1);
}

}  // namespace

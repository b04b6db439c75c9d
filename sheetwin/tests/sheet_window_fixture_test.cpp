// The shared window fixture lays its axes out as the axis code would.
#include "sheetwin/tests/sheet_window_fixture.h"

#include <gtest/gtest.h>

#include "sheetwin/entry_window.h"

namespace {

TEST_F(SheetWindowTest, HandLaidAxesEndAtThePortEdge) {
  lay_out_window();
  const SheetAxis &rows = tail_->layout.rows;
  EXPECT_EQ(rows.entries[0].index, -1);
  EXPECT_EQ(rows.entries[1].first_pixel, 21);  // heading 1..20, then row 0
  EXPECT_EQ(rows.title_count, 1);
  EXPECT_EQ(rows.limit, 600);
  EXPECT_GE(rows.entries[rows.count - 1].last_pixel, 599);
  EXPECT_EQ(tail_->layout.panes[PANE_SCROLLING].rows[0], 0);
  EXPECT_EQ(current_sheet_window, window_);
}

}  // namespace

// Scrolling the view: the scroll codes, and which pixels a scroll keeps.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheetwin/tests/selection_fixture.h"

namespace {

class ScrollTest : public SelectionTest {
 protected:
  // Rows of 20 pixels under a 20-pixel heading over 600 pixels: rows
  // first.. first + 28, the last cut off at pixel 599.
  static void lay_out_rows(SheetAxis *axis, int first) {
    lay_out_axis(axis, 0, 599, 20, first, 20, 1);
  }
};

struct SpanCase {
  int old_scroll, new_scroll;
  int copies;
  AxisCopySpan span;
};

const SpanCase kSpans[] = {
    // Forward 5: rows 5..27 (whole before) move up from pixel 121 to 21;
    // rows 28.. came.
    {0, 5, 1, {121, 21, 460, 28, 33}},
    // Back 5: rows 5..27 move down from 21 to 121; rows 0..4 came.
    {5, 0, 1, {21, 121, 460, 0, 4}},
    // Forward by the last whole row: one row kept.
    {0, 27, 1, {561, 21, 20, 28, 55}},
    // Forward past everything shown: nothing kept.
    {0, 28, 0, {}},
    {0, 100, 0, {}},
    // Back past everything: nothing kept.
    {100, 0, 0, {}},
    {29, 0, 0, {}},
    // Not scrolled.
    {7, 7, 0, {}},
};

TEST_F(ScrollTest, CopySpanOfAScrolledAxis) {
  for (const SpanCase &c : kSpans) {
    SheetAxis before{}, after{};
    lay_out_rows(&before, c.old_scroll);
    lay_out_rows(&after, c.new_scroll);
    const std::vector<AxisEntry> old(before.entries + before.title_count,
                                     before.entries + before.count);
    AxisCopySpan span{};
    EXPECT_EQ(axis_copy_span(&after, old.data(), static_cast<int>(old.size()), c.old_scroll, &span),
              c.copies)
        << c.old_scroll << " to " << c.new_scroll;
    if (c.copies != 0) {
      EXPECT_EQ(span.from, c.span.from) << c.old_scroll << " to " << c.new_scroll;
      EXPECT_EQ(span.to, c.span.to) << c.old_scroll << " to " << c.new_scroll;
      EXPECT_EQ(span.size, c.span.size) << c.old_scroll << " to " << c.new_scroll;
      EXPECT_EQ(span.first_new, c.span.first_new) << c.old_scroll << " to " << c.new_scroll;
      EXPECT_EQ(span.last_new, c.span.last_new) << c.old_scroll << " to " << c.new_scroll;
    }
    mem_free_and_null(&before.entries);
    mem_free_and_null(&after.entries);
  }
}

struct ScrollCase {
  const char *name;
  int code, value;
  int scroll_row, last_full_row;  // before: scroll row; last full as laid out
  int last_row;                   // of the active area
  int want_scroll, want_last_full;
};

// Laid out from row s: rows s..s + 28 shown whole (the last lacks only its
// grid line). The layout is not run here, so a code that anchors at the
// last full row leaves the scroll row as it was.
const ScrollCase kScrolls[] = {
    {"line up", 1, 0, 5, -1, 0x7fff, 4, 33},
    {"line up at the least row", 1, 0, 0, -1, 0x7fff, 0, 28},
    {"line down", 3, 0, 0, -1, 0x7fff, 0, 29},
    {"line down at the last row", 3, 0, 12, -1, 40, 12, 40},
    {"page up", 5, 0, 40, -1, 0x7fff, 40, 39},
    {"page up at the least row", 5, 0, 0, -1, 0x7fff, 0, 0},
    {"page down", 7, 0, 0, -1, 0x7fff, 29, 28},
    {"page down near the end shows the last row", 7, 0, 0, -1, 40, 0, 40},
    {"page down with a page left", 7, 0, 0, -1, 60, 29, 28},
    {"home", 9, 0, 50, -1, 0x7fff, 0, 78},
    {"end", 10, 0, 0, -1, 300, 300, 28},
    {"to a row", 12, 77, 0, -1, 0x7fff, 77, 28},
    {"to a row past the area", 12, 900, 0, -1, 300, 300, 28},
    {"nothing", 11, 0, 3, -1, 0x7fff, 3, 31},
};

TEST_F(ScrollTest, ScrollCodesMoveTheRowAxis) {
  for (const ScrollCase &c : kScrolls) {
    lay_out_rows(&tail_->layout.rows, c.scroll_row);
    doc_->area.last_row = static_cast<int16_t>(c.last_row);
    sheetwin_scroll_view(window_, c.code, c.value);
    EXPECT_EQ(tail_->layout.rows.scroll_index, c.want_scroll) << c.name;
    EXPECT_EQ(tail_->layout.rows.last_full, c.want_last_full) << c.name;
  }
}

TEST_F(ScrollTest, ScrollCodesMoveTheColumnAxis) {
  // Columns 0..8 whole, 9 cut off.
  sheetwin_scroll_view(window_, 8, 0);
  EXPECT_EQ(tail_->layout.columns.scroll_index, 9);
  sheetwin_scroll_view(window_, 13, 4);
  EXPECT_EQ(tail_->layout.columns.scroll_index, 4);
  sheetwin_scroll_view(window_, 2, 0);
  EXPECT_EQ(tail_->layout.columns.scroll_index, 3);
  tail_->layout.columns.scroll_index = 0;
  sheetwin_scroll_view(window_, 4, 0);
  EXPECT_EQ(tail_->layout.columns.last_full, 9);
}

}  // namespace

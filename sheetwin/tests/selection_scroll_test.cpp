// Scrolling the view: the scroll codes, and which pixels a scroll keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/memory.h"
#include "graphics/port_scroll.h"
#include "sheet/document.h"
#include "sheet/row_table.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/tests/selection_fixture.h"
#include "shell/window_registry.h"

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
    // Back 5: rows 5..28 move down from 21 to 121 as far as the window
    // reaches (row 28 cut off there again); rows 0..4 came.
    {5, 0, 1, {21, 121, 479, 0, 4}},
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

// A row that ended on the axis's last pixel was shown whole: a scroll
// forward keeps it.
TEST_F(ScrollTest, ARowEndingOnTheLastPixelIsKept) {
  SheetAxis before{}, after{};
  lay_out_axis(&before, 0, 600, 20, 0, 20, 1);
  lay_out_axis(&after, 0, 600, 20, 5, 20, 1);
  // Rows 0..28, the last ending at pixel 600 (row 29 past it left out).
  const std::vector<AxisEntry> old(before.entries + before.title_count,
                                   before.entries + before.count - 1);
  ASSERT_EQ(old.back().last_pixel, 600);
  AxisCopySpan span{};
  EXPECT_EQ(axis_copy_span(&after, old.data(), static_cast<int>(old.size()), 0, &span), 1);
  EXPECT_EQ(span.size, 480);
  EXPECT_EQ(span.first_new, 29);
  mem_free_and_null(&before.entries);
  mem_free_and_null(&after.entries);
}

enum Base { ABSOLUTE, SCROLL, LAST_FULL };

struct ScrollCase {
  const char *name;
  int code, value;
  int scroll_row;        // before
  int area_last_row;     // -1: the last full row laid out, else 0x7fff plus this
  bool check_last_full;  // else the scroll row
  Base base;             // of the expected value
  int offset;
};

const ScrollCase kScrolls[] = {
    {"line up", 1, 0, 5, 0, false, SCROLL, -1},
    {"line up at the least row", 1, 0, 0, 0, false, SCROLL, 0},
    {"line down", 3, 0, 0, 0, true, LAST_FULL, 1},
    {"line down at the last row", 3, 0, 0, -1, true, LAST_FULL, 0},
    {"page up", 5, 0, 40, 0, true, SCROLL, -1},
    {"page up at the least row", 5, 0, 0, 0, false, ABSOLUTE, 0},
    {"page down starts a new page", 7, 0, 0, 0, false, LAST_FULL, 1},
    {"page down near the end shows the last row", 7, 0, 0, 5, true, LAST_FULL, 5},
    {"home", 9, 0, 50, 0, false, ABSOLUTE, 0},
    {"to a row", 12, 77, 0, 0, false, ABSOLUTE, 77},
    {"nothing", 11, 0, 3, 0, false, SCROLL, 0},
};

TEST_F(ScrollTest, ScrollCodesMoveTheRowAxis) {
  for (const ScrollCase &c : kScrolls) {
    SheetAxis &rows = tail_->layout.rows;
    doc_->area.last_row = 0x7fff;
    rows.scroll_index = static_cast<int16_t>(c.scroll_row);
    run_layout(LAYOUT_FULL);
    const int scroll = rows.scroll_index, last_full = rows.last_full;
    // "near the end": the active area ends a few rows after the view.
    if (c.area_last_row != 0)
      doc_->area.last_row = static_cast<int16_t>(last_full + std::max(c.area_last_row, 0));
    const int base = c.base == SCROLL ? scroll : c.base == LAST_FULL ? last_full : 0;
    sheetwin_scroll_view(window_, c.code, c.value);
    const int want = base + c.offset;
    if (c.check_last_full) {
      // Laid out back from the last full row: that row ends the view
      // (the layout may show one more whole).
      EXPECT_LE(rows.scroll_index, want) << c.name;
      EXPECT_GE(rows.last_full, want) << c.name;
      EXPECT_LE(rows.last_full, want + 1) << c.name;
    } else {
      EXPECT_EQ(rows.scroll_index, want) << c.name;
    }
  }
}

TEST_F(ScrollTest, ScrollCodesMoveTheColumnAxis) {
  run_layout(LAYOUT_FULL);
  SheetAxis &columns = tail_->layout.columns;
  const int last_full = columns.last_full;
  sheetwin_scroll_view(window_, 8, 0);
  EXPECT_EQ(columns.scroll_index, last_full + 1);
  sheetwin_scroll_view(window_, 13, 4);
  EXPECT_EQ(columns.scroll_index, 4);
  sheetwin_scroll_view(window_, 2, 0);
  EXPECT_EQ(columns.scroll_index, 3);
  doc_->area.last_column = 40;
  sheetwin_scroll_view(window_, 10, 0);
  EXPECT_EQ(columns.scroll_index, 40);
}

// Pixel copies through the hook of port_scroll_rect.
std::vector<std::vector<int32_t>> copies;
void count_copy(const int32_t source[4], const int32_t destination[4]) {
  copies.push_back({source[0], source[1], source[2], source[3], destination[0], destination[1],
                    destination[2], destination[3]});
}

class ScrollCopyTest : public ScrollTest {
 protected:
  void SetUp() override {
    ScrollTest::SetUp();
    copies.clear();
    port_scroll_rect_hook = count_copy;
    run_layout(LAYOUT_FULL);
  }
  void TearDown() override {
    port_scroll_rect_hook = nullptr;
    copies.clear();
    ScrollTest::TearDown();
  }
  const AxisEntry &row_entry(int index) const {
    const SheetAxis &rows = tail_->layout.rows;
    for (int i = rows.title_count; i < rows.count; i++) {
      if (rows.entries[i].index == index) return rows.entries[i];
    }
    ADD_FAILURE() << "row " << index << " not shown";
    return rows.entries[0];
  }
};

TEST_F(ScrollCopyTest, LineDownCopiesTheRowsThatStay) {
  const int32_t top = row_entry(0).first_pixel;
  std::vector<int32_t> old_first;  // by row
  for (int row = 0; row <= tail_->layout.rows.last_full; row++)
    old_first.push_back(row_entry(row).first_pixel);
  const int32_t left = tail_->layout.columns.entries[0].first_pixel;
  const int32_t right = window_->port.view.right;
  sheetwin_scroll_view(window_, 3, 0);
  const int scroll = tail_->layout.rows.scroll_index;
  ASSERT_GT(scroll, 0);
  ASSERT_LT(scroll, static_cast<int>(old_first.size()));
  ASSERT_EQ(copies.size(), 1u);
  const std::vector<int32_t> &c = copies[0];
  EXPECT_EQ(c[0], old_first[scroll]);  // the first row that stays
  EXPECT_EQ(c[4], top);                // lands at the top of the pane
  EXPECT_EQ(c[1], left);               // across the headings too
  EXPECT_EQ(c[3], right);
  EXPECT_EQ(c[5], left);
  EXPECT_EQ(c[2] - c[0], c[6] - c[4]);
}

TEST_F(ScrollCopyTest, PageDownNearTheEndCopiesAndAFarOneDoesNot) {
  const int last_full = tail_->layout.rows.last_full;
  doc_->area.last_row = static_cast<int16_t>(last_full + 3);
  sheetwin_scroll_view(window_, 7, 0);
  EXPECT_EQ(tail_->layout.rows.last_full, last_full + 3);
  EXPECT_EQ(copies.size(), 1u);
  copies.clear();
  doc_->area.last_row = 0x7fff;
  sheetwin_scroll_view(window_, 7, 0);
  EXPECT_TRUE(copies.empty());
}

TEST_F(ScrollCopyTest, BothAxesCopyThePaneAndTheTitleBands) {
  // A move to a cell below and right of the view scrolls both axes by a
  // few indexes: the common part, then the heading bands.
  const int row = tail_->layout.rows.last_full + 2;
  const int column = tail_->layout.columns.last_full + 1;
  ASSERT_EQ(sheetwin_move_cell_pointer(window_, MOVE_TO | 0xe100, 0, row, column, 0, 0), 1);
  EXPECT_EQ(copies.size(), 3u);
}

TEST_F(ScrollCopyTest, OnlyTheRowsThatCameWaitForPaint) {
  const SheetAxis &rows = tail_->layout.rows;
  const AxisEntry &last = rows.entries[rows.count - 1];
  const int last_shown = last.last_pixel > rows.end ? last.index - 1 : last.index;
  doc_clear_pending_repaints(doc_);
  doc_->area.last_row = static_cast<int16_t>(rows.last_full + 3);
  tail_->layout.rows.last_full = doc_->area.last_row;
  sheetwin_apply_view_change(window_, LAYOUT_ROWS_ANCHOR);
  EXPECT_EQ(copies.size(), 1u);
  const RepaintArea &head = sheet_record_of(doc_, current_sheet)->repaint;
  ASSERT_NE(head.kinds, 0);
  EXPECT_EQ(head.next, nullptr);
  EXPECT_EQ(head.rows[0], last_shown + 1);
  EXPECT_EQ(head.rows[1], rows.last_built);
  EXPECT_EQ(head.columns[0], -1);
  EXPECT_EQ(head.columns[1], 0x7fff);
}

TEST_F(ScrollCopyTest, TheScrolledMarksWaitForThePainter) {
  // Without the update that paints (and clears them), the marks stay.
  tail_->sel.rows_scrolled = tail_->sel.columns_scrolled = 0;
  tail_->layout.columns.scroll_index = 2;
  sheetwin_apply_view_change(window_, LAYOUT_COLS);
  EXPECT_EQ(copies.size(), 1u);
  EXPECT_EQ(tail_->sel.rows_scrolled, 0);
  EXPECT_EQ(tail_->sel.columns_scrolled, 1);
  tail_->layout.rows.scroll_index = 500;  // far: nothing to copy
  sheetwin_apply_view_change(window_, LAYOUT_ROWS);
  EXPECT_EQ(copies.size(), 1u);
  EXPECT_EQ(tail_->sel.rows_scrolled, 1);
}

}  // namespace

// Headings on the recording device: labels, highlighted headings under
// whole selected rows and columns, clipping of labels, and the saved
// selection shown in place of the live one.
#include <algorithm>

#include "graphics/display_colours.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/tests/paint_fixture.h"
#include "shell/window_registry.h"

namespace {

using Line = std::vector<int64_t>;

// Marks an item's open end: a row range of 0 to kAll makes the item whole columns, a column range
// of 0 to kAll whole rows, and both together the whole sheet.
constexpr int16_t kAll = 0x7fff;

// Takes both rows before both columns. The casts lose nothing for kAll, which is the largest
// int16_t.
SelectionItem cells(int r1, int r2, int c1, int c2) {
  SelectionItem item{};
  item.kind = SEL_ITEM_CELLS;
  item.first_row = static_cast<int16_t>(r1);
  item.last_row = static_cast<int16_t>(r2);
  item.first_column = static_cast<int16_t>(c1);
  item.last_column = static_cast<int16_t>(c2);
  return item;
}

// The indexes of the entries whose heading is marked highlighted.
std::vector<int> marked(const SheetAxis &axis) {
  std::vector<int> out;
  // p is a position on the axis, while the value kept is the entry's own index, so the heading
  // entry comes back as -1 and column 0 as 0.
  for (int p = 0; p < axis.count; p++)
    if (axis.entries[p].flags & AXIS_HEADING_HILITED) out.push_back(axis.entries[p].index);
  return out;
}

TEST_F(PaintTest, ColumnLabelsInBothReferenceStyles) {
  struct Case {
    int style;
    int first_column;
    std::vector<std::string> first_labels;
  } cases[] = {
      {REF_STYLE_A1, 25, {"Z", "AA", "AB"}},
      {REF_STYLE_R1C1, 25, {"26", "27", "28"}},
      {REF_STYLE_A1, 0, {"A", "B", "C"}},
  };
  for (const Case &c : cases) {
    doc_->reference_style = static_cast<int16_t>(c.style);
    // Column numbers count from 0, so an axis starting at 25 begins with Z in letters and with 26
    // in numbers.
    lay_out_axis(&tail_->layout.columns, 0, 799, 40, c.first_column, 80, 1);
    paint(-1, -1, -1, 0x7fff, PAINT_ALL);
    const auto labels = texts();
    // Guards the copy of the first three labels below, which would run past the end of a shorter
    // list.
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 3), c.first_labels);
  }
  // Row headings always show numbers.
  paint(-1, 0x7fff, -1, -1, PAINT_ALL);
  const auto labels = texts();
  ASSERT_GE(labels.size(), 2u);
  // The loop ended in the A1 style, where columns have letters, so numbers here show that row
  // labels do not follow the style.
  EXPECT_EQ(labels[0], "1");
  EXPECT_EQ(labels[1], "2");
}

// The paint leaves its highlight marks in the axis entries, so the test reads them back from the
// layout and then checks that the recorded fills agree with them.
TEST_F(PaintTest, WholeRowsAndColumnsHighlightTheirHeadings) {
  struct Case {
    const char *what;
    SelectionItem item;
    std::vector<int> columns, rows;  // marked entries (-1 the corner)
  } cases[] = {
      {"whole columns", cells(0, kAll, 1, 2), {1, 2}, {}},
      {"whole rows", cells(3, 4, 0, kAll), {}, {3, 4}},
      {"whole sheet", cells(0, kAll, 0, kAll), {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
      {"a block", cells(1, 2, 1, 2), {}, {}},
      {"the pointer", cells(0, 0, 0, 0), {}, {}},
  };
  window_->flags |= WIN_FOCUS_MARK;
  for (const Case &c : cases) {
    tail_->sel.head = c.item;
    tail_->view.pointer_row = tail_->view.pointer_column = 0;
    paint(-1, 0x7fff, -1, 0x7fff, PAINT_ALL);
    EXPECT_EQ(marked(tail_->layout.columns), c.columns) << c.what;
    std::vector<int> rows = marked(tail_->layout.rows);
    // More than two expected columns singles out the whole sheet, with its 11 entries from -1 to
    // 9. Its row list is left empty in the table because the number of row headings comes from the
    // layout.
    if (c.columns.size() > 2) {
      // The whole sheet marks every row heading and the corner as well.
      EXPECT_EQ(rows.size(), static_cast<size_t>(tail_->layout.rows.count)) << c.what;
    } else {
      EXPECT_EQ(rows, c.rows) << c.what;
    }
    // The selection fill must appear exactly when some heading is expected to be marked. A block
    // or a single cell must leave no such fill, even with the focus.
    EXPECT_EQ(fills_in(display_colours.selection_fill[0]).empty(),
              c.columns.empty() && c.rows.empty())
        << c.what;
  }
}

TEST_F(PaintTest, HighlightNeedsTheFocus) {
  // The selection below is the one that marks columns 1 and 2 in the test above, so the missing
  // focus flag alone accounts for the empty result.
  window_->flags &= static_cast<uint16_t>(~WIN_FOCUS_MARK);
  tail_->sel.head = cells(0, kAll, 1, 2);
  paint(-1, 0x7fff, -1, 0x7fff, PAINT_ALL);
  EXPECT_TRUE(marked(tail_->layout.columns).empty());
  EXPECT_TRUE(fills_in(display_colours.selection_fill[0]).empty());
}

TEST_F(PaintTest, HighlightedLabelsTakeTheSelectionTextColour) {
  window_->flags |= WIN_FOCUS_MARK;
  tail_->sel.head = cells(0, kAll, 1, 1);
  paint(-1, -1, 0, 2, PAINT_ALL);
  std::vector<std::pair<int64_t, std::string>> drawn;
  // Slot 10 sets the text colour and slot 23 draws a text, so the last colour seen before a text
  // is the one it was drawn in. -1 stands for no colour set yet.
  int64_t colour = -1;
  for (const DeviceCall &c : recorded_calls) {
    if (c.slot == 10) colour = c.args[0];
    if (c.slot == 23) drawn.emplace_back(colour, c.text);
  }
  const int64_t plain = color_spec_word(kHeadingText);
  const int64_t lit = color_spec_word(display_colours.selection_text);
  // C after B matters: it shows that the plain colour is set again once the highlighted label is
  // drawn.
  EXPECT_EQ(drawn,
            (std::vector<std::pair<int64_t, std::string>>{{plain, "A"}, {lit, "B"}, {plain, "C"}}));
}

TEST_F(PaintTest, LabelsAreClippedOnlyWhenTheyDoNotFit) {
  // Column 0's heading is 20 pixels high and 80 wide, so the height gives out first: a label of 18
  // still fits, while 19 is clipped although the width has ample room.
  struct Case {
    int32_t metric;  // the label's width and height
    bool clipped;
  } cases[] = {{8, false}, {18, false}, {19, true}, {200, true}};
  for (const Case &c : cases) {
    recording_metric = c.metric;
    paint(-1, -1, 0, 0, PAINT_CELLS);
    const auto slots = recorded_slots();
    const auto text = std::find(slots.begin(), slots.end(), 23);
    ASSERT_NE(text, slots.end());
    // The label counts as clipped when slots 25 and 26 come directly before its text. The distance
    // is tested first because the two look-backs would otherwise reach before the start of the
    // list.
    const bool clipped = text - slots.begin() >= 2 && *(text - 1) == 26 && *(text - 2) == 25;
    EXPECT_EQ(clipped, c.clipped) << c.metric;
    if (clipped) {
      EXPECT_EQ(calls(26).at(0).args, (Line{1, 41, 20, 120}));
    }
  }
}

TEST_F(PaintTest, SavedSelectionIsShownAndPutBack) {
  window_->flags |= WIN_FOCUS_MARK;
  const SelectionItem live = cells(0, 0, 0, 0);
  tail_->sel.head = live;
  tail_->view.pointer_row = tail_->view.pointer_column = 0;
  tail_->sel.saved = 1;
  // The saved item differs from the live one in kind of range, a whole column against one cell, so
  // the marks show which of them was painted.
  tail_->sel.saved_head = cells(0, kAll, 2, 2);
  tail_->sel.saved_pointer[0] = 5;
  tail_->sel.saved_pointer[1] = 2;
  // Read before the paint, because these globals must also survive the exchange of selections.
  const int16_t current[2] = {current_row, current_column};
  paint(-1, 0x7fff, -1, 0x7fff, PAINT_ALL);
  // Painted with the saved whole column highlighted.
  EXPECT_EQ(marked(tail_->layout.columns), std::vector<int>{2});
  // Everything is back as it was.
  EXPECT_EQ(tail_->sel.head.last_row, 0);
  // The last row tells the items apart, 0 for the live one and kAll for the saved one. An exchange
  // that was not undone would fail both checks.
  EXPECT_EQ(tail_->sel.saved_head.last_row, kAll);
  EXPECT_EQ(tail_->sel.saved, 1);
  EXPECT_EQ(tail_->view.pointer_row, 0);
  EXPECT_EQ(tail_->sel.saved_pointer[0], 5);
  EXPECT_EQ(current_row, current[0]);
  EXPECT_EQ(current_column, current[1]);
  tail_->sel.saved_head = SelectionItem{};
  tail_->sel.saved = 0;
}

}  // namespace

// Repaint bookkeeping: the merges of the repaint list, the change flags
// with screen updating off, and the update of windows.
#include "sheetwin/repaint.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/errors.h"
#include "foundation/mem_fault.h"
#include "graphics/device.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "sheetwin/window_upkeep.h"
#include "testsupport/recording_device.h"

namespace {

// The highest row or column index an area can hold. A range from 0 to this value means the whole
// row or column, and larger indexes are cut down to it.
constexpr int kAllIndexes = 0x7fff;

// A plain copy of one area of the repaint list, so that whole lists can be compared with == and
// printed when they differ.
struct Node {
  int first_row, last_row, first_column, last_column;
  unsigned kinds;
  bool operator==(const Node &) const = default;
};

// Found by GoogleTest through the argument's type when a comparison fails. The stream is set back
// to decimal because hex would otherwise stay on for the numbers printed next.
void PrintTo(const Node &n, std::ostream *os) {
  *os << "{" << n.first_row << ".." << n.last_row << ", " << n.first_column << ".." << n.last_column
      << ", 0x" << std::hex << n.kinds << std::dec << "}";
}

// One call's range and its options word. The low bits of the options end up as the kinds of the
// listed area, while 0x200 only moves the area's start and is not kept.
struct Change {
  int first_row, last_row, first_column, last_column;
  uint16_t options;
};

class RepaintTest : public SheetWindowTest {
 protected:
  SheetRecord *record(int sheet = 0) { return sheet_record_of(doc_, sheet); }

  // The first area is stored in the sheet record itself, so an empty list is a head with kinds 0
  // and not a null pointer. Without that test an empty list would read as one area.
  std::vector<Node> nodes(int sheet = 0) {
    std::vector<Node> out;
    const RepaintArea *head = &record(sheet)->repaint;
    if (head->kinds == 0) return out;
    for (const RepaintArea *n = head; n != nullptr; n = n->next)
      out.push_back({n->rows[0], n->rows[1], n->columns[0], n->columns[1], n->kinds});
    return out;
  }

  // Passes -1 instead of a sheet number; the tests then look for the area in the record of sheet
  // 0. The flags gather in the record's change_flags, apart from the options that go into the
  // list.
  void invalidate(const Change &c, uint16_t flags = 0) {
    sheet_invalidate_range(doc_, -1, c.first_row, c.last_row, c.first_column, c.last_column, flags,
                           c.options);
  }

  void store_number(int sheet, int row, int column) {
    CellImage tmpl{};
    ASSERT_EQ(store_cell(doc_, sheet, row, column, nullptr, &tmpl, STORE_NUMBER, 0), 1);
  }

  // The list hangs on the document, so it is emptied before the base class takes the document
  // down.
  void TearDown() override {
    doc_clear_pending_repaints(doc_);
    SheetWindowTest::TearDown();
  }
};

// The flag words callers pass and the layout test are the documented
// ones: the layout runs for its own bits, page breaks and the unassigned
// high bits, never for the current cell, extents or contents alone.
TEST(RepaintFlagsTest, CombinationsKeepTheirDocumentedValues) {
  // The layout mask is 0xffff without the three bits of 0x580 (0x400, 0x100 and 0x80), which is
  // why the last check gives 0: a plain cell change must not start a layout.
  EXPECT_EQ(CHANGE_LAYOUT_ANY, 0xfa7f);
  EXPECT_EQ(CHANGE_CELLS, 0x580);
  EXPECT_EQ(CHANGE_PAGE_SETUP, 0x26d);
  EXPECT_EQ(CHANGE_INSERTED, 0x7ed);
  EXPECT_EQ(CHANGE_LAYOUT_ANY & CHANGE_CELLS, 0);
}

TEST_F(RepaintTest, ChangesMergeIntoDisjointAreas) {
  struct Case {
    const char *name;
    std::vector<Change> changes;
    std::vector<Node> expected;
  };
  // Overlaps are cut into bands of rows. A1:B2 then B2:C3 gives row 0 with columns 0..1, the
  // shared row 1 with 0..2, and row 2 with 1..2. Kinds are joined by OR, so 4 and 1 give 5, and
  // may spread to cells that asked for only one of them, but no cell loses a kind. Options 0x14
  // widen to whole rows and add 0x20, hence 0x34. With 0x204 the start moves one up and left, so
  // row 5 becomes 4..5 and row 0 becomes -1..0.
  const Case cases[] = {
      {"A1 then A2", {{0, 0, 0, 0, 4}, {1, 1, 0, 0, 4}}, {{0, 1, 0, 0, 4}}},
      {"A1:B2 then B2:C3",
       {{0, 1, 0, 1, 4}, {1, 2, 1, 2, 4}},
       {{0, 0, 0, 1, 4}, {1, 1, 0, 2, 4}, {2, 2, 1, 2, 4}}},
      {"a block then whole rows inside it",
       {{0, 10, 0, 5, 4}, {3, 4, 0, 0, 0x14}},
       {{0, 2, 0, 5, 4}, {3, 4, 0, kAllIndexes, 0x34}, {5, 10, 0, 5, 4}}},
      {"kinds 0 still widens the node it touches",
       {{0, 0, 0, 0, 4}, {1, 1, 0, 0, 0}},
       {{0, 1, 0, 0, 4}}},
      {"kinds 0 alone is never listed", {{3, 3, 3, 3, 0}}, {}},
      {"a cell change queues its whole row once",
       {{4, 4, 2, 2, 0x76}, {4, 4, 7, 7, 0x76}, {4, 4, 2, 2, 0x76}},
       {{4, 4, 0, kAllIndexes, 0x76}}},
      {"the same row, side by side", {{0, 0, 0, 0, 4}, {0, 0, 1, 1, 1}}, {{0, 0, 0, 1, 5}}},
      {"apart areas keep row then column order",
       {{9, 9, 2, 2, 4}, {0, 0, 3, 3, 4}, {0, 0, 0, 0, 4}},
       {{0, 0, 0, 0, 4}, {0, 0, 3, 3, 4}, {9, 9, 2, 2, 4}}},
      {"a gap filled joins both sides",
       {{0, 0, 0, 0, 4}, {2, 2, 0, 0, 4}, {1, 1, 0, 0, 4}},
       {{0, 2, 0, 0, 4}}},
      {"an area above covering the node's columns takes its top",
       {{5, 6, 1, 1, 4}, {4, 5, 0, 3, 1}},
       {{4, 5, 0, 3, 5}, {6, 6, 1, 1, 4}}},
      {"an area inside a node leaves one node",
       {{2, 8, 0, 9, 4}, {4, 5, 3, 3, 1}},
       {{2, 8, 0, 9, 5}}},
      {"above left of an area at the active area's start",
       {{0, 0, 0, 0, 0x204}},
       {{-1, 0, -1, 0, 4}}},
      {"above left inside the sheet", {{5, 5, 5, 5, 0x204}}, {{4, 5, 4, 5, 4}}},
      {"indexes past the sheet are cut to it",
       {{-5, 40000, 0, 70000, 4}},
       {{-1, kAllIndexes, 0, kAllIndexes, 4}}},
  };
  // The list carries over from one change to the next, which is what the cases rely on, so it has
  // to be emptied before the next case starts.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    for (const Change &change : c.changes) invalidate(change);
    EXPECT_EQ(nodes(), c.expected);
    doc_clear_pending_repaints(doc_);
  }
}

TEST_F(RepaintTest, MergeCoversExactlyTheUnionOfOverlappingAreas) {
  // Pairs of overlapping rectangles in every arrangement: the bands are
  // disjoint and cover exactly the cells of the two.
  const Change areas[] = {{2, 5, 2, 5, 4}, {0, 3, 0, 3, 4}, {3, 8, 4, 9, 4}, {0, 9, 3, 3, 4},
                          {4, 4, 0, 9, 4}, {1, 7, 1, 7, 4}, {5, 9, 0, 2, 4}};
  // Each area is also paired with itself and each pair is tried in both orders, since the merge
  // walks the list differently depending on which area is already there.
  for (const Change &a : areas) {
    for (const Change &b : areas) {
      invalidate(a);
      invalidate(b);
      // Counts how many nodes cover each cell: 0 would be a lost change, 2 a cell listed twice.
      // The grid has no bounds check, so the areas must stay within 0..9 and use options that do
      // not widen them, such as 4.
      int covered[10][10] = {};
      for (const Node &n : nodes()) {
        for (int r = n.first_row; r <= n.last_row; r++)
          for (int c = n.first_column; c <= n.last_column; c++) covered[r][c]++;
      }
      for (int r = 0; r < 10; r++) {
        for (int c = 0; c < 10; c++) {
          const bool in =
              (r >= a.first_row && r <= a.last_row && c >= a.first_column && c <= a.last_column) ||
              (r >= b.first_row && r <= b.last_row && c >= b.first_column && c <= b.last_column);
          ASSERT_EQ(covered[r][c], in ? 1 : 0) << "cell " << r << "," << c;
        }
      }
      doc_clear_pending_repaints(doc_);
    }
  }
}

TEST_F(RepaintTest, HeaderOrFooterCellsWidenToTheActiveArea) {
  // The footer takes its text from rows 5..6, columns 0..3. Row 9 lies outside that block, while
  // row 6, column 2 lies inside it.
  const int16_t footer[8] = {5, 6, 0, 3, 0, 0, 0, 0};
  std::copy(footer, footer + 8, doc_->footer_band.source);
  const SheetBounds area = doc_->area;
  invalidate({9, 9, 1, 1, 0x76}, CHANGE_CELLS);  // outside the footer's cells
  EXPECT_EQ(nodes(), (std::vector<Node>{{9, 9, 0, kAllIndexes, 0x76}}));
  EXPECT_EQ(record()->change_flags, CHANGE_CELLS);
  doc_clear_pending_repaints(doc_);

  // A change inside the footer's cells adds the page setup flags and stretches the rows to the
  // whole active area, or up to row 6 if the area starts below it. The kinds gain bit 1, so 0x76
  // becomes 0x77.
  invalidate({6, 6, 2, 2, 0x76}, CHANGE_CELLS);
  EXPECT_EQ(record()->change_flags, CHANGE_CELLS | CHANGE_PAGE_SETUP);
  EXPECT_EQ(
      nodes(),
      (std::vector<Node>{{std::min<int>(6, area.first_row), area.last_row, 0, kAllIndexes, 0x77}}));
}

TEST_F(RepaintTest, BurstsFoldIntoFewBandsThatCoverEveryChange) {
  // Scattered single cells on rows far apart: the list stays short and
  // still covers every changed cell.
  std::vector<Change> changes;
  // 7919 shares no factor with 30000, so the 3000 rows all differ and jump about: i = 1 gives row
  // 7919, column 31, and i = 4 gives row 1676, column 124. The order of insertion is therefore far
  // from the order of the list.
  for (int i = 0; i < 3000; i++) {
    const int row = (i * 7919) % 30000;
    const int column = (i * 31) % 200;
    changes.push_back({row, row, column, column, 4});
  }
  for (const Change &c : changes) invalidate(c);
  const std::vector<Node> list = nodes();
  EXPECT_LE(list.size(), 300u);
  // Strictly more than the next row: at least one free row must separate neighbours, because bands
  // that touch should have been joined.
  for (size_t i = 1; i < list.size(); i++) EXPECT_GT(list[i].first_row, list[i - 1].last_row + 1);
  // Folding may cover more cells than were changed but never fewer, so each change is looked up in
  // the finished list.
  for (const Change &c : changes) {
    bool found = false;
    for (const Node &n : list) {
      found = found || (c.first_row >= n.first_row && c.first_row <= n.last_row &&
                        c.first_column >= n.first_column && c.first_column <= n.last_column);
    }
    ASSERT_TRUE(found) << c.first_row << "," << c.first_column;
  }
}

// Areas queued while updating is off are dropped, but the flags stay, because the extents still
// have to be computed later. Row 50, column 3 is the cell that will set those extents.
TEST_F(RepaintTest, WithScreenUpdatingOffOnlyFlagsGather) {
  screen_updating[0] = 0;
  store_number(0, 50, 3);
  invalidate({50, 50, 3, 3, 0x76}, CHANGE_CELLS | CHANGE_PAGE_SETUP);
  EXPECT_TRUE(nodes().empty());
  EXPECT_EQ(record()->change_flags, CHANGE_CELLS | CHANGE_PAGE_SETUP);
  // Clearing the repaints drops the page setup bits and keeps the cell bits, so change_flags does
  // not go to 0 here.
  doc_clear_pending_repaints(doc_);
  EXPECT_EQ(record()->change_flags, CHANGE_CELLS);  // what the next update needs

  // Back on: an update with no areas still computes the extents and shows
  // the current cell (which takes the window's cell pointer, A1).
  screen_updating[0] = 1;
  // Values that differ from the window's cell pointer, so that the zeros checked below prove that
  // the update wrote them.
  current_row = 7;
  current_column = 7;
  update_sheet_windows(0);
  // The scroll extents reach 100 past the last used cell: row 50 gives 150 and column 3 gives 103.
  EXPECT_EQ(doc_->scroll_last_row, 150);
  EXPECT_EQ(doc_->scroll_last_column, 103);
  EXPECT_EQ(current_row, 0);
  EXPECT_EQ(current_column, 0);
  EXPECT_EQ(record()->change_flags, 0);
  EXPECT_EQ(current_sheet_window, window_);
}

TEST_F(RepaintTest, UpdateEmptiesEveryListAndClearsTheFlags) {
  // Two areas that do not touch, so that the list has a node besides the head. The update must
  // unlink that node and also empty the head.
  invalidate({0, 1, 0, 1, 4}, CHANGE_CELLS);
  invalidate({8, 9, 4, 5, 4});
  ASSERT_EQ(nodes().size(), 2u);
  update_sheet_windows(0);
  EXPECT_TRUE(nodes().empty());
  EXPECT_EQ(record()->repaint.next, nullptr);
  EXPECT_EQ(record()->change_flags, 0);
}

// Appending makes the new sheet current while the window still shows sheet 0. The update has to
// work on sheet 0 and then return to the new sheet, with that sheet's own extents unchanged.
TEST_F(RepaintTest, UpdateOfAnotherSheetLeavesTheCurrentSheet) {
  ASSERT_EQ(doc_append_sheet(doc_), 1);
  const int other = doc_->current_sheet;
  ASSERT_NE(other, tail_->shown_sheet);
  const int16_t other_extent = doc_->scroll_last_row;
  store_number(0, 20, 0);
  // Names sheet 0 outright, because it is no longer the current sheet. Its cell on row 20 gives
  // the extent 120 checked below.
  sheet_invalidate_range(doc_, 0, 20, 20, 0, 0, CHANGE_EXTENTS, 4);
  update_sheet_windows(0);
  EXPECT_EQ(doc_->current_sheet, other);
  EXPECT_EQ(doc_->scroll_last_row, other_extent);
  EXPECT_EQ(sheet_record_of(doc_, 0)->scroll_last_row, 120);  // the window's sheet's extent
  EXPECT_TRUE(nodes(0).empty());
}

// A forced update does its work although updating is off, so even the cell flags that a mere
// clearing keeps are used up.
TEST_F(RepaintTest, ForcedUpdateClearsTheFlagsKeptWhileUpdatingIsOff) {
  screen_updating[0] = 0;
  invalidate({0, 0, 0, 0, 0x76}, CHANGE_CELLS);
  force_update_sheet_windows();
  EXPECT_EQ(record()->change_flags, 0);
}

TEST_F(RepaintTest, TitlesQueueTheHeadingsAndFirstShownCells) {
  lay_out_window();
  tail_->layout.rows.scroll_index = 3;
  tail_->layout.columns.scroll_index = 2;
  // With the first shown row 3 and column 2, the headings (index -1) and the first shown cells
  // form an L. It is listed as rows -1..3 at full width and then rows 4 onward with columns -1..2,
  // so the corner is not listed twice.
  sheetwin_invalidate_titles(doc_);
  EXPECT_EQ(nodes(), (std::vector<Node>{{-1, 3, -1, kAllIndexes, 7}, {4, kAllIndexes, -1, 2, 7}}));
}

TEST_F(RepaintTest, ChartObjectsQueueTheirAnchorCells) {
  // The objects are chained by next as chart, line, group, and the second chart hangs below the
  // group through data. The line is passed over. The group is queued with its own cells, rows
  // 40..44, because it holds a chart, and the member's rows 30..31 do not appear.
  DrawObject chart{}, line{}, member{}, group{};
  chart.type = OBJECT_CHART;
  chart.first_row = 2, chart.last_row = 5, chart.first_column = 1, chart.last_column = 3;
  line.type = OBJECT_LINE;
  line.first_row = 20, line.last_row = 21;
  member.type = OBJECT_CHART;
  member.first_row = 30, member.last_row = 31;
  group.type = OBJECT_GROUP;
  group.first_row = 40, group.last_row = 44, group.first_column = 0, group.last_column = 1;
  group.data = &member;
  chart.next = &line;
  line.next = &group;
  const int16_t before = doc_->change_counter;
  invalidate_chart_objects(&chart, nullptr, nullptr, doc_);
  EXPECT_EQ(nodes(), (std::vector<Node>{{2, 5, 1, 3, 7}, {40, 44, 0, 1, 7}}));
  // The counter rises once for each queued object: the chart and the group.
  EXPECT_EQ(doc_->change_counter, before + 2);
  doc_clear_pending_repaints(doc_);

  // A filter: no chart has cell references yet, so none meets it.
  const int16_t filter[4] = {0, 100, 0, 100};
  invalidate_chart_objects(&chart, filter, nullptr, doc_);
  EXPECT_TRUE(nodes().empty());
}

TEST_F(RepaintTest, WindowPartsInvalidateTheirRectangles) {
  lay_out_window();
  SheetLayout &layout = tail_->layout;
  const int32_t edit[4] = {1, 2, 3, 4}, tabs[4] = {580, 0, 599, 799};
  std::copy(edit, edit + 4, layout.edit_text);
  std::copy(tabs, tabs + 4, layout.tab_bar);
  // The direction pad gets an empty rectangle, so the mask 2 | 4 | 0x40 is expected to yield only
  // two rectangles, those of the edit text and the tab bar.
  const int32_t empty[4] = {-2, -2, -2, -2};
  std::copy(empty, empty + 4, layout.direction_pad);
  const int invalidate_slot = RECORDED_UPDATE_SLOT + 0;
  // Picks the invalidate calls out of the recording and then empties it, so that each use reports
  // only what came after the one before.
  auto rects = [&] {
    std::vector<std::vector<int64_t>> out;
    for (const DeviceCall &call : recorded_calls)
      if (call.slot == invalidate_slot) out.push_back(call.args);
    recorded_calls.clear();
    return out;
  };
  const int32_t *pane = layout.panes[PANE_SCROLLING].pixels;
  struct Case {
    int mask;
    std::vector<std::vector<int64_t>> expected;
  };
  // Bit 1 asks for the whole window and makes the other bits needless: 1 | 2 yields a single
  // rectangle and no separate one for the edit text.
  const Case cases[] = {
      {1 | 2, {{0, 0, 599, 799}}},
      {2 | 4 | 0x40, {{1, 2, 3, 4}, {580, 0, 599, 799}}},
      {0x10, {{pane[0], pane[1], pane[2], pane[3]}}},
      {0x20, {}},  // no frozen panes
  };
  for (const Case &c : cases) {
    recorded_calls.clear();
    sheetwin_invalidate_areas(doc_, c.mask);
    EXPECT_EQ(rects(), c.expected) << "mask " << c.mask;
  }
  // With updating off even a request for the whole window reaches the device as nothing.
  screen_updating[0] = 0;
  sheetwin_invalidate_areas(doc_, 1);
  EXPECT_TRUE(rects().empty());
}

TEST_F(RepaintTest, RelayoutInvalidatesTheWholeWindowAndShowsTheCurrentCell) {
  lay_out_window();
  struct Case {
    const char *name;
    // The functions take different arguments, so each case wraps its call in a lambda without
    // captures, which converts to this one pointer type.
    void (*run)(WorksheetDocument *document, WindowRecord *window);
    std::vector<int64_t> expected;  // the one invalidated rectangle
    bool shows_cell;
  };
  // The order matters: the last case relies on the pane rectangles that the relayouts before it
  // have computed.
  const Case cases[] = {
      {"relayout and redraw",
       [](WorksheetDocument *, WindowRecord *w) { sheetwin_relayout_and_redraw(w); },
       {0, 0, 599, 799},
       true},
      {"every window of the document",
       [](WorksheetDocument *d, WindowRecord *) { doc_relayout_windows(d); },
       {0, 0, 599, 799},
       true},
      {"the window",
       [](WorksheetDocument *, WindowRecord *w) { sheetwin_invalidate_window(w); },
       {0, 0, 599, 799},
       false},
      {"the cell area",
       [](WorksheetDocument *, WindowRecord *w) { sheetwin_invalidate_area(w); },
       {},  // pane 0 as the relayouts above left it
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    recorded_calls.clear();
    // A marker that is not the window's cell. Showing the current cell takes the window's cell
    // pointer, A1, and turns it into 0; otherwise the 9 stays.
    current_row = 9;
    c.run(doc_, window_);
    std::vector<std::vector<int64_t>> rects;
    for (const DeviceCall &call : recorded_calls)
      if (call.slot == RECORDED_UPDATE_SLOT) rects.push_back(call.args);
    std::vector<int64_t> expected = c.expected;
    // An empty expectation stands for the rectangle of pane 0, read only after the call because
    // the relayouts change it while the loop runs.
    if (expected.empty()) {
      const int32_t *pane = tail_->layout.panes[PANE_ALL].pixels;
      expected = {pane[0], pane[1], pane[2], pane[3]};
    }
    // Showing the current cell may queue its edit-bar parts again: inside
    // the first rectangle, which is the one the case asks for.
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects[0], expected);
    for (const std::vector<int64_t> &r : rects) {
      EXPECT_TRUE(r[0] >= expected[0] && r[1] >= expected[1] && r[2] <= expected[2] &&
                  r[3] <= expected[3]);
    }
    EXPECT_EQ(current_row, c.shows_cell ? 0 : 9);
  }
}

// The first call finds no work and must leave the list empty. The second finds an area and flags,
// and has to use up both.
TEST_F(RepaintTest, UpdateIfPendingOnlyWhenTheSheetHasWork) {
  sheetwin_update_if_pending(window_);
  EXPECT_TRUE(nodes().empty());
  invalidate({3, 3, 3, 3, 4}, CHANGE_CELLS);
  sheetwin_update_if_pending(window_);
  EXPECT_TRUE(nodes().empty());
  EXPECT_EQ(record()->change_flags, 0);
}

}  // namespace

namespace {

TEST_F(RepaintTest, WithoutMemoryANodeWidensInsteadOfLosingTheArea) {
  invalidate({0, 0, 0, 0, 4});
  invalidate({5, 5, 5, 5, 4});  // a second node after the head
  ASSERT_EQ(nodes().size(), 2u);
  // Armed only around this one change, so that the two nodes above still get their memory and only
  // the third area goes without a node.
  mem_fault_arm(1, true);
  invalidate({9, 9, 2, 2, 2});
  mem_fault_disarm();
  // Drops any error the failed allocation posted, since only the list matters here. The second
  // node, at row 5, column 5, grows to rows 5..9 and columns 2..5, and its kinds 4 and 2 join to
  // 6: more is painted than needed, but nothing is missed.
  pending_error = PendingError{};
  // The node where the insertion walk stopped grows over the area.
  EXPECT_EQ(nodes(), (std::vector<Node>{{0, 0, 0, 0, 4}, {5, 9, 2, 5, 6}}));
}

}  // namespace

// Switching the sheet a worksheet window shows: each sheet keeps its view
// and selection in the window, a temporary switch turns screen updating
// off until it is ended, and the scroll-bar thumbs.
#include <gtest/gtest.h>

#include "foundation/tests/pstr_util.h"
#include "sheet/document.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/repaint.h"
#include "sheetwin/sheet_views.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Every test starts with three sheets at positions 0, 1 and 2, the window showing position 0.
class SheetSwitchTest : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    ASSERT_EQ(sheet_insert(win_document(window_), 1, pstr_temp("Second")), 1);
    ASSERT_EQ(sheet_insert(win_document(window_), 2, pstr_temp("Third")), 1);
  }
  void TearDown() override {
    // Ends a temporary switch that a failed assertion may have left open, while the window it
    // refers to still exists.
    sheetwin_switch_sheet_temp(nullptr, -1);
    SheetWindowTest::TearDown();
  }

  // The window stores the sheet's id, not its position. The two differ once sheets are moved or
  // inserted, so tests compare positions through this.
  int shown() { return sheet_position(doc_, tail_->shown_sheet); }

  // A selection of two ranges, the pointer at its first cell.
  void select(int row, int column) {
    // Overwrites the head without freeing what hangs on it, so callers empty a list that may have
    // further items first. The first add then fills the empty head and the second becomes
    // head.next: select(4, 2) gives row 4, column 2, then rows 4 to 9 of column 5.
    tail_->sel.head = SelectionItem{};
    SelectionItem first{};
    first.first_row = first.last_row = static_cast<int16_t>(row);
    first.first_column = first.last_column = static_cast<int16_t>(column);
    first.kind = SEL_ITEM_CELLS;
    SelectionItem second = first;
    second.last_row = static_cast<int16_t>(row + 5);
    second.first_column = second.last_column = static_cast<int16_t>(column + 3);
    ASSERT_EQ(sel_list_add(&tail_->sel.head, &first), 1);
    ASSERT_EQ(sel_list_add(&tail_->sel.head, &second), 1);
    tail_->view.pointer_row = static_cast<int16_t>(row);
    tail_->view.pointer_column = static_cast<int16_t>(column);
  }
  // Checks one field of each range that depends on the row or column given to select(), enough to
  // tell the selections of two sheets apart.
  void expect_selection(int row, int column) {
    EXPECT_EQ(tail_->view.pointer_row, row);
    EXPECT_EQ(tail_->view.pointer_column, column);
    EXPECT_EQ(tail_->sel.head.first_row, row);
    ASSERT_NE(tail_->sel.head.next, nullptr);
    EXPECT_EQ(tail_->sel.head.next->last_row, row + 5);
    EXPECT_EQ(tail_->sel.head.next->first_column, column + 3);
  }
};

TEST_F(SheetSwitchTest, EachSheetKeepsItsViewAndSelection) {
  ASSERT_EQ(shown(), 0);
  list_free_all(&tail_->sel.head);
  select(4, 2);
  tail_->layout.rows.scroll_index = 3;
  ASSERT_EQ(sheetwin_switch_sheet(window_, 2, 1), 1);
  EXPECT_EQ(shown(), 2);
  EXPECT_EQ(doc_->current_sheet, sheet_at_position(doc_, 2));
  EXPECT_EQ(tail_->sel.head.next, nullptr) << "a sheet not shown before: one cell";
  // No list_free_all is needed before this one: the check above found nothing chained to the head.
  select(9, 7);
  ASSERT_EQ(sheetwin_switch_sheet(window_, 0, 1), 1);
  expect_selection(4, 2);
  EXPECT_EQ(tail_->layout.rows.scroll_index, 3);
  // The last argument is 0 here and 1 in the switches before; the view comes back either way.
  ASSERT_EQ(sheetwin_switch_sheet(window_, 2, 0), 1);
  expect_selection(9, 7);
}

TEST_F(SheetSwitchTest, SheetSettingsFollowTheSwitch) {
  // A reference to the document's live settings, not to a sheet's record. A switch saves them into
  // the record of the sheet being left and loads those of the sheet entered: 1, 2, 3, 4 goes to
  // sheet 0, 5, 6, 7, 8 to sheet 1, and going back brings the 4 into view again.
  SheetBounds &sort_range = doc_->stored_ranges[2];
  sort_range = SheetBounds{1, 2, 3, 4};
  ASSERT_EQ(sheetwin_switch_sheet(window_, 1, 1), 1);
  EXPECT_EQ(doc_->sheets[0].stored_ranges[2].last_column, 4) << "saved into the record left";
  sort_range = SheetBounds{5, 6, 7, 8};
  ASSERT_EQ(sheetwin_switch_sheet(window_, 0, 1), 1);
  EXPECT_EQ(sort_range.last_column, 4);
  EXPECT_EQ(doc_->sheets[1].stored_ranges[2].first_row, 5);
}

TEST_F(SheetSwitchTest, PositionsOutsideTheSheetsChangeNothing) {
  // With three sheets, 3 is the first position past the end and -1 the last one before the start.
  for (int position : {-1, 3, 40}) {
    EXPECT_EQ(sheetwin_switch_sheet(window_, position, 1), 0) << position;
    EXPECT_EQ(shown(), 0);
  }
}

TEST_F(SheetSwitchTest, TheShownSheetOnlySavesTheDocumentSettings) {
  doc_->stored_ranges[2] = SheetBounds{9, 9, 9, 9};
  const ViewState before = tail_->view;
  // Switching to the sheet already shown still returns 1 and stores the live settings in its
  // record, but leaves the pointer where it was.
  ASSERT_EQ(sheetwin_switch_sheet(window_, 0, 1), 1);
  EXPECT_EQ(doc_->sheets[0].stored_ranges[2].first_row, 9);
  EXPECT_EQ(tail_->view.pointer_row, before.pointer_row);
  EXPECT_EQ(shown(), 0);
}

TEST_F(SheetSwitchTest, ATemporarySwitchTurnsUpdatingOffUntilItEnds) {
  // Set to 1 so that the last check can tell a restored flag from one that was simply never
  // changed.
  screen_updating[0] = 1;
  sheetwin_switch_sheet_temp(window_, 2);
  EXPECT_EQ(shown(), 2);
  EXPECT_EQ(screen_updating[0], 0);
  // A second temporary switch ends the first one before it starts.
  sheetwin_switch_sheet_temp(window_, 1);
  EXPECT_EQ(shown(), 1);
  EXPECT_EQ(screen_updating[0], 0);
  sheetwin_switch_sheet_temp(nullptr, -1);
  // Back to the sheet shown before the first temporary switch, not to position 2 where the second
  // one began.
  EXPECT_EQ(shown(), 0);
  EXPECT_EQ(screen_updating[0], 1);
}

TEST_F(SheetSwitchTest, InsertedAndMovedSheetsTakeTheirViewsAlong) {
  list_free_all(&tail_->sel.head);
  select(6, 1);
  ASSERT_EQ(sheetwin_switch_sheet(window_, 2, 1), 1);
  // The first sheet moves to the end; its view goes with it.
  ASSERT_EQ(sheet_move(win_document(window_), 0, 3), 1);
  ASSERT_EQ(sheet_insert(win_document(window_), 0, pstr_temp("New")), 1);
  ASSERT_EQ(sheetwin_switch_sheet(window_, 3, 1), 1);
  EXPECT_EQ(sheet_at_position(doc_, 3), 0) << "the first sheet's id";
  expect_selection(6, 1);
  // Deletes the sheet the window is showing, which is also the last one.
  ASSERT_EQ(sheet_delete(sheetwin_sheet_view(window_), win_document(window_), 3), 1);
}

TEST_F(SheetSwitchTest, EveryViewOfTheDocumentFollowsTheSheets) {
  WindowRecord *other = open_worksheet_window(doc_, nullptr, 0, SHEETWIN_DEFAULT_TYPE);
  ASSERT_NE(other, nullptr);
  WorksheetWindowTail *second = sheetwin_tail(other);
  ASSERT_EQ(sheetwin_switch_sheet(other, 2, 1), 1);
  // Kept as an id because the insertion below moves the sheet from position 2 to 3.
  const int third = second->shown_sheet;
  // Inserted through the first window, the sheet has an entry in both.
  ASSERT_EQ(sheet_insert(win_document(window_), 0, pstr_temp("New")), 1);
  // Each window keeps one entry more than there are sheets: four sheets after the insertion, five
  // entries.
  EXPECT_EQ(second->sheet_view_count, doc_->sheet_count + 1);
  EXPECT_EQ(tail_->sheet_view_count, doc_->sheet_count + 1);
  // Deleted through the first window, the sheet the other one shows gives
  // way there to its neighbour.
  ASSERT_EQ(sheet_delete(sheetwin_sheet_view(window_), win_document(window_),
                         sheet_position(doc_, third)),
            1);
  EXPECT_NE(second->shown_sheet, third);
  // The deleted sheet was last of four, at position 3, so the neighbour that takes its place is
  // the one before it.
  EXPECT_EQ(sheet_position(doc_, second->shown_sheet), 2);
  // The fixture knows only its own window, so this one is forgotten here, before TearDown frees
  // the document.
  worksheet_window_forget(other);
}

// At or before the first position the thumb is at 0, at or past the end it is at the full length.
// Between them it is proportional, 25 of 50 giving 50 of 100, but kept off the ends: 1 of 50 gives
// 5, not 2.
TEST(ScrollThumb, MarginsAndEnds) {
  struct Case {
    int length, position, first, end, expected;
  } cases[] = {
      {100, 0, 0, 50, 0},   {100, -3, 0, 50, 0},   {100, 50, 0, 50, 100}, {100, 70, 0, 50, 100},
      {100, 25, 0, 50, 50}, {100, 1, 0, 50, 5},    {6, 3, 0, 6, 3},       {6, 1, 0, 4, 2},
      {106, 10, 10, 20, 0}, {106, 15, 10, 20, 58},
  };
  for (const Case &c : cases)
    EXPECT_EQ(scroll_thumb_position(c.length, c.position, c.first, c.end), c.expected)
        << c.length << " " << c.position;
}

}  // namespace

// Cells marked by a command become the window's selection: the runs of
// each row joined into rectangles as the repaint list joins them, in the
// order of their first row, then first column, with the pointer on the
// first; clearing a range only clears its marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tests/pstr_util.h"
#include "sheet/cell_storage.h"
#include "sheet/reference.h"
#include "sheet/repaint.h"
#include "sheet/sheets.h"
#include "sheetwin/changed_marks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/tests/sheet_command_fixture.h"
#include "shell/window_registry.h"

namespace {

class MarkedCellsTest : public SheetCommandTest {
 protected:
  // Enters a number in every cell of the rectangles and marks it.
  void mark(std::initializer_list<SheetBounds> areas, uint8_t marks = CELL_MARK_CHANGED) {
    for (const SheetBounds &a : areas) {
      for (int r = a.first_row; r <= a.last_row; r++) {
        for (int c = a.first_column; c <= a.last_column; c++) {
          const std::string name = cell_name(r, c);
          if (slot(name.c_str()) == nullptr) enter(name.c_str(), "1");
          slot(name.c_str())->marks |= marks;
        }
      }
    }
  }
  static std::string cell_name(int row, int column) {
    return std::string(1, static_cast<char>('A' + column)) + std::to_string(row + 1);
  }
  // The selection's cell ranges as "A1:B2", in list order.
  std::vector<std::string> selection() const {
    std::vector<std::string> ranges;
    for (const SelectionItem *i = sheetwin_selection(window_); i != nullptr; i = i->next) {
      if (i->kind != SEL_ITEM_CELLS) continue;
      ranges.push_back(cell_name(i->first_row, i->first_column) + ":" +
                       cell_name(i->last_row, i->last_column));
    }
    return ranges;
  }
  std::string pointer() const {
    int16_t row = 0, column = 0;
    sheetwin_cell_pointer(window_, &row, &column);
    return cell_name(row, column);
  }
  uint8_t marks_of(const char *name) { return slot(name)->marks; }
};

struct MarkedCase {
  const char *what;
  std::initializer_list<SheetBounds> marked;
  std::vector<std::string> selected;
};

TEST_F(MarkedCellsTest, MarkedCellsBecomeRectanglesInRowThenColumnOrder) {
  const MarkedCase cases[] = {
      {"an L: the column above, then the foot",
       {bounds("A1", "A3"), bounds("B3", "B3")},
       {"A1:A2", "A3:B3"}},
      {"a rectangle that ends late still goes first",
       {bounds("B1", "B3"), bounds("D1", "D1"), bounds("F2", "F2")},
       {"B1:B3", "D1:D1", "F2:F2"}},
      {"runs of one row stay apart; a wider run below starts anew",
       {bounds("A1", "A1"), bounds("C1", "C1"), bounds("A2", "C2")},
       {"A1:A1", "C1:C1", "A2:C2"}},
      {"a gap row ends a rectangle", {bounds("B2", "C3"), bounds("B5", "C5")}, {"B2:C3", "B5:C5"}},
  };
  for (const MarkedCase &c : cases) {
    SCOPED_TRACE(c.what);
    select({});
    mark(c.marked);
    select_marked_cells(window_, -1, nullptr);
    EXPECT_EQ(selection(), c.selected);
    EXPECT_EQ(pointer(), c.selected.front().substr(0, c.selected.front().find(':')));
    for (const SheetBounds &a : c.marked) {
      EXPECT_EQ(slot(cell_name(a.first_row, a.first_column).c_str())->marks & CELL_MARK_CHANGED, 0);
    }
  }
}

// More rectangles than the repaint list keeps before it folds them into
// row bands: each marked cell still becomes a range of its own.
TEST_F(MarkedCellsTest, ScatteredMarksAreNotFoldedIntoBands) {
  select({});
  std::vector<std::string> expected;
  for (int row = 0; row < 40; row++) {
    for (int column = row % 2; column < 16; column += 2) {
      const std::string name = cell_name(row, column);
      enter(name.c_str(), "1");
      slot(name.c_str())->marks |= CELL_MARK_CHANGED;
      expected.push_back(name + ":" + name);
    }
  }
  select_marked_cells(window_, -1, nullptr);
  EXPECT_EQ(selection(), expected);
}

// Repaints queued before, folded into row bands, are not selected.
TEST_F(MarkedCellsTest, OnlyMarkedCellsAreSelectedOnABandedSheet) {
  select({});
  for (int row = 0; row < 300; row++)
    sheet_invalidate_range(doc_, -1, row, row, row % 7 * 2, row % 7 * 2, CHANGE_CELLS, 6);
  mark({bounds("C4", "D5")});
  select_marked_cells(window_, -1, nullptr);
  EXPECT_EQ(selection(), std::vector<std::string>{"C4:D5"});
}

TEST_F(MarkedCellsTest, ARangeOnlyClearsItsOwnMarks) {
  select({bounds("E5", "E5")});
  mark({bounds("A1", "C3")}, CELL_MARK_CHANGED | CELL_MARK_VISIBLE);
  const SheetBounds range = bounds("B1", "C2");
  select_marked_cells(window_, -1, &range);
  EXPECT_EQ(selection(), std::vector<std::string>{"E5:E5"});
  EXPECT_EQ(marks_of("B2"), 0);
  EXPECT_EQ(marks_of("C1"), 0);
  EXPECT_EQ(marks_of("A1"), CELL_MARK_CHANGED | CELL_MARK_VISIBLE);
  EXPECT_EQ(marks_of("B3"), CELL_MARK_CHANGED | CELL_MARK_VISIBLE);
}

// A window showing another sheet than its document's current one clears
// the marks of the sheet it shows.
TEST_F(MarkedCellsTest, ARangeClearsTheSheetItIsGiven) {
  ASSERT_EQ(sheet_insert(win_document(window_), 1, pstr_temp("Second")), 1);
  ASSERT_EQ(sheetwin_switch_sheet(window_, 1, 0), 1);
  current_sheet = doc_->current_sheet;
  const int second = doc_->current_sheet;
  mark({bounds("A1", "B2")}, CELL_MARK_CHANGED | CELL_MARK_VISIBLE);
  ASSERT_EQ(sheetwin_switch_sheet(window_, 0, 0), 1);
  current_sheet = doc_->current_sheet;
  const SheetBounds range = bounds("A1", "B2");
  select_marked_cells(window_, second, &range);
  ASSERT_EQ(sheetwin_switch_sheet(window_, 1, 0), 1);
  current_sheet = doc_->current_sheet;
  EXPECT_EQ(marks_of("A1"), 0);
  EXPECT_EQ(marks_of("B2"), 0);
}

}  // namespace

// Moves of the cell pointer and the selection: the movement codes and
// flag words as the keyboard, the mouse and the entry use them.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "sheet/document.h"
#include "sheet/row_table.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/repaint.h"
#include "sheetwin/tests/selection_fixture.h"
#include "sheetwin/worksheet_window.h"

namespace {

// The flag part of a plain arrow key, to be combined with a direction. It clears cell ranges and
// objects but not pointing ranges, which need MOVEF_DROP_POINTING or their own move.
constexpr int ARROW = MOVE_CLEAR_CELLS | MOVE_CLEAR_OBJECTS | MOVE_POINTER | MOVE_NEW_RANGE;
// The flag part of an arrow with shift. It lacks MOVE_POINTER, so the range grows or shrinks while
// the pointer stays: from row 0, shift+down gives rows 0..1 with the pointer still on row 0.
constexpr int SHIFT = MOVE_EXTEND | MOVE_FROM_RANGE;
// As a last row or column it means the whole column or row. It is the greatest int16_t, so it
// survives the cast into an item's fields.
constexpr int WHOLE = 0x7fff;

// Rows come first, then columns, and both ends are inclusive.
constexpr ItemSpec cells(int r1, int r2, int c1, int c2) {
  return {SEL_ITEM_CELLS, r1, r2, c1, c2};
}
constexpr ItemSpec pointing(int r1, int r2, int c1, int c2) {
  return {SEL_ITEM_POINTING, r1, r2, c1, c2};
}

// One call of sheetwin_move_cell_pointer with the state before and after it. Row and column are a
// target for MOVE_TO and offsets for MOVE_BY; the direction codes pass zeros. The braces in kMoves
// fill the fields by position, so a new field in the middle shifts every row of the table.
struct MoveCase {
  const char *name;
  std::vector<ItemSpec> before;
  int current;
  int pointer[2];
  int code, flags, row, column;
  // 1 when the move is carried out, even if a bound keeps the pointer in place; 0 when it is
  // refused, and then the list and the pointer must be as before.
  int result;
  std::vector<ItemSpec> after;
  int pointer_after[2];
  // Clearing can shift positions. In the case with three items, the two cell ranges go, the
  // pointing range becomes the head, and the new cell is added behind it, so the current index is
  // 1.
  int current_after;
};

// Two cases traced: shift+up on rows 2..4 with the anchor at row 2 moves the far end from 4 to 3,
// giving 2..3. By offsets 3 and -1, the cell 2, 2 becomes 5, 1. A row or column of -1 stands for a
// heading, so -1, 2 selects rows 0..WHOLE of column 2 and puts the pointer on row 0.
const MoveCase kMoves[] = {
    {"down",
     {cells(0, 0, 0, 0)},
     0,
     {0, 0},
     MOVE_DOWN | ARROW,
     0,
     0,
     0,
     1,
     {cells(1, 1, 0, 0)},
     {1, 0},
     0},
    {"right",
     {cells(0, 0, 0, 0)},
     0,
     {0, 0},
     MOVE_RIGHT | ARROW,
     0,
     0,
     0,
     1,
     {cells(0, 0, 1, 1)},
     {0, 1},
     0},
    {"up from the least row stays",
     {cells(0, 0, 0, 0)},
     0,
     {0, 0},
     MOVE_UP | ARROW,
     0,
     0,
     0,
     1,
     {cells(0, 0, 0, 0)},
     {0, 0},
     0},
    {"left from the least column stays",
     {cells(3, 3, 0, 0)},
     0,
     {3, 0},
     MOVE_LEFT | ARROW,
     0,
     0,
     0,
     1,
     {cells(3, 3, 0, 0)},
     {3, 0},
     0},
    {"an arrow drops every other item",
     {cells(0, 1, 0, 1), cells(5, 5, 5, 5), pointing(7, 7, 7, 7)},
     1,
     {5, 5},
     MOVE_DOWN | ARROW,
     0,
     0,
     0,
     1,
     {pointing(7, 7, 7, 7), cells(6, 6, 5, 5)},
     {6, 5},
     1},
    {"shift+down extends from the anchor",
     {cells(0, 0, 0, 0)},
     0,
     {0, 0},
     MOVE_DOWN | SHIFT,
     0,
     0,
     0,
     1,
     {cells(0, 1, 0, 0)},
     {0, 0},
     0},
    {"shift+down again grows the range",
     {cells(0, 1, 0, 0)},
     0,
     {0, 0},
     MOVE_DOWN | SHIFT,
     0,
     0,
     0,
     1,
     {cells(0, 2, 0, 0)},
     {0, 0},
     0},
    {"shift+up shrinks from the far end",
     {cells(2, 4, 1, 1)},
     0,
     {2, 1},
     MOVE_UP | SHIFT,
     0,
     0,
     0,
     1,
     {cells(2, 3, 1, 1)},
     {2, 1},
     0},
    {"shift+right on whole columns keeps the rows",
     {cells(0, WHOLE, 2, 2)},
     0,
     {0, 2},
     MOVE_RIGHT | SHIFT,
     0,
     0,
     0,
     1,
     {cells(0, WHOLE, 2, 3)},
     {0, 2},
     0},
    {"shift+down on whole rows keeps the columns",
     {cells(3, 3, 0, WHOLE)},
     0,
     {3, 0},
     MOVE_DOWN | SHIFT,
     0,
     0,
     0,
     1,
     {cells(3, 4, 0, WHOLE)},
     {3, 0},
     0},
    {"a click makes a new single cell",
     {cells(0, 3, 0, 3)},
     0,
     {0, 0},
     MOVE_TO | MOVE_EXTEND | ARROW,
     0x3000,
     5,
     2,
     1,
     {cells(5, 5, 2, 2)},
     {5, 2},
     0},
    {"control+click adds a range",
     {cells(0, 0, 0, 0)},
     0,
     {0, 0},
     MOVE_TO | MOVE_EXTEND | MOVE_POINTER | MOVE_NEW_RANGE,
     0x3000,
     5,
     2,
     1,
     {cells(0, 0, 0, 0), cells(5, 5, 2, 2)},
     {5, 2},
     1},
    {"a heading click selects whole columns",
     {cells(0, 0, 0, 0)},
     0,
     {0, 0},
     MOVE_TO | MOVE_EXTEND | ARROW,
     0x3000,
     -1,
     2,
     1,
     {cells(0, WHOLE, 2, 2)},
     {0, 2},
     0},
    {"a row heading click selects whole rows",
     {cells(0, 0, 0, 0)},
     0,
     {0, 0},
     MOVE_TO | MOVE_EXTEND | ARROW,
     0x3000,
     4,
     -1,
     1,
     {cells(4, 4, 0, WHOLE)},
     {4, 0},
     0},
    {"by offsets",
     {cells(2, 2, 2, 2)},
     0,
     {2, 2},
     MOVE_BY | ARROW,
     0,
     3,
     -1,
     1,
     {cells(5, 5, 1, 1)},
     {5, 1},
     0},
    {"the first cell",
     {cells(9, 9, 9, 9)},
     0,
     {9, 9},
     MOVE_FIRST_CELL | ARROW,
     0,
     0,
     0,
     1,
     {cells(0, 0, 0, 0)},
     {0, 0},
     0},
    {"return moves the pointer inside the range",
     {cells(0, 2, 0, 1)},
     0,
     {0, 0},
     MOVE_TO | MOVE_POINTER,
     MOVEF_KEEP_ENTRY,
     1,
     0,
     1,
     {cells(0, 2, 0, 1)},
     {1, 0},
     0},
    {"the titles refuse a move",
     {{SEL_ITEM_TITLES, 0, 0, 0, 0}},
     0,
     {0, 0},
     MOVE_DOWN | MOVE_POINTER,
     0,
     0,
     0,
     0,
     {{SEL_ITEM_TITLES, 0, 0, 0, 0}},
     {0, 0},
     0},
    {"the titles refuse an extension",
     {cells(0, 0, 0, 0), {SEL_ITEM_TITLES, 0, 0, 0, 0}},
     1,
     {0, 0},
     MOVE_DOWN | SHIFT,
     0,
     0,
     0,
     0,
     {cells(0, 0, 0, 0), {SEL_ITEM_TITLES, 0, 0, 0, 0}},
     {0, 0},
     1},
    {"clearing bits take over from the titles",
     {{SEL_ITEM_TITLES, 0, 0, 0, 0}},
     0,
     {0, 0},
     MOVE_DOWN | ARROW,
     0,
     0,
     0,
     1,
     {cells(1, 1, 0, 0)},
     {1, 0},
     0},
    {"a pointing range moves without the pointer",
     {cells(0, 0, 0, 0), pointing(1, 1, 1, 1)},
     0,
     {0, 0},
     MOVE_DOWN,
     MOVEF_FROM_POINT_ANCHOR | MOVEF_SINGLE_POINT,
     0,
     0,
     1,
     {cells(0, 0, 0, 0), pointing(2, 2, 1, 1)},
     {0, 0},
     0},
    {"a pointing range moves the pointer with 0x2000",
     {cells(0, 0, 0, 0), pointing(1, 1, 1, 1)},
     0,
     {0, 0},
     MOVE_DOWN | MOVE_POINTER,
     MOVEF_FROM_POINT_ANCHOR | MOVEF_SINGLE_POINT,
     0,
     0,
     1,
     {cells(0, 0, 0, 0), pointing(2, 2, 1, 1)},
     {2, 1},
     0},
    {"a new pointing range leaves the current item",
     {cells(0, 0, 0, 0)},
     0,
     {0, 0},
     MOVE_TO | MOVE_NEW_RANGE,
     MOVEF_NEW_POINTING,
     4,
     4,
     1,
     {cells(0, 0, 0, 0), pointing(4, 4, 4, 4)},
     {0, 0},
     0},
    {"pointing ranges dropped on their own",
     {cells(0, 0, 0, 0), pointing(1, 1, 1, 1)},
     0,
     {0, 0},
     0,
     MOVEF_DROP_POINTING,
     0,
     0,
     1,
     {cells(0, 0, 0, 0)},
     {0, 0},
     0},
    {"range end given",
     {cells(0, 0, 0, 0)},
     0,
     {0, 0},
     MOVE_TO | MOVE_RANGE_END | ARROW,
     0,
     2,
     1,
     1,
     {cells(2, 4, 1, 3)},
     {2, 1},
     0},
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// MoveCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const MoveCase &c, std::ostream *out) { *out << c.name; }

// SelectionTest takes no parameter, so the parameter interface is mixed in here and the plain
// TEST_F tests can go on using the same base.
class SelectionMoveTest : public SelectionTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(SelectionMoveTest, MovesPointerAndRanges) {
  const MoveCase &c = GetParam();
  set_list(c.before, c.current);
  set_pointer(c.pointer[0], c.pointer[1]);
  // Extensions are measured from this anchor, and SetUp leaves it at 0, 0. The shift+up case, for
  // one, needs it at 2, 1.
  sel_anchor[0] = static_cast<int16_t>(c.pointer[0]);
  sel_anchor[1] = static_cast<int16_t>(c.pointer[1]);
  // Moves with MOVEF_FROM_POINT_ANCHOR start from this second anchor, so it is put on the first
  // cell of the pointing range: 1, 1 moves down to 2, 1. With several pointing ranges the last one
  // would win.
  for (const ItemSpec &item : c.before) {
    if (item.kind != SEL_ITEM_POINTING) continue;
    point_anchor[0] = static_cast<int16_t>(item.first_row);
    point_anchor[1] = static_cast<int16_t>(item.first_column);
  }
  // The far corner is not in the table. The range-end case starts at row 2, column 1, and with 4
  // and 3 here gives rows 2..4 and columns 1..3; other cases pass zeros.
  const int row2 = c.code & MOVE_RANGE_END ? 4 : 0, column2 = c.code & MOVE_RANGE_END ? 3 : 0;
  EXPECT_EQ(sheetwin_move_cell_pointer(window_, c.code, c.flags, c.row, c.column, row2, column2),
            c.result);
  // Items are compared in list order, so a case fails also when the right items come in another
  // order.
  EXPECT_EQ(list(), c.after);
  EXPECT_EQ(pointer_row(), c.pointer_after[0]);
  EXPECT_EQ(pointer_column(), c.pointer_after[1]);
  EXPECT_EQ(current_index(), c.current_after);
}

// GoogleTest accepts only letters, digits and underscores in a parameter name and wants each name
// once. Case names that differ only in punctuation or spaces would therefore collide.
INSTANTIATE_TEST_SUITE_P(Codes, SelectionMoveTest, ::testing::ValuesIn(kMoves),
                         [](const ::testing::TestParamInfo<MoveCase> &info) {
                           std::string name;
                           // The cast matters because isalnum is undefined for a negative char.
                           for (const char *p = info.param.name; *p; p++)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST_F(SelectionTest, TitleRowsBoundThePointer) {
  // Rows 0 to 2 become title rows, so row 3 is the least row the pointer may reach. The move up
  // still returns 1, but neither the pointer nor the view changes.
  tail_->layout.first_scrollable_row = 3;
  set_list({cells(3, 3, 0, 0)});
  set_pointer(3, 0);
  EXPECT_EQ(sheetwin_move_cell_pointer(window_, MOVE_UP | ARROW, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(pointer_row(), 3);
  EXPECT_EQ(tail_->layout.rows.scroll_index, 0);
  EXPECT_EQ(tail_->layout.rows.last_full, 28);
}

TEST_F(SelectionTest, PageDownStopsAtTheLastRow) {
  // A page is 29 rows here, so page down from row 30 would reach 59; the active area cuts that to
  // 40.
  doc_->area.last_row = 40;
  set_list({cells(30, 30, 0, 0)});
  set_pointer(30, 0);
  ASSERT_EQ(sheetwin_move_cell_pointer(window_, MOVE_PAGE_DOWN | ARROW, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(pointer_row(), 40);
  EXPECT_EQ(list(), std::vector<ItemSpec>{cells(40, 40, 0, 0)});
  // The view follows: the last full row becomes the target.
  EXPECT_EQ(tail_->layout.rows.last_full, 40);
}

TEST_F(SelectionTest, PageDownByTheShownRows) {
  // Rows 0 to 28 are shown whole: a page is 29 rows.
  ASSERT_EQ(sheetwin_move_cell_pointer(window_, MOVE_PAGE_DOWN | ARROW, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(pointer_row(), 29);
  // The view moves by the same page as the pointer: 28 + 29 = 57.
  EXPECT_EQ(tail_->layout.rows.last_full, 57);
}

// The range's far end is row WHOLE. A view that followed that end would jump to the bottom of the
// sheet, so the rows must stay where they were.
TEST_F(SelectionTest, WholeColumnExtensionDoesNotScrollToTheEnd) {
  set_list({cells(0, WHOLE, 2, 2)});
  set_pointer(0, 2);
  // Only the column needs setting; SetUp has already put the row anchor at 0.
  sel_anchor[1] = 2;
  ASSERT_EQ(sheetwin_move_cell_pointer(window_, MOVE_RIGHT | SHIFT, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(tail_->layout.rows.scroll_index, 0);
  EXPECT_EQ(tail_->layout.rows.last_full, 28);
}

TEST_F(SelectionTest, SetViewClampsToTheActiveArea) {
  doc_->area.last_column = 50;
  // Column 70 is cut to the last active column, 50, while row 100 is taken as given. Only the view
  // moves: the pointer stays on row 0.
  ASSERT_EQ(sheetwin_move_cell_pointer(window_, MOVE_SET_VIEW, MOVEF_KEEP_ENTRY, 100, 70, 0, 0), 1);
  EXPECT_EQ(tail_->layout.rows.scroll_index, 100);
  EXPECT_EQ(tail_->layout.columns.scroll_index, 50);
  EXPECT_EQ(pointer_row(), 0);
}

TEST_F(SelectionTest, ScreenUpdatingOffStillMovesAndFlagsTheCurrentCell) {
  screen_updating[0] = 0;
  SheetRecord *record = sheet_record_of(doc_, current_sheet);
  ASSERT_NE(record, nullptr);
  // Cleared so that the bit tested below can come only from this move; it is cleared again before
  // the second one.
  record->change_flags = 0;
  ASSERT_EQ(sheetwin_move_cell_pointer(window_, MOVE_DOWN | ARROW, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(pointer_row(), 1);
  EXPECT_EQ(current_row, 1);
  EXPECT_NE(record->change_flags & CHANGE_CURRENT_CELL, 0);
  // The flag word's 0x8000 leaves the entry line alone.
  record->change_flags = 0;
  ASSERT_EQ(sheetwin_move_cell_pointer(window_, MOVE_DOWN | ARROW, MOVEF_NO_ENTRY_SHOW, 0, 0, 0, 0),
            1);
  EXPECT_EQ(record->change_flags & CHANGE_CURRENT_CELL, 0);
}

// The pointing range is the third of four items, so this also covers relinking: it has to end up
// as the only item, in the head. With nothing to keep, the list must read as empty.
TEST_F(SelectionTest, ClearingKeepsOnlyThePointingRange) {
  set_list({cells(0, 1, 0, 1),
            {SEL_ITEM_OBJECT, 0, 0, 0, 0},
            pointing(3, 3, 3, 3),
            {SEL_ITEM_HEADER, 0, 0, 0, 0}});
  set_pointer(1, 1);
  sheetwin_clear_selection(window_);
  EXPECT_EQ(list(), std::vector<ItemSpec>{pointing(3, 3, 3, 3)});
  EXPECT_EQ(pointer_row(), 1);
  EXPECT_EQ(pointer_column(), 1);
  set_list({cells(0, 1, 0, 1)});
  sheetwin_clear_selection(window_);
  EXPECT_TRUE(list().empty());
}

TEST_F(SelectionTest, PointerOfAWindowThatIsNotCurrent) {
  set_pointer(4, 5);
  sheetwin_make_current(nullptr);
  // With the globals zeroed, 4 and 5 can come only from what the window itself holds.
  current_row = current_column = 0;
  EXPECT_EQ(pointer_row(), 4);
  EXPECT_EQ(pointer_column(), 5);
  // A move makes the window current with its own pointer.
  ASSERT_EQ(sheetwin_move_cell_pointer(window_, MOVE_DOWN | ARROW, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(current_sheet_window, window_);
  // Row 5 is the window's own row 4 plus one. A move that started from the zeroed globals would
  // end at row 1, column 0.
  EXPECT_EQ(current_row, 5);
  EXPECT_EQ(current_column, 5);
}

}  // namespace

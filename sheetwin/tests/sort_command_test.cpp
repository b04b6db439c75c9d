// The sort statement on a real document in a worksheet window: keys from
// the selection (columns and rows, ascending and descending), the order of
// kinds and of collated texts, formulas moving with their rows, the
// selection sorted in place of a one-cell sort range, whole columns cut at
// the last used row, and the errors.
#include "sheet/sort_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "foundation/errors.h"
#include "script/run_script.h"
#include "sheet/cell_storage.h"
#include "sheet/row_table.h"
#include "sheetwin/tests/sheet_command_fixture.h"

namespace {

class SortCommandTest : public SheetCommandTest {
 protected:
  // Hands the command its sub-command as the first byte of the block, without going through the
  // script compiler.
  int run(uint8_t sub) {
    const uint8_t block[] = {sub, 0};
    return sort_command(block);
  }
  // The texts of one column from `first` down `count` rows.
  std::vector<std::string> column(char letter, int first, int count) {
    // The texts show the kind of each cell: a number reads "#2", an error "!9", a text stands bare
    // and an empty cell gives an empty string.
    std::vector<std::string> out;
    for (int r = first; r < first + count; r++)
      out.push_back(text((std::string(1, letter) + std::to_string(r)).c_str()));
    return out;
  }
  // Enters the texts down from row `first`; an empty one leaves its cell.
  void fill(char letter, int first, const std::vector<std::string> &typed) {
    // Skipped entries still count as rows, so {"c", "", "a"} from row 1 puts a in row 3.
    for (size_t k = 0; k < typed.size(); k++)
      if (!typed[k].empty())
        enter((std::string(1, letter) + std::to_string(first + k)).c_str(), typed[k]);
  }
  using Texts = std::vector<std::string>;
};

// Column A has ties that only column B can settle: ascending on both, the two apples come out as 2
// then 9 and the two pears as 1 then 3.
TEST_F(SortCommandTest, TextKeyThenNumberKeyAscendingAndDescending) {
  fill('A', 1, {"pear", "apple", "pear", "fig", "apple"});
  fill('B', 1, {"3", "9", "1", "4", "2"});
  struct Case {
    uint8_t first_direction;  // keys of column A
    uint8_t then_direction;   // added keys of column B
    Texts a, b;
  };
  const Case cases[] = {
      {SORT_KEYS_ASCENDING,
       SORT_ADD_ASCENDING,
       {"apple", "apple", "fig", "pear", "pear"},
       {"#2", "#9", "#4", "#1", "#3"}},
      {SORT_KEYS_DESCENDING,
       SORT_ADD_ASCENDING,
       {"pear", "pear", "fig", "apple", "apple"},
       {"#1", "#3", "#4", "#2", "#9"}},
      {SORT_KEYS_ASCENDING,
       SORT_ADD_DESCENDING,
       {"apple", "apple", "fig", "pear", "pear"},
       {"#9", "#2", "#4", "#3", "#1"}},
  };
  // The rows are not refilled between cases; each sorts what the former left. That is sound
  // because no two rows hold the same pair of values, so the starting order cannot show in the
  // result.
  for (const Case &c : cases) {
    select({bounds("A1", "B5")});
    ASSERT_EQ(run(SORT_SET_RANGE), 1);
    select({bounds("A1", "A1")});
    ASSERT_EQ(run(c.first_direction), 1);
    // The selected cell only names its column, so B2 serves as well as B1 would.
    select({bounds("B2", "B2")});
    ASSERT_EQ(run(c.then_direction), 1);
    // Two in every round: keys from the former case must not pile up.
    ASSERT_EQ(doc_->sort_key_count, 2);
    ASSERT_EQ(run(SORT_RUN), 1);
    EXPECT_EQ(column('A', 1, 5), c.a) << int(c.first_direction) << int(c.then_direction);
    EXPECT_EQ(column('B', 1, 5), c.b) << int(c.first_direction) << int(c.then_direction);
  }
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(doc_->modified, 1);
}

TEST_F(SortCommandTest, KindsSortEmptyTextErrorNumber) {
  fill('A', 1, {"7", "=1/0", "beta", "", "alpha", "-2"});
  fill('B', 1, {"r1", "r2", "r3", "r4", "r5", "r6"});
  // The sort places A2 by its result, so the division by zero has to be calculated first.
  recalc();
  // Column A holds six different values and settles the order alone; the labels in column B show
  // where each row went.
  select({bounds("A1", "B6"), bounds("A1", "A6")});
  ASSERT_EQ(run(SORT_SET_RANGE), 1);
  ASSERT_EQ(run(SORT_RUN), 1);
  // The empty cell (r4) leads, then alpha and beta (r5, r3), the error (r2), and the numbers -2
  // and 7 (r6, r1).
  EXPECT_EQ(column('B', 1, 6), (Texts{"r4", "r5", "r3", "r2", "r6", "r1"}));
  EXPECT_EQ(text("A3"), "beta");
  EXPECT_EQ(text("A4"), "!9") << "the formula cell moved whole, by its result";
}

TEST_F(SortCommandTest, FormulasMoveWithTheirRowsUnchanged) {
  fill('A', 1, {"30", "10", "20"});
  fill('B', 1, {"=A1*2", "=A2*2", "=A3*2"});
  enter("D1", "=B1+B2*100");  // refers to positions, not to the moved cells
  recalc();
  select({bounds("A1", "B3"), bounds("A1", "A3")});
  ASSERT_EQ(run(SORT_SET_RANGE), 1);
  ASSERT_EQ(run(SORT_RUN), 1);
  // Recalculating exposes references that failed to follow: had the formulas kept their old rows,
  // column B would now read 40, 60, 20.
  recalc();
  EXPECT_EQ(column('A', 1, 3), (Texts{"#10", "#20", "#30"}));
  EXPECT_EQ(column('B', 1, 3), (Texts{"#20", "#40", "#60"})) << "relative references follow";
  // D1 lies outside the sort range and keeps reading B1 and B2, so it goes from 60 + 20 * 100 =
  // 2060 to 4020.
  EXPECT_EQ(number("D1"), 20 + 40 * 100);
  // The moved formulas are tracked at their new places.
  enter("A1", "11");
  recalc();
  EXPECT_EQ(number("B1"), 22);
  EXPECT_EQ(number("D1"), 22 + 40 * 100);
}

TEST_F(SortCommandTest, KeysAsRowsSortTheColumns) {
  fill('A', 1, {"3", "c"});
  fill('B', 1, {"1", "a"});
  fill('C', 1, {"2", "b"});
  select({bounds("A1", "C2")});
  ASSERT_EQ(run(SORT_SET_RANGE), 1);
  // A whole row as the selection makes the key a row, where a single cell stands for its column.
  // Rows count from 0, so this is row 1.
  select({rows(0, 0)});
  ASSERT_EQ(run(SORT_KEYS_ASCENDING), 1);
  EXPECT_EQ(doc_->sort_orientation, 0);
  ASSERT_EQ(run(SORT_RUN), 1);
  EXPECT_EQ(text("A2") + text("B2") + text("C2"), "abc");
  EXPECT_EQ(text("A1") + text("B1") + text("C1"), "#1#2#3");
}

// Column A alone would leave ties: a sort that kept tied rows in their old order would give d, c,
// b, a. Column B as second key turns that into c, d, a, b.
TEST_F(SortCommandTest, WithoutKeysEveryColumnIsAKeyLeftToRight) {
  fill('A', 1, {"2", "1", "2", "1"});
  fill('B', 1, {"b", "d", "a", "c"});
  select({bounds("A1", "B4")});
  ASSERT_EQ(run(SORT_SET_RANGE), 1);
  ASSERT_EQ(doc_->sort_key_count, 0);
  ASSERT_EQ(run(SORT_RUN), 1);
  EXPECT_EQ(column('B', 1, 4), (Texts{"c", "d", "a", "b"}));
}

TEST_F(SortCommandTest, OneCellSortRangeSortsTheSelection) {
  // The lowest value sits just below the selection and would climb to A1 if the sort reached one
  // row too far.
  fill('A', 1, {"3", "1", "2", "0"});
  doc_->stored_ranges[SORT_RANGE_SLOT] = bounds("E5", "E5");
  select({bounds("A1", "A3")});
  ASSERT_EQ(run(SORT_RUN), 1);
  EXPECT_EQ(column('A', 1, 4), (Texts{"#1", "#2", "#3", "#0"})) << "A4 lies outside";
}

TEST_F(SortCommandTest, WholeColumnsEndAtTheLastUsedRow) {
  fill('A', 1, {"b", "c", "a"});
  // The bounds are first row, last row, first column, last column, counted from 0: all of column
  // A.
  doc_->stored_ranges[SORT_RANGE_SLOT] = SheetBounds{0, SHEET_LAST_ROW, 0, 0};
  ASSERT_EQ(run(SORT_RUN), 1);
  EXPECT_EQ(column('A', 1, 3), (Texts{"a", "b", "c"}));
  EXPECT_EQ(sheet_record_of(doc_, doc_->current_sheet)->last_row < 1000, true)
      << "no row table down to the sheet's end";
}

TEST_F(SortCommandTest, CellsGetSlotsOnlyWhereCellsArrive) {
  fill('A', 1, {"c", "", "a"});
  enter("D2", "x");  // the only cell of row 2 lies far right
  doc_->stored_ranges[SORT_RANGE_SLOT] = bounds("A1", "Z3");
  doc_->sort_key_count = 0;
  ASSERT_EQ(run(SORT_RUN), 1);
  EXPECT_EQ(column('A', 1, 3), (Texts{"", "a", "c"}));
  EXPECT_EQ(text("D1"), "x") << "the empty key sorts first and takes its row along";
  // D2 is left out of the list because it held a cell before its row moved up; the listed places
  // neither held nor received one.
  for (const char *empty : {"Z1", "Z2", "Z3", "B2", "D3"}) EXPECT_EQ(slot(empty), nullptr) << empty;
}

TEST_F(SortCommandTest, KeyOutsideTheSortRangeLeavesTheKeys) {
  select({bounds("A1", "B5")});
  ASSERT_EQ(run(SORT_SET_RANGE), 1);
  select({bounds("B1", "B1")});
  ASSERT_EQ(run(SORT_ADD_DESCENDING), 1);
  // A1 lies inside the sort range and C1 outside. The ranges are taken in order and a failure
  // undoes nothing, so a caller that gets 0 may still find keys added.
  select({bounds("A1", "A1"), bounds("C1", "C1")});
  EXPECT_EQ(run(SORT_ADD_ASCENDING), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_SORT_KEYS);
  ASSERT_EQ(doc_->sort_key_count, 2) << "the range before the failing one was added";
  // The keys are stored flat in pairs, the column and then 1 for ascending or 0 for descending:
  // column B descending, then column A ascending.
  EXPECT_EQ(doc_->sort_keys[0], 1);
  EXPECT_EQ(doc_->sort_keys[1], 0);
  EXPECT_EQ(doc_->sort_keys[2], 0);
  EXPECT_EQ(doc_->sort_keys[3], 1);
}

TEST_F(SortCommandTest, TooManyKeysAreRefused) {
  // The sort range spans all columns, so the refusal comes from the number of keys and not from a
  // key lying outside, which sets the same error code.
  doc_->stored_ranges[SORT_RANGE_SLOT] = SheetBounds{0, 10, 0, SHEET_LAST_COLUMN};
  select({SheetBounds{0, 0, 0, SORT_KEYS_MAX + 1}});
  EXPECT_EQ(run(SORT_KEYS_ASCENDING), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_SORT_KEYS);
  EXPECT_EQ(doc_->sort_key_count, 0);
}

TEST_F(SortCommandTest, NothingToSortAndLockedCellsAreRefused) {
  fill('A', 1, {"b", "a"});
  // A single row has no other row to trade places with, however many columns it spans.
  doc_->stored_ranges[SORT_RANGE_SLOT] = bounds("A1", "B1");
  EXPECT_EQ(run(SORT_RUN), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_SORT_NOTHING);

  // Cleared so that the next check reads the code of its own refusal.
  pending_error = PendingError{};
  doc_->stored_ranges[SORT_RANGE_SLOT] = bounds("A1", "A2");
  slot("A2")->state |= CELL_LOCKED;
  doc_->protection = 1;
  EXPECT_EQ(run(SORT_RUN), 0);
  EXPECT_EQ(pending_error.pending_code, MSG_LOCKED_CELLS);
  // A refused sort must leave the cells untouched; one carried out would have given a, b.
  EXPECT_EQ(column('A', 1, 2), (Texts{"b", "a"}));
  doc_->protection = 0;
}

TEST_F(SortCommandTest, TheStatementsReachTheCommand) {
  fill('A', 1, {"2", "3", "1"});
  select({bounds("A1", "A3")});
  EXPECT_EQ(run_script_text_ex("SORT RANGE", 1), 1);
  select({bounds("A1", "A1")});
  // Descending, since without any key column A would be sorted ascending and the statement's
  // effect would not show.
  EXPECT_EQ(run_script_text_ex("SORT KEYS DESCENDING", 1), 1);
  EXPECT_EQ(run_script_text_ex("SORT", 1), 1);
  EXPECT_EQ(column('A', 1, 3), (Texts{"#3", "#2", "#1"}));
}

}  // namespace

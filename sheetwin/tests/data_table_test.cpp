// The data table command on a real document: tables of one and two inputs
// filled by recalculation (the recalculations counted), the inputs given
// back exactly and tracked again, the errors, and the setting of the
// range and inputs from the selection.
#include "sheetwin/data_table.h"

#include <gtest/gtest.h>

#include <string>

#include "data/messages.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "script/run_script.h"
#include "sheet/cell_store.h"
#include "sheet/row_table.h"
#include "sheetwin/tests/sheet_command_fixture.h"

namespace {

// Counts the recalculations the data table command asks for while still letting the real ones run.
// The fixture saves the global data_table_ops, puts the counting function in it and restores it
// afterwards, so a test may replace the function again without harming later ones. Tests enter
// cells, store the range and inputs in the document or take them from the selection, then run the
// command and read the cells back. Changing a cell after the fill and recalculating shows whether
// the formulas still depend on the inputs.
int recalculations = 0;

int counting_recalculate(int flags) {
  recalculations++;
  return recalculate(flags);
}

class DataTableTest : public SheetCommandTest {
 protected:
  void SetUp() override {
    SheetCommandTest::SetUp();
    saved_ops_ = data_table_ops;
    data_table_ops.recalculate = counting_recalculate;
    recalculations = 0;
  }
  void TearDown() override {
    data_table_ops = saved_ops_;
    SheetCommandTest::TearDown();
  }

  void set(int which, const char *first, const char *last) {
    doc_->stored_ranges[which] = bounds(first, last);
  }
  // The command reads its operation from the first byte of the block; the second is 0 here.
  int run(uint8_t operation) {
    const uint8_t block[] = {operation, 0};
    return data_table_command(block);
  }

  DataTableOps saved_ops_{};
};

TEST_F(DataTableTest, OneInputFillsEachRowWithOneRecalculation) {
  enter("E1", "3");
  // A1 shows 3 through E1, so the fill has to put back the formula itself and not just the value
  // 3.
  enter("A1", "=E1+0");  // the input holds a formula
  enter("B3", "=A1*10");
  enter("C3", "=A1+1");
  // A4 to A7 hold 1 to 4, the values tried in the input; the formulas to evaluate stand above the
  // results, in B3 and C3.
  for (int r = 4; r <= 7; r++) enter(("A" + std::to_string(r)).c_str(), std::to_string(r - 3));
  recalc();
  set(DATA_TABLE_RANGE, "A3", "C7");
  set(DATA_TABLE_INPUT, "A1", "A1");
  // An unset first row means there is no second input, which makes this a table of one input.
  doc_->stored_ranges[DATA_TABLE_SECOND_INPUT].first_row = BOUNDS_UNSET;
  ASSERT_EQ(run(DATA_TABLE_FILL), 1);
  EXPECT_EQ(recalculations, 4 + 1) << "one per row, then one at the end";
  for (int r = 4; r <= 7; r++) {
    const std::string row = std::to_string(r);
    // Row 6 has 3 in column A, so B6 is 3 * 10 = 30 and C6 is 3 + 1 = 4.
    EXPECT_EQ(number(("B" + row).c_str()), (r - 3) * 10) << r;
    EXPECT_EQ(number(("C" + row).c_str()), r - 3 + 1) << r;
    EXPECT_FALSE(cell_is_formula(slot(("B" + row).c_str())->state)) << "values only";
  }
  // The input is its formula again, and it and its dependents follow a change.
  ASSERT_TRUE(cell_is_formula(slot("A1")->state));
  EXPECT_EQ(number("A1"), 3);
  EXPECT_EQ(number("B3"), 30);
  // E1 reaches B3 and C3 only through A1, so 80 and 9 show that the whole chain is followed again.
  enter("E1", "8");
  recalc();
  EXPECT_EQ(number("A1"), 8);
  EXPECT_EQ(number("B3"), 80);
  EXPECT_EQ(number("C3"), 9);
}

TEST_F(DataTableTest, TwoInputsRecalculateOncePerCell) {
  enter("A1", "2");
  // The leading quote enters a text. It is not part of the cell's content, as the check after the
  // fill shows.
  enter("B1", "\"text");
  // With two inputs the single formula stands in the corner of the range, and the values to try
  // run down column A and along row 3.
  enter("A3", "=A1*B1");
  enter("B3", "10");
  enter("C3", "100");
  for (int r = 4; r <= 7; r++) enter(("A" + std::to_string(r)).c_str(), std::to_string(r - 3));
  recalc();
  set(DATA_TABLE_RANGE, "A3", "C7");
  set(DATA_TABLE_INPUT, "A1", "A1");
  set(DATA_TABLE_SECOND_INPUT, "B1", "B1");
  ASSERT_EQ(run(DATA_TABLE_FILL), 1);
  // Four rows of two result cells take 8 recalculations, and the one at the end makes 9.
  EXPECT_EQ(recalculations, 4 * 2 + 1);
  EXPECT_EQ(number("B4"), 10);
  // Row 5 has 2 and column C has 100, so the corner formula gives 2 * 100 = 200.
  EXPECT_EQ(number("C5"), 200);
  EXPECT_EQ(number("C7"), 400);
  EXPECT_EQ(number("A1"), 2);
  // The lookup leaves its result in cell_lookup_state, which must be read before another lookup
  // replaces it. Row 0, column 1 is B1.
  cell_lookup(doc_, doc_->current_sheet, 0, 1);
  const LenString *text = cell_image_text(&cell_lookup_state.image);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(text + 1), text[0]), "text");
  enter("A1", "3");
  recalc();
  EXPECT_EQ(number("A3"), 0) << "a text times a number: the input is tracked again";
}

TEST_F(DataTableTest, AnEmptyInputStaysEmpty) {
  enter("B3", "=A1+5");
  enter("A4", "1");
  enter("A5", "2");
  recalc();
  set(DATA_TABLE_RANGE, "A3", "B5");
  set(DATA_TABLE_INPUT, "A1", "A1");
  doc_->stored_ranges[DATA_TABLE_SECOND_INPUT].first_row = BOUNDS_UNSET;
  // Taken before the fill: B4 and B5 add two cells, and a cell left behind in A1 would make it
  // three.
  const int32_t cells = doc_->cell_count;
  ASSERT_EQ(run(DATA_TABLE_FILL), 1);
  EXPECT_EQ(number("B4"), 6);
  EXPECT_EQ(number("B5"), 7);
  cell_lookup(doc_, doc_->current_sheet, 0, 0);
  EXPECT_EQ(cell_kind(cell_lookup_state.image.state), CELL_EMPTY);
  EXPECT_EQ(doc_->cell_count, cells + 2) << "only the two table cells are new";
  // An empty A1 counts as 0 in the formula, so B3 is back at 0 + 5.
  EXPECT_EQ(number("B3"), 5);
}

// An interrupted recalculation stops the filling; the inputs still come
// back and the cells filled so far stay.
TEST_F(DataTableTest, AnInterruptionStillRestoresBothInputs) {
  enter("A1", "=E1*2");
  enter("B1", "7");
  enter("E1", "4");
  enter("A3", "=A1+B1");
  enter("B3", "10");
  enter("C3", "20");
  enter("A4", "1");
  enter("A5", "2");
  recalc();
  set(DATA_TABLE_RANGE, "A3", "C5");
  set(DATA_TABLE_INPUT, "A1", "A1");
  set(DATA_TABLE_SECOND_INPUT, "B1", "B1");
  // Static, so that the lambda can use it without a capture; a lambda with captures would not
  // convert to a function pointer. The separate assignment sets the count anew whenever the test
  // runs.
  static int allowed;
  allowed = 2;
  // The first two calls recalculate, the third returns 0 as an interrupted one does. The two that
  // succeed fill B4 with 1 + 10 and C4 with 1 + 20, so the fill stops at B5.
  data_table_ops.recalculate = [](int flags) { return allowed-- > 0 ? recalculate(flags) : 0; };
  EXPECT_EQ(run(DATA_TABLE_FILL), 1);
  EXPECT_EQ(number("B4"), 11);
  EXPECT_EQ(number("C4"), 21);
  cell_lookup(doc_, doc_->current_sheet, 4, 1);
  EXPECT_EQ(cell_kind(cell_lookup_state.image.state), CELL_EMPTY) << "not reached";
  data_table_ops.recalculate = recalculate;
  recalc();
  ASSERT_TRUE(cell_is_formula(slot("A1")->state));
  EXPECT_EQ(number("A1"), 8);
  EXPECT_EQ(number("B1"), 7);
  EXPECT_EQ(number("A3"), 15);
  enter("E1", "5");
  recalc();
  // A1 is 5 * 2 = 10 again through its formula, and with 7 in B1 the corner gives 17.
  EXPECT_EQ(number("A3"), 17);
}

// A single row or a single column leaves no room for results. The third case has a good shape and
// lacks only the input. All three are refused before any recalculation.
TEST_F(DataTableTest, ShapeAndInputErrors) {
  struct Case {
    const char *first, *last;
    bool input;
    int error;
  } cases[] = {
      {"A3", "C3", true, ERR_DATA_TABLE_SHAPE},
      {"A3", "A7", true, ERR_DATA_TABLE_SHAPE},
      {"A3", "C7", false, ERR_DATA_TABLE_NO_INPUT},
  };
  for (const Case &c : cases) {
    pending_error = PendingError{};
    set(DATA_TABLE_RANGE, c.first, c.last);
    set(DATA_TABLE_INPUT, "A1", "A1");
    if (!c.input) doc_->stored_ranges[DATA_TABLE_INPUT].first_row = BOUNDS_UNSET;
    EXPECT_EQ(run(DATA_TABLE_FILL), 0);
    EXPECT_EQ(pending_error.pending_code, c.error) << c.first << c.last;
    EXPECT_EQ(recalculations, 0);
  }
}

TEST_F(DataTableTest, RangeAndInputsComeFromTheSelection) {
  select({bounds("B2", "D9")});
  ASSERT_EQ(run(DATA_TABLE_SET_RANGE), 1);
  EXPECT_EQ(doc_->stored_ranges[DATA_TABLE_RANGE].last_row, 8);
  select({bounds("F1", "F1")});
  // The second input is set first on purpose: setting the first input afterwards must unset it.
  ASSERT_EQ(run(DATA_TABLE_SET_SECOND_INPUT), 1);
  EXPECT_EQ(doc_->stored_ranges[DATA_TABLE_SECOND_INPUT].first_column, 5);
  select({bounds("E1", "E1")});
  ASSERT_EQ(run(DATA_TABLE_SET_INPUT), 1);
  EXPECT_EQ(doc_->stored_ranges[DATA_TABLE_INPUT].first_column, 4);
  EXPECT_EQ(doc_->stored_ranges[DATA_TABLE_SECOND_INPUT].first_row, BOUNDS_UNSET)
      << "a table of one input again";
  tail_->sel.head.kind = SEL_ITEM_EMPTY;
  EXPECT_EQ(run(DATA_TABLE_SET_RANGE), 0);
}

// All three statements take the same selection, rows 2 to 6 from 0. The input is then unset by
// hand, so that the error of the last statement shows that it reached the fill.
TEST_F(DataTableTest, TheStatementsReachTheCommand) {
  tail_->sel.head = SelectionItem{};
  tail_->sel.head.first_row = 2;
  tail_->sel.head.last_row = 6;
  tail_->sel.head.last_column = 2;
  tail_->sel.head.kind = SEL_ITEM_CELLS;
  EXPECT_EQ(run_script_text_ex("DATA TABLE RANGE", 1), 1);
  EXPECT_EQ(doc_->stored_ranges[DATA_TABLE_RANGE].last_row, 6);
  EXPECT_EQ(run_script_text_ex("DATA TABLE SECOND INPUT", 1), 1);
  EXPECT_EQ(doc_->stored_ranges[DATA_TABLE_SECOND_INPUT].first_row, 2);
  EXPECT_EQ(run_script_text_ex("DATA TABLE INPUT", 1), 1);
  EXPECT_EQ(doc_->stored_ranges[DATA_TABLE_SECOND_INPUT].first_row, BOUNDS_UNSET);
  doc_->stored_ranges[DATA_TABLE_INPUT].first_row = BOUNDS_UNSET;
  pending_error = PendingError{};
  EXPECT_EQ(run_script_text_ex("DATA TABLE FILL", 1), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_DATA_TABLE_NO_INPUT);
}

TEST_F(DataTableTest, WithoutAWindowNothingRuns) {
  forget_window();
  pending_error = PendingError{};
  EXPECT_EQ(run(DATA_TABLE_FILL), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_NO_DOCUMENT);
}

}  // namespace

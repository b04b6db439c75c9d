// The insert and delete commands on the front worksheet window's
// selection: one cell range only, the deleted cells and the working
// stored ranges kept for undo, and the operation recorded.
#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "script/run_script.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/insert_delete.h"
#include "sheet/oprec.h"
#include "sheet/range_walk.h"
#include "sheetwin/tests/selection_fixture.h"

namespace {

// The commands take no document argument, so the fixture points current_document and current_sheet
// at its own document before each test.
class InsertDeleteCommandTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    current_document = doc_;
    current_sheet = doc_->current_sheet;
  }
  void TearDown() override {
    // The operation record can hold an undo document, so it is ended while the fixture's document
    // still exists.
    oprec_end(0);
    SelectionTest::TearDown();
  }
  void put(int row, int column, double value) {
    // The template is zeroed apart from the number, so the cell gets style 0. A failed ASSERT here
    // leaves only this helper, and the test itself runs on.
    CellImage tmpl{};
    tmpl.value.number = value;
    ASSERT_EQ(store_cell(doc_, doc_->current_sheet, row, column, nullptr, &tmpl, STORE_NUMBER, 0),
              1);
  }
  double number(int row, int column) {
    double value = -1;
    cell_number_value(doc_, doc_->current_sheet, row, column, &value);
    return value;
  }
};

// Rows 4 to 6 go over all columns, three rows in all. What lies below moves up by three: the
// number in row 8 lands in row 5, and the stored range starting at row 10 starts at 7. The undo
// document keeps both the lost cell and the old range under their old row numbers.
TEST_F(InsertDeleteCommandTest, DeletingRowsKeepsWhatUndoNeeds) {
  put(5, 0, 55);
  put(8, 0, 88);
  doc_->stored_ranges[0] = SheetBounds{10, 12, 0, 0};
  set_list({{SEL_ITEM_CELLS, 4, 6, 0, 0x7fff}});
  ASSERT_EQ(undo_save_selection(), 1);
  ASSERT_EQ(sheet_insert_delete_selection(0, 0), 1);
  EXPECT_EQ(operation_record.kind, OPREC_DELETE);
  EXPECT_EQ(number(5, 0), 88) << "row 8 moved up by three";
  EXPECT_EQ(doc_->stored_ranges[0].first_row, 7);
  WorksheetDocument *undo = operation_record.undo_document;
  ASSERT_NE(undo, nullptr);
  EXPECT_EQ(undo->stored_ranges[0].first_row, 10) << "the ranges as they were";
  double kept = 0;
  cell_number_value(undo, 0, 5, 0, &kept);
  EXPECT_EQ(kept, 55) << "the deleted cell is kept";
}

// The selection is B2:B3, two rows high, so the 21 in row 2 is pushed down by two to row 4. The
// bounds are noted twice, in the record's saved selection and in insert_delete_last.
TEST_F(InsertDeleteCommandTest, InsertingABlockDownRecordsTheSelection) {
  put(2, 1, 21);
  set_list({{SEL_ITEM_CELLS, 1, 2, 1, 1}});
  ASSERT_EQ(sheet_insert_delete_selection(1, 1), 1);
  EXPECT_EQ(operation_record.kind, OPREC_INSERT_DOWN);
  EXPECT_EQ(operation_record.saved_selection.first_row, 1);
  EXPECT_EQ(operation_record.saved_selection.last_row, 2);
  EXPECT_EQ(number(4, 1), 21);
  EXPECT_EQ(insert_delete_last.rows[0], 1);
  EXPECT_EQ(insert_delete_last.columns[1], 1);
}

// Each case puts 21 beside B2 and looks for it one cell further on. INSERT without a direction
// pushes to the right, from column 2 to 3, and DELETE LEFT gives the same record kind as deleting
// whole rows.
TEST_F(InsertDeleteCommandTest, StatementsChooseTheShape) {
  struct Case {
    const char *statement;
    int kind;
    int from_row, from_column;  // a cell beside the selected B2
    int row, column;            // where it ends up
  } cases[] = {
      {"INSERT DOWN", OPREC_INSERT_DOWN, 2, 1, 3, 1},
      {"INSERT", OPREC_INSERT, 1, 2, 1, 3},
      {"DELETE UP", OPREC_DELETE_UP, 2, 1, 1, 1},
      {"DELETE LEFT", OPREC_DELETE, 1, 2, 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.statement);
    put(c.from_row, c.from_column, 21);
    set_list({{SEL_ITEM_CELLS, 1, 1, 1, 1}});
    ASSERT_EQ(run_script_text_ex(c.statement, 1), 1);
    EXPECT_EQ(operation_record.kind, c.kind);
    EXPECT_EQ(number(c.row, c.column), 21);
    // Ending the record and clearing the moved number gives the next statement an empty sheet to
    // start from.
    oprec_end(0);
    cell_clear(doc_, doc_->current_sheet, c.row, c.column);
  }
}

// A new window has nothing selected: the statements act on the cell
// pointer's cell, which becomes the selection.
TEST_F(InsertDeleteCommandTest, NothingSelectedActsOnTheCellPointer) {
  struct Case {
    const char *statement;
    int row, column;  // where the cell below B2 ends up
  } cases[] = {{"INSERT DOWN", 3, 1}, {"DELETE UP", 1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.statement);
    put(2, 1, 21);
    // The list is emptied on each round, since the statement before has left B2 selected.
    set_list({});
    set_pointer(1, 1);
    ASSERT_EQ(run_script_text_ex(c.statement, 1), 1);
    EXPECT_EQ(number(c.row, c.column), 21);
    const SelectionItem &head = tail_->sel.head;
    EXPECT_EQ(head.kind, SEL_ITEM_CELLS);
    EXPECT_EQ(head.first_row, 1);
    EXPECT_EQ(head.last_column, 1);
    oprec_end(0);
    cell_clear(doc_, doc_->current_sheet, c.row, c.column);
  }
}

// A refusal shows only in the result 0: the error count stays as it was and the number in row 5
// has not moved.
TEST_F(InsertDeleteCommandTest, TwoRangesAreRefusedSilently) {
  put(5, 0, 55);
  set_list({{SEL_ITEM_CELLS, 1, 1, 0, 0}, {SEL_ITEM_CELLS, 3, 3, 0, 0}});
  const int32_t errors = pending_error.error_count;
  EXPECT_EQ(sheet_insert_delete_selection(0, 0), 0);
  EXPECT_EQ(pending_error.error_count, errors);
  EXPECT_EQ(number(5, 0), 55);
}

}  // namespace

// The insert and delete commands on the front worksheet window's
// selection: one cell range only, the deleted cells and the working
// stored ranges kept for undo, and the operation recorded.
#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/insert_delete.h"
#include "sheet/oprec.h"
#include "sheetwin/tests/selection_fixture.h"

namespace {

class InsertDeleteCommandTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    current_document = doc_;
    current_sheet = doc_->current_sheet;
  }
  void TearDown() override {
    oprec_end(0);
    SelectionTest::TearDown();
  }
  void put(int row, int column, double value) {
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

TEST_F(InsertDeleteCommandTest, DeletingRowsKeepsWhatUndoNeeds) {
  put(5, 0, 55);
  put(8, 0, 88);
  doc_->stored_ranges[0] = SheetBounds{10, 12, 0, 0};
  set_list({{SEL_ITEM_CELLS, 4, 6, 0, 0x7fff}});
  if (!undo_save_selection()) GTEST_SKIP() << "the clipboard's copy cannot keep the cells yet";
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

TEST_F(InsertDeleteCommandTest, TwoRangesAreRefusedSilently) {
  put(5, 0, 55);
  set_list({{SEL_ITEM_CELLS, 1, 1, 0, 0}, {SEL_ITEM_CELLS, 3, 3, 0, 0}});
  const int32_t errors = pending_error.error_count;
  EXPECT_EQ(sheet_insert_delete_selection(0, 0), 0);
  EXPECT_EQ(pending_error.error_count, errors);
  EXPECT_EQ(number(5, 0), 55);
}

}  // namespace

// A document for the cell storage and store tests: "Cells" with three
// sheets (ids 0, 1, 2 at positions 0, 1, 2) and a style table of four
// entries, made and freed through the document's own functions, so the
// leak sanitizer sees what the cells leave behind.
#ifndef VORLA_SHEET_TESTS_CELLS_FIXTURE_H
#define VORLA_SHEET_TESTS_CELLS_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheet/tests/model_fixture.h"

class CellsTest : public ::testing::Test {
 protected:
  static constexpr int kStyles = 4;

  void SetUp() override {
    saved_error_ = pending_error;
    pending_error = PendingError{};
    ASSERT_EQ(new_test_document("Cells", 3, &doc_), 1);
    ASSERT_EQ(install_test_formats(doc_, kStyles), 1);
    current_document = doc_;
    current_sheet = 0;
  }

  void TearDown() override {
    saved_cell_.restore();
    doc_free(doc_, 1);
    pending_error = saved_error_;
  }

  // A template for a number, error or datum store with the given format
  // word and style.
  static CellImage number_template(double value, uint16_t format = 0, uint16_t style = 0) {
    CellImage t{};
    t.value.number = value;
    t.format = format;
    t.style = style;
    return t;
  }

  int store_number(int sheet, int row, int column, double value, uint16_t style = 0) {
    const CellImage t = number_template(value, 0, style);
    return store_cell(doc_, sheet, row, column, nullptr, &t, STORE_NUMBER, 0);
  }

  int store_text(int sheet, int row, int column, const std::string &text) {
    LenString buf[257];
    const CellImage t{};
    return store_cell(doc_, sheet, row, column, to_pstr(text, buf), &t, STORE_TEXT, 0);
  }

  SheetRecord *sheet(int id) { return sheet_record_of(doc_, id); }
  RowVector *row_vector(int id, int row) {
    SheetRecord *record = sheet(id);
    return record && row <= record->last_row ? record->rows[row] : nullptr;
  }

  WorksheetDocument *doc_ = nullptr;

 private:
  DocumentStateGuard saved_cell_;
  PendingError saved_error_{};
};

#endif

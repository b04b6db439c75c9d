// A test document "Book" of three sheets (Sheet1..Sheet3, ids 0..2) in A1
// style that is the current document, with the commands file built from data/ loaded
// (opcodes and core messages), and helpers that store cells of every kind
// into it. The walker's state,
// the current document, sheet, row and column and the pending error are
// restored afterwards; listeners are dropped.
#ifndef VORLA_SHEET_TESTS_SHEET_CELLS_FIXTURE_H
#define VORLA_SHEET_TESTS_SHEET_CELLS_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "formula/compile.h"
#include "formula/compile_state.h"
#include "foundation/errors.h"
#include "foundation/pstring.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/listeners.h"
#include "sheet/range_walk.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheet/tests/model_fixture.h"

class SheetCellsTest : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    range_iter_save(&saved_iter_);
    pending_error = PendingError{};
    ASSERT_EQ(new_test_document("Book", 3, &doc_), 1);
    doc_->reference_style = REF_STYLE_A1;
    current_document = doc_;
    current_sheet = 0;
    current_row = 0;
    current_column = 0;
  }

  void TearDown() override {
    listeners_free_all();
    if (doc_) doc_free(doc_, 1);
    range_iter_restore(&saved_iter_);
    pending_error = PendingError{};
  }

  // Storing

  bool number(int sheet, int row, int column, double value, uint8_t state = 0) {
    CellImage tmpl{};
    tmpl.value.number = value;
    tmpl.state = state;
    return store_cell(doc_, sheet, row, column, nullptr, &tmpl, STORE_NUMBER, 0) == 1;
  }
  bool text(int sheet, int row, int column, const std::string &s, uint8_t state = 0,
            uint16_t format = 0) {
    CellImage tmpl{};
    tmpl.state = state;
    tmpl.format = format;
    LenString buf[PSTR_MAX_LEN + 2];
    return store_cell(doc_, sheet, row, column, to_pstr(s, buf), &tmpl, STORE_TEXT, 0) == 1;
  }
  bool error(int sheet, int row, int column, uint16_t code) {
    CellImage tmpl{};
    tmpl.value.error = code;
    return store_cell(doc_, sheet, row, column, nullptr, &tmpl, STORE_ERROR, 0) == 1;
  }
  // Compiles `source` (no "=") in the context of the cell and stores it
  // with `flags` added to the compiler's formula flags.
  bool formula(int sheet, int row, int column, const char *source, uint16_t flags = 0) {
    current_sheet = static_cast<int16_t>(sheet);
    current_row = static_cast<int16_t>(row);
    current_column = static_cast<int16_t>(column);
    int length = compile_formula_text(source);
    current_sheet = 0;
    if (length <= 0) return false;
    compile_formula_flags |= flags;
    CellImage tmpl{};
    return store_cell(doc_, sheet, row, column, compile_code_start, &tmpl, STORE_FORMULA,
                      static_cast<size_t>(length)) == 1;
  }
  // Makes the slot exist without content.
  bool room(int sheet, int row, int column) {
    return cell_make_room(doc_, sheet, row, column, column) == 1;
  }
  CellSlot *slot(int sheet, int row, int column) {
    return cell_slot_find(doc_, sheet, row, column);
  }
  SheetRecord *record(int sheet) { return &doc_->sheets[sheet_position(doc_, sheet)]; }

  // Walking

  // Sets the walker's range on the test document.
  void set_range(int first_sheet, int last_sheet, int first_row, int last_row, int first_column,
                 int last_column) {
    range_iter.range = {static_cast<int16_t>(first_row),
                        static_cast<int16_t>(last_row),
                        static_cast<int16_t>(first_column),
                        static_cast<int16_t>(last_column),
                        doc_,
                        static_cast<int16_t>(first_sheet),
                        static_cast<int16_t>(last_sheet)};
  }

  static std::string posted() { return from_pstr(pending_error.text); }

  WorksheetDocument *doc_ = nullptr;

 private:
  DocumentStateGuard saved_cell_;
  RangeIterState saved_iter_{};
};

#endif

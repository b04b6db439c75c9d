// A fixture for tests of worksheet functions called through their handlers:
// the commands file loaded, an open document "Book" (current, on Sheet1 at
// C5) with two sheets, value makers, and `call`, which lays the arguments on
// the value stack, runs the handler and gives the result.
#ifndef VORLA_FORMULA_TESTS_FN_FIXTURE_H
#define VORLA_FORMULA_TESTS_FN_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/function_table.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/reference.h"
#include "sheet/sheets.h"
#include "shell/cmdfile.h"

class FunctionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    LenString name[PSTR_MAX_LEN + 2];
    ASSERT_EQ(load_commands_file(to_pstr(VORLA_BUILD_DATA_DIR "/cmds.dat", name)), 1);
  }
  static void TearDownTestSuite() { cmdfile_unload(); }

  void SetUp() override {
    saved_document_ = current_document;
    saved_sheet_ = current_sheet;
    saved_row_ = current_row;
    saved_column_ = current_column;
    saved_list_ = doc_list;
    heap_mark_ = vm_string_heap.used;
    pending_error = PendingError{};
    current_document = nullptr;
    LenString buf[PSTR_MAX_LEN + 2];
    book_ = doc_new_record(nullptr, to_pstr("Book", buf));
    ASSERT_NE(book_, nullptr);
    ASSERT_EQ(doc_create_sheets(book_, 2), 1);
    book_->reference_style = REF_STYLE_A1;
    EXPECT_EQ(sheet_rename(book_, 0, to_pstr("Sheet1", buf), 0), 1);
    EXPECT_EQ(sheet_rename(book_, 1, to_pstr("Sheet2", buf), 0), 1);
    doc_list = book_;
    current_document = book_;
    current_sheet = 0;
    current_row = 4;
    current_column = 2;
  }

  void TearDown() override {
    doc_free(book_, 1);
    doc_list = saved_list_;
    current_document = saved_document_;
    current_sheet = saved_sheet_;
    current_row = saved_row_;
    current_column = saved_column_;
    vm_string_heap.used = heap_mark_;
    pending_error = PendingError{};
  }

  // Cells of Book (0-based).
  void number_cell(int sheet, int row, int column, double x) {
    CellImage tmpl{};
    tmpl.value.number = x;
    ASSERT_EQ(store_cell(book_, sheet, row, column, nullptr, &tmpl, STORE_NUMBER, 0), 1);
  }
  void text_cell(int sheet, int row, int column, const char *s) {
    CellImage tmpl{};
    LenString buf[PSTR_MAX_LEN + 2];
    ASSERT_EQ(store_cell(book_, sheet, row, column, to_pstr(s, buf), &tmpl, STORE_TEXT, 0), 1);
  }
  void error_cell(int sheet, int row, int column, uint16_t code) {
    CellImage tmpl{};
    tmpl.value.error = code;
    ASSERT_EQ(store_cell(book_, sheet, row, column, nullptr, &tmpl, STORE_ERROR, 0), 1);
  }

  // Values
  static ValueRecord number(double x) {
    ValueRecord v = {};
    v.number = x;
    return v;
  }
  static ValueRecord empty() {
    ValueRecord v = {};
    v.tag = VAL_EMPTY;
    return v;
  }
  static ValueRecord error(int code) {
    ValueRecord v;
    val_set_error(&v, code);
    return v;
  }
  // A heap text (made when the value is made: make texts in argument order).
  static ValueRecord text(const std::string &s) {
    LenString buf[PSTR_MAX_LEN + 2];
    ValueRecord v = {};
    EXPECT_EQ(val_set_string(&v, to_pstr(s, buf)), 1);
    return v;
  }
  // A range of Book: sheets, rows, columns (0-based).
  ValueRecord range(int sheet1, int sheet2, int row1, int row2, int column1, int column2) const {
    RangeRef r = {static_cast<int16_t>(row1),    static_cast<int16_t>(row2),
                  static_cast<int16_t>(column1), static_cast<int16_t>(column2),
                  book_,                         static_cast<int16_t>(sheet1),
                  static_cast<int16_t>(sheet2)};
    ValueRecord v = {};
    val_set_reference(&v, &r);
    return v;
  }

  // What a value reads as: "3.000000", "error 12", "text abc", "tag 5".
  static std::string show(const ValueRecord &v) {
    char buf[64];
    switch (v.tag) {
      case VAL_NUMBER:
        std::snprintf(buf, sizeof buf, "%f", v.number);
        return buf;
      case VAL_ERROR:
        return "error " + std::to_string(v.error);
      case VAL_HEAP_TEXT:
      case VAL_OWNED_TEXT:
        return "text " + from_pstr(val_text(&v));
      default:
        return "tag " + std::to_string(v.tag);
    }
  }

  // Lays `args` on the stack above vm_sp, runs the handler (after a count
  // byte when `count_byte`) and gives the result, which must lie in the
  // first argument's slot. A heap text result stays in the heap until the
  // test ends.
  static ValueRecord call(FunctionHandler f, int opcode, const std::vector<ValueRecord> &args,
                          bool count_byte) {
    ValueRecord *top = vm_sp;
    for (const ValueRecord &v : args) {
      top = vstack_push(top);
      *top = v;
    }
    uint8_t code[2] = {static_cast<uint8_t>(args.size()), 0};
    const uint8_t *cursor = count_byte ? code : code + 1;
    ValueRecord *result = f(top, &cursor, opcode);
    EXPECT_EQ(result, vm_sp + 1) << "opcode " << opcode;
    if (count_byte) {
      EXPECT_EQ(cursor, code + 1);
    }
    ValueRecord out = *result;
    *result = ValueRecord{};
    return out;
  }

  WorksheetDocument *book_ = nullptr;
  WorksheetDocument *saved_document_ = nullptr, *saved_list_ = nullptr;
  int16_t saved_sheet_ = 0, saved_row_ = 0, saved_column_ = 0;
  uint32_t heap_mark_ = 0;
};

#endif

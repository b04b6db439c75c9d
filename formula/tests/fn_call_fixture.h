// A fixture for worksheet-function tests: the commands file loaded, an open
// document "Book" (current, on Sheet1 at C5) with two sheets, the date name
// tables filled with short English names, and a way to call a function's
// handler on values laid on the value stack.
#ifndef VORLA_FORMULA_TESTS_FN_CALL_FIXTURE_H
#define VORLA_FORMULA_TESTS_FN_CALL_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "formula/arg_fetch.h"
#include "formula/compile.h"
#include "formula/interpreter.h"
#include "formula/function_table.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "foundation/datetime.h"
#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/reference.h"
#include "sheet/sheets.h"
#include "shell/cmdfile.h"

class FnCallTest : public ::testing::Test {
 public:
  using Maker = std::function<ValueRecord()>;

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
    for (int i = 0; i < DATE_MONTH_LIST_LEN; i++) saved_months_[i] = date_month_names[i];
    for (int i = 0; i < DATE_WEEKDAY_LIST_LEN; i++) saved_days_[i] = date_weekday_names[i];
    static const char *const months[] = {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int i = 1; i < DATE_MONTH_LIST_LEN; i++) date_month_names[i] = to_pstr(months[i], month_text_[i]);
    for (int i = 0; i < DATE_WEEKDAY_LIST_LEN; i++) date_weekday_names[i] = to_pstr(days[i], day_text_[i]);
    current_document = nullptr;
    book_ = make_document("Book", {"Sheet1", "Sheet2"});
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
    for (int i = 0; i < DATE_MONTH_LIST_LEN; i++) date_month_names[i] = saved_months_[i];
    for (int i = 0; i < DATE_WEEKDAY_LIST_LEN; i++) date_weekday_names[i] = saved_days_[i];
  }

  static WorksheetDocument *make_document(const char *name, std::initializer_list<const char *> sheets) {
    LenString buf[PSTR_MAX_LEN + 2];
    WorksheetDocument *d = doc_new_record(nullptr, to_pstr(name, buf));
    EXPECT_NE(d, nullptr);
    EXPECT_EQ(doc_create_sheets(d, static_cast<int>(sheets.size())), 1);
    d->reference_style = REF_STYLE_A1;
    int id = 0;
    for (const char *sheet : sheets) EXPECT_EQ(sheet_rename(d, id++, to_pstr(sheet, buf), 0), 1);
    return d;
  }

  // Cells of Book (0-based rows and columns).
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
  static Maker num(double x) {
    return [x] {
      ValueRecord v = {};
      v.number = x;
      return v;
    };
  }
  static Maker empty() {
    return [] {
      ValueRecord v = {};
      v.tag = VAL_EMPTY;
      return v;
    };
  }
  // The blank zero an empty cell reads as.
  static Maker blank() {
    return [] {
      ValueRecord v = {};
      v.flags = VAL_FLAG_BLANK;
      return v;
    };
  }
  static Maker err(int code) {
    return [code] {
      ValueRecord v;
      val_set_error(&v, code);
      return v;
    };
  }
  static Maker text(std::string s) {
    return [s] {
      LenString buf[PSTR_MAX_LEN + 2];
      ValueRecord v = {};
      EXPECT_EQ(val_set_string(&v, to_pstr(s, buf)), 1);
      return v;
    };
  }
  // A range of Book (0-based), on one sheet.
  Maker range(int row1, int column1, int row2, int column2, int sheet = 0) {
    WorksheetDocument *d = book_;
    return [=] {
      RangeRef r = {static_cast<int16_t>(row1), static_cast<int16_t>(row2), static_cast<int16_t>(column1),
                    static_cast<int16_t>(column2), d, static_cast<int16_t>(sheet), static_cast<int16_t>(sheet)};
      ValueRecord v = {};
      val_set_reference(&v, &r);
      return v;
    };
  }

  // What a value reads as: "3", "text abc", "error 12", "tag 5".
  static std::string describe(const ValueRecord &v) {
    char buf[64];
    switch (v.tag) {
      case VAL_NUMBER:
        std::snprintf(buf, sizeof buf, "%.15g", v.number);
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

  // The handler of `opcode` among the rows of `list`.
  static FunctionHandler handler_of(const FunctionList &list, int opcode) {
    for (size_t i = 0; i < list.count; i++) {
      if (list.entries[i].opcode == opcode) return list.entries[i].handler;
    }
    return nullptr;
  }

  // Lays the arguments on the stack above vm_sp, calls the handler (with a
  // count byte when `count_byte`) and gives what the result reads as. The
  // handler must leave the result in the first argument's slot, the stack
  // top there, and the string heap no higher than the result's text.
  std::string call(const FunctionList &list, int opcode, std::vector<Maker> args, bool count_byte = false) {
    FunctionHandler f = handler_of(list, opcode);
    EXPECT_NE(f, nullptr) << "opcode " << opcode;
    if (f == nullptr) return "no handler";
    uint32_t heap_before = vm_string_heap.used;
    ValueRecord *top = vm_sp;
    for (const Maker &m : args) {
      top = vstack_push(top);
      *top = m();
    }
    uint8_t code[2] = {static_cast<uint8_t>(args.size()), 0};
    const uint8_t *cursor = count_byte ? code : code + 1;
    ValueRecord *result = f(top, &cursor, opcode);
    EXPECT_EQ(result, vm_sp + 1) << "opcode " << opcode;
    if (count_byte) {
      EXPECT_EQ(cursor, code + 1);
    }
    std::string seen = describe(*result);
    if (result->tag == VAL_HEAP_TEXT) {
      const LenString *t = val_text(result);
      EXPECT_EQ(result->heap_offset, heap_before) << "the result text is the only text left";
      EXPECT_EQ(vm_string_heap.used, heap_before + t[0] + 2u);
    } else {
      EXPECT_EQ(vm_string_heap.used, heap_before) << "opcode " << opcode << " left texts behind";
    }
    vm_release_value(result);
    *result = ValueRecord{};
    vm_string_heap.used = heap_before;
    return seen;
  }

  // Compiles `formula` (without "=") in the current cell, runs it and gives
  // what its result reads as.
  std::string eval(const char *formula) {
    int length = compile_formula_text(formula);
    EXPECT_GT(length, 0) << formula << ": compile error " << compile_error;
    if (length <= 0) return "compile error";
    std::vector<uint8_t> code(compile_code_start, compile_code_start + length);
    uint32_t heap_before = vm_string_heap.used;
    uint32_t saved_sp = vstack_index(vm_sp);
    const uint8_t *saved_pc = vm_pc;
    vm_pc = code.data();
    run_bytecode();
    ValueRecord *result = vstack_at(saved_sp + 1);  // the stack may have moved
    std::string seen = describe(*result);
    vm_release_value(result);
    *result = ValueRecord{};
    vm_sp = vstack_at(saved_sp);
    vm_pc = saved_pc;
    vm_string_heap.used = heap_before;
    return seen;
  }

  WorksheetDocument *book_ = nullptr;
  WorksheetDocument *saved_document_ = nullptr, *saved_list_ = nullptr;
  int16_t saved_sheet_ = 0, saved_row_ = 0, saved_column_ = 0;
  uint32_t heap_mark_ = 0;
  LenString *saved_months_[DATE_MONTH_LIST_LEN] = {};
  LenString *saved_days_[DATE_WEEKDAY_LIST_LEN] = {};
  LenString month_text_[DATE_MONTH_LIST_LEN][8] = {};
  LenString day_text_[DATE_WEEKDAY_LIST_LEN][8] = {};
};

#endif

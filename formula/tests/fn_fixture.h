// Fixtures for tests of worksheet functions called through their handlers.
// FunctionValuesTest: the commands file loaded, test documents, cells and
// value makers. FunctionTest adds an open document "Book" (current, on
// Sheet1 at C5) with two sheets and `call`, which lays the arguments on the
// value stack, runs the handler and gives the result. FnCallTest adds the
// date name tables filled with short English names, lazy value makers that
// let `call` check the string heap, and `eval` for whole formulas. Members
// are public so that helpers outside a test can drive the fixture.
#ifndef VORLA_FORMULA_TESTS_FN_FIXTURE_H
#define VORLA_FORMULA_TESTS_FN_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/cmdfile.h"
#include "formula/compile.h"
#include "formula/function_table.h"
#include "formula/interpreter.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "foundation/collate.h"
#include "foundation/datetime.h"
#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/reference.h"
#include "sheet/sheets.h"
#include "sheet/tests/model_fixture.h"

// Compiles `formula` (without "=") in the current cell, runs it and gives
// what its result reads as, by `describe`; the stack, code pointer and
// string heap are left as they were.
inline std::string run_formula(const char *formula, std::string (*describe)(const ValueRecord &)) {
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

class FunctionValuesTest : public BuiltCommandsTest {
 public:
  // A new document record `name` (A1 references) with the named sheets,
  // outside the document list; the caller frees it with doc_free(d, 1).
  static WorksheetDocument *make_document(const char *name,
                                          std::initializer_list<const char *> sheets) {
    LenString buf[PSTR_MAX_LEN + 2];
    WorksheetDocument *d = doc_new_record(nullptr, to_pstr(name, buf));
    EXPECT_NE(d, nullptr);
    // A record made while another document is current has its sheets.
    if (d->sheets != nullptr) doc_free_sheets(d);
    // A bare record first in the process must not become the template
    // every later document's sheets are made from.
    const SheetRecord saved_template = sheet_template;
    const int template_pending = sheet_template_pending;
    EXPECT_EQ(doc_create_sheets(d, static_cast<int>(sheets.size())), 1);
    sheet_template = saved_template;
    sheet_template_pending = template_pending;
    d->reference_style = REF_STYLE_A1;
    int id = 0;
    for (const char *sheet : sheets) EXPECT_EQ(sheet_rename(d, id++, to_pstr(sheet, buf), 0), 1);
    return d;
  }

  // Cells of a document (0-based).
  static void number_cell(WorksheetDocument *d, int sheet, int row, int column, double x) {
    CellImage tmpl{};
    tmpl.value.number = x;
    ASSERT_EQ(store_cell(d, sheet, row, column, nullptr, &tmpl, STORE_NUMBER, 0), 1);
  }
  static void text_cell(WorksheetDocument *d, int sheet, int row, int column, const char *s) {
    CellImage tmpl{};
    LenString buf[PSTR_MAX_LEN + 2];
    ASSERT_EQ(store_cell(d, sheet, row, column, to_pstr(s, buf), &tmpl, STORE_TEXT, 0), 1);
  }
  static void error_cell(WorksheetDocument *d, int sheet, int row, int column, uint16_t code) {
    CellImage tmpl{};
    tmpl.value.error = code;
    ASSERT_EQ(store_cell(d, sheet, row, column, nullptr, &tmpl, STORE_ERROR, 0), 1);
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

  // A range of `d`: sheets, rows, columns (0-based).
  static ValueRecord ref(WorksheetDocument *d, int sheet1, int sheet2, int row1, int row2,
                         int column1, int column2) {
    RangeRef r = {static_cast<int16_t>(row1),
                  static_cast<int16_t>(row2),
                  static_cast<int16_t>(column1),
                  static_cast<int16_t>(column2),
                  d,
                  static_cast<int16_t>(sheet1),
                  static_cast<int16_t>(sheet2)};
    ValueRecord v = {};
    val_set_reference(&v, &r);
    return v;
  }
  // A range (as ref) of a two-sheet document that is closed once the
  // reference is made.
  static ValueRecord closed_range(int sheet1, int sheet2, int row1, int row2, int column1,
                                  int column2) {
    WorksheetDocument *d = make_document("Closed", {"Sheet1", "Sheet2"});
    if (d == nullptr) return error(VALERR_OUT_OF_MEMORY);
    const ValueRecord v = ref(d, sheet1, sheet2, row1, row2, column1, column2);
    doc_free(d, 1);
    return v;
  }
};

class FunctionTest : public FunctionValuesTest {
 public:
  void SetUp() override {
    heap_mark_ = vm_string_heap.used;
    pending_error = PendingError{};
    collate_load(nullptr);  // texts compare as after start-up
    current_document = nullptr;
    book_ = make_document("Book", {"Sheet1", "Sheet2"});
    ASSERT_NE(book_, nullptr);
    doc_list = book_;
    current_document = book_;
    current_sheet = 0;
    current_row = 4;
    current_column = 2;
  }

  void TearDown() override {
    collate_reset();
    doc_free(book_, 1);
    saved_cell_.restore();
    vm_string_heap.used = heap_mark_;
    pending_error = PendingError{};
  }

  // Cells of Book (0-based).
  using FunctionValuesTest::error_cell;
  using FunctionValuesTest::number_cell;
  using FunctionValuesTest::text_cell;
  void number_cell(int sheet, int row, int column, double x) {
    number_cell(book_, sheet, row, column, x);
  }
  void text_cell(int sheet, int row, int column, const char *s) {
    text_cell(book_, sheet, row, column, s);
  }
  void error_cell(int sheet, int row, int column, uint16_t code) {
    error_cell(book_, sheet, row, column, code);
  }

  // A range of Book: sheets, rows, columns (0-based).
  ValueRecord range(int sheet1, int sheet2, int row1, int row2, int column1, int column2) const {
    return ref(book_, sheet1, sheet2, row1, row2, column1, column2);
  }

  // Lays `args` on the stack above vm_sp, runs the handler (after a count
  // byte when `count_byte`) and gives the result slot, which must be the
  // first argument's. The caller copies or clears the slot.
  static ValueRecord *run_handler(FunctionHandler f, int opcode,
                                  const std::vector<ValueRecord> &args, bool count_byte) {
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
    return result;
  }

  // run_handler, giving the result. A heap text result stays in the heap
  // until the test ends.
  static ValueRecord call(FunctionHandler f, int opcode, const std::vector<ValueRecord> &args,
                          bool count_byte) {
    ValueRecord *result = run_handler(f, opcode, args, count_byte);
    ValueRecord out = *result;
    *result = ValueRecord{};
    return out;
  }

  // call, with the arguments ending at the last entry of the stack block,
  // which is first moved to the heap: whatever the handler pushes grows
  // the stack and moves it, and a stack pointer kept across that reads
  // freed memory, which the address sanitizer reports.
  static ValueRecord call_at_stack_edge(FunctionHandler f, int opcode,
                                        const std::vector<ValueRecord> &args, bool count_byte) {
    const uint32_t saved = vstack_index(vm_sp);
    EXPECT_NE(vstack_ensure(vm_sp, VSTACK_INITIAL_ENTRIES), nullptr);
    vm_sp = vstack_at(vm_stack.capacity - 1 - static_cast<uint32_t>(args.size()));
    ValueRecord result = call(f, opcode, args, count_byte);
    vm_sp = vstack_at(saved);
    return result;
  }

  WorksheetDocument *book_ = nullptr;
  uint32_t heap_mark_ = 0;

 private:
  DocumentStateGuard saved_cell_;
};

class FnCallTest : public FunctionTest {
 public:
  using Maker = std::function<ValueRecord()>;

  void SetUp() override {
    for (int i = 0; i < DATE_MONTH_LIST_LEN; i++) saved_months_[i] = date_month_names[i];
    for (int i = 0; i < DATE_WEEKDAY_LIST_LEN; i++) saved_days_[i] = date_weekday_names[i];
    static const char *const months[] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int i = 1; i < DATE_MONTH_LIST_LEN; i++)
      date_month_names[i] = to_pstr(months[i], month_text_[i]);
    for (int i = 0; i < DATE_WEEKDAY_LIST_LEN; i++)
      date_weekday_names[i] = to_pstr(days[i], day_text_[i]);
    FunctionTest::SetUp();
  }

  void TearDown() override {
    FunctionTest::TearDown();
    for (int i = 0; i < DATE_MONTH_LIST_LEN; i++) date_month_names[i] = saved_months_[i];
    for (int i = 0; i < DATE_WEEKDAY_LIST_LEN; i++) date_weekday_names[i] = saved_days_[i];
  }

  // Values, made when `call` lays them on the stack.
  static Maker num(double x) {
    return [x] { return number(x); };
  }
  static Maker empty() {
    return [] { return FunctionValuesTest::empty(); };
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
    return [code] { return error(code); };
  }
  static Maker text(std::string s) {
    return [s] { return FunctionValuesTest::text(s); };
  }
  // A range of Book (0-based), on one sheet.
  Maker range(int row1, int column1, int row2, int column2, int sheet = 0) {
    WorksheetDocument *d = book_;
    return [=] { return ref(d, sheet, sheet, row1, row2, column1, column2); };
  }

  // What a value reads as: "3", "text abc", "error 12", "tag 5".
  static std::string describe(const ValueRecord &v) {
    char buf[64];
    if (v.tag != VAL_NUMBER) return show(v);
    std::snprintf(buf, sizeof buf, "%.15g", v.number);
    return buf;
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
  std::string call(const FunctionList &list, int opcode, std::vector<Maker> args,
                   bool count_byte = false) {
    FunctionHandler f = handler_of(list, opcode);
    EXPECT_NE(f, nullptr) << "opcode " << opcode;
    if (f == nullptr) return "no handler";
    uint32_t heap_before = vm_string_heap.used;
    std::vector<ValueRecord> values;
    for (const Maker &m : args) values.push_back(m());
    ValueRecord *result = run_handler(f, opcode, values, count_byte);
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
  std::string eval(const char *formula) { return run_formula(formula, describe); }

 private:
  LenString *saved_months_[DATE_MONTH_LIST_LEN] = {};
  LenString *saved_days_[DATE_WEEKDAY_LIST_LEN] = {};
  LenString month_text_[DATE_MONTH_LIST_LEN][8] = {};
  LenString day_text_[DATE_WEEKDAY_LIST_LEN][8] = {};
};

#endif

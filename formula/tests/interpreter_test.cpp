// Formulas compiled into a real document and run by the interpreter.
#include "formula/interpreter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/compile.h"
#include "formula/ref_operands.h"
#include "formula/value_ref.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/names.h"
#include "sheet/reference.h"
#include "sheet/tests/sheet_cells_fixture.h"

namespace {

// What a formula gave: a number, a text or an error.
struct Result {
  int16_t tag = -1;
  double number = 0;
  std::string text;
  int error = 0;
};

class InterpreterTest : public SheetCellsTest {
 protected:
  void SetUp() override {
    SheetCellsTest::SetUp();
    doc_list = doc_;  // reference values name open documents only
    heap_mark_ = vm_string_heap.used;
    // Sheet1: A1 3, A2 "abc", A3 error 9, B1 5, A5 0; Sheet2: A1 7.
    ASSERT_TRUE(number(0, 0, 0, 3));
    ASSERT_TRUE(text(0, 1, 0, "abc"));
    ASSERT_TRUE(error(0, 2, 0, 9));
    ASSERT_TRUE(number(0, 0, 1, 5));
    ASSERT_TRUE(number(0, 4, 0, 0));
    ASSERT_TRUE(number(1, 0, 0, 7));
    current_row = 9;  // formulas run in C10
    current_column = 2;
  }
  void TearDown() override {
    vm_string_heap.used = heap_mark_;
    SheetCellsTest::TearDown();
  }

  // Runs `code` from the stack bottom and reads the result.
  static Result run_code(const uint8_t *code) {
    ValueRecord *saved_sp = vm_sp;
    const uint8_t *saved_pc = vm_pc;
    vm_sp = vm_stack.base;
    vm_pc = code;
    run_bytecode();
    ValueRecord *v = vm_stack.base + 1;
    Result r;
    r.tag = v->tag;
    if (v->tag == VAL_NUMBER) r.number = v->number;
    if (v->tag == VAL_ERROR) r.error = v->error;
    if (v->tag == VAL_HEAP_TEXT) r.text = from_pstr(val_text(v));
    if (v->tag == VAL_REFERENCE) {
      RangeRef range;
      val_reference_range(v, &range);
      r.number = range.first_row * 1000 + range.first_column;
    }
    vm_release_value(v);
    *v = ValueRecord{};
    vm_sp = saved_sp;
    vm_pc = saved_pc;
    return r;
  }

  // Compiles `source` in the context of C10 of Sheet1 and runs it.
  Result eval(const char *source) {
    int16_t row = current_row, column = current_column;
    int length = compile_formula_text(source);
    EXPECT_GT(length, 0) << source;
    if (length <= 0) return {};
    std::vector<uint8_t> code(compile_code_start, compile_code_start + length);
    current_row = row;
    current_column = column;
    return run_code(code.data());
  }

  double num(const char *source) {
    Result r = eval(source);
    EXPECT_EQ(r.tag, VAL_NUMBER) << source << " error " << r.error;
    return r.number;
  }
  int err(const char *source) {
    Result r = eval(source);
    EXPECT_EQ(r.tag, VAL_ERROR) << source;
    return r.error;
  }

  uint32_t heap_mark_ = 0;
};

struct NumberCase {
  const char *source;
  double expected;
};

TEST_F(InterpreterTest, OperatorsAndPrecedence) {
  const NumberCase cases[] = {
      {"1+2*3", 7},       {"(1+2)*3", 9}, {"2^3^2", 64}, {"(-2)^2", 4},
      {"10-4-3", 3},      {"8/4/2", 1},   {"1<2", 1},    {"2<1", 0},
      {"2=2", 1},         {"2<>2", 0},    {"3>=3", 1},   {"3<=2", 0},
      {"1+2=3", 1},       {"-A1", -3},    {"+A1", 3},    {"A1*B1", 15},
      {"A1/B1", 0.6},     {"7-A1", 4},    {"A1*2", 6},   {"1 and 0", 0},
      {"1 or 0", 1},      {"not 0", 1},   {"not A1", 0}, {"\"abc\"=\"ABC\"", 1},
      {"\"a\"<\"b\"", 1},
  };
  for (const NumberCase &c : cases) EXPECT_DOUBLE_EQ(num(c.source), c.expected) << c.source;
}

TEST_F(InterpreterTest, DivisionByZeroIsError9) {
  for (const char *source : {"1/0", "A1/A5", "A1/D20", "1/(A1-3)"}) {
    EXPECT_EQ(err(source), 9) << source;
  }
}

TEST_F(InterpreterTest, TextsAndEmptyCellsInNumericContext) {
  EXPECT_EQ(num("5+A2"), 5);  // a text counts as 0
  EXPECT_EQ(num("5+\"x\""), 5);
  EXPECT_EQ(num("D20+1"), 1);     // an empty cell counts as 0
  EXPECT_EQ(num("A1..A1+5"), 8);  // a one-cell range is its value
  // Negating a text leaves the text.
  Result r = eval("-\"abc\"");
  EXPECT_EQ(r.tag, VAL_HEAP_TEXT);
  EXPECT_EQ(r.text, "abc");
}

TEST_F(InterpreterTest, ErrorsPropagateLeftmostFirst) {
  EXPECT_EQ(err("A3+1"), 5);  // a cell's error reads as error 5
  EXPECT_EQ(err("1/0+A3"), 9);
  EXPECT_EQ(err("A3+1/0"), 5);
  EXPECT_EQ(err("-(1/0)"), 9);  // negating an error leaves it
  EXPECT_EQ(err("(1/0)<2"), 9);
  EXPECT_EQ(err("1<(1/0)"), 9);
  EXPECT_EQ(err("(1/0)&\"x\""), 9);
}

TEST_F(InterpreterTest, NoNaNOrInfinityReachesAResult) {
  EXPECT_EQ(err("10^400"), 12);
  EXPECT_EQ(err("1e300*1e300"), 12);
  EXPECT_EQ(err("(-8)^0.5"), 12);
}

TEST_F(InterpreterTest, StoredNaNLiteralIsError12) {
  uint8_t code[10] = {OP_NUMBER};
  uint64_t bits = 0x7ff8000000000000ull;
  le_put_u64(code + 1, bits);
  code[9] = OP_END;
  Result r = run_code(code);
  EXPECT_EQ(r.tag, VAL_ERROR);
  EXPECT_EQ(r.error, 12);
}

TEST_F(InterpreterTest, Concatenation) {
  Result r = eval("\"ab\"&\"cd\"");
  EXPECT_EQ(r.text, "abcd");
  EXPECT_EQ(eval("A1&\"x\"").text, "3x");  // numbers in the general format
  EXPECT_EQ(eval("D20&\"x\"").text, "x");  // empty is no text
  EXPECT_EQ(eval("\"n=\"&1.5&A2").text, "n=1.5abc");
  // Clipped at 255 bytes.
  std::string long_text(200, 'a');
  std::string source = "\"" + long_text + "\"&\"" + long_text + "\"";
  EXPECT_EQ(eval(source.c_str()).text.size(), 255u);
}

TEST_F(InterpreterTest, UnitSuffixes) {
  EXPECT_DOUBLE_EQ(num("1in"), 1440);
  EXPECT_DOUBLE_EQ(num("2pt"), 40);
  EXPECT_DOUBLE_EQ(num("25.4mm"), 1440);
}

TEST_F(InterpreterTest, ConditionalFunctionTakesOneBranch) {
  EXPECT_EQ(num("if(1, 10, 20)"), 10);
  EXPECT_EQ(num("if(0, 10, 20)"), 20);
  EXPECT_EQ(num("if(A1>2, A1, 1/0)"), 3);  // the other branch never runs
  EXPECT_EQ(num("if(A1<2, 1/0, B1)"), 5);
  EXPECT_EQ(num("if(A2, 1, 2)"), 2);  // a text is false
  EXPECT_EQ(num("1+if(0,1,2)*3"), 7);
}

TEST_F(InterpreterTest, ConditionalWithoutElseIsZeroWhenFalse) {
  const struct {
    const char *source;
    double value;
  } cases[] = {
      {"if(0,10)", 0},
      {"if(1,10)", 10},
      {"if(A2,10)+2", 2},
      {"5-if(A1<2,10)*3", 5},
      {"if(0,if(1,2))+1", 1},
      {"if(1,if(0,2))+1", 1},
      {"if(0,if(1,2),3)", 3},
      {"if(0, 1/0 )+4", 4},  // blanks kept before the ")"
      {"if(0,(1),2)+if(0,(1))", 2},
  };
  for (const auto &c : cases) EXPECT_EQ(num(c.source), c.value) << c.source;
}

TEST_F(InterpreterTest, ReferencesToCellsRangesAndSheets) {
  EXPECT_EQ(num("$A$1+B1"), 8);
  EXPECT_EQ(num("Sheet2!A1"), 7);
  EXPECT_EQ(num("Sheet2!A1+A1"), 10);
  EXPECT_EQ(err("Sheet2!A3+1/0"), 9);
  // A relative reference one row above row 0 wraps to row 32767.
  current_row = 0;
  Result r = eval("A1");
  EXPECT_EQ(r.number, 3);
}

TEST_F(InterpreterTest, NamesGiveValueOrReference) {
  LenString name[PSTR_MAX_LEN + 2], reference[PSTR_MAX_LEN + 2];
  ASSERT_EQ(name_define(to_pstr("One", name), to_pstr("$B$1", reference)), 1);
  ASSERT_EQ(name_define(to_pstr("Block", name), to_pstr("$A$1..$B$1", reference)), 1);
  EXPECT_EQ(num("One*2"), 10);
  EXPECT_EQ(num("sum(Block)"), 8);
  // By index: 10 gives the reference, 9 the value; no such name is 14.
  const uint8_t as_reference[] = {OP_NAME_REF, 0, 0, OP_END};
  Result r = run_code(as_reference);
  EXPECT_EQ(r.tag, VAL_REFERENCE);
  EXPECT_EQ(r.number, 1);  // row 0, column 1
  const uint8_t as_value[] = {OP_NAME, 0, 0, OP_END};
  EXPECT_EQ(run_code(as_value).number, 5);
  const uint8_t undefined[] = {OP_NAME, 99, 0, OP_END};
  EXPECT_EQ(run_code(undefined).error, 14);
}

TEST_F(InterpreterTest, ReferenceTextResolvedWhenRun) {
  const uint8_t cell[] = {OP_TEXT_REF, 2, 'B', '1', OP_END};
  EXPECT_EQ(run_code(cell).number, 5);
  const uint8_t reference[] = {OP_TEXT_REF_REF, 2, 'B', '1', OP_END};
  EXPECT_EQ(run_code(reference).tag, VAL_REFERENCE);
  const uint8_t nothing[] = {OP_TEXT_REF, 3, '?', '?', '?', OP_END};
  EXPECT_EQ(run_code(nothing).error, 64);
}

TEST_F(InterpreterTest, UndefinedPageIdStopsWithError35) {
  // Page-254 id 212 outside any script: error 35, the rest never runs.
  const uint8_t code[] = {OP_PAGE254, 212, OP_TRUE, OP_ADD, OP_END};
  Result r = run_code(code);
  EXPECT_EQ(r.tag, VAL_ERROR);
  EXPECT_EQ(r.error, 35);
  const uint8_t db[] = {OP_PAGE241, 20, OP_END};
  r = run_code(db);
  EXPECT_EQ(r.error, 35);
}

TEST_F(InterpreterTest, AnUnavailablePage239IdPopsItsArgumentsAndStops) {
  // Ids without a function, and ids outside 0 to 205 (signed), leave one
  // error 35 in place of their arguments; the addition never runs.
  const uint8_t vacant[] = {OP_TRUE, OP_TRUE, OP_TRUE, OP_PAGE239, 63, 0, 2, OP_ADD, OP_END};
  const uint8_t vacant_129[] = {OP_TRUE, OP_PAGE239, 129, 0, 1, OP_TRUE, OP_ADD, OP_END};
  const uint8_t negative[] = {OP_TRUE, OP_PAGE239, 0xff, 0xff, OP_TRUE, OP_ADD, OP_END};
  const uint8_t beyond[] = {OP_PAGE239, 206, 0, OP_TRUE, OP_ADD, OP_END};
  for (const uint8_t *code : {vacant, vacant_129, negative, beyond}) {
    ValueRecord *saved_sp = vm_sp;
    vm_sp = vm_stack.base;
    vm_pc = code;
    run_bytecode();
    const ValueRecord *result = vm_stack.base + 1;
    EXPECT_EQ(result->tag, VAL_ERROR);
    EXPECT_EQ(result->error, 35);
    EXPECT_EQ(vm_sp, result);
    vm_pop_values(vm_sp, static_cast<uint32_t>(vm_sp - vm_stack.base), 1);
    vm_sp = saved_sp;
  }
}

TEST_F(InterpreterTest, LayoutOpcodesChangeNothing) {
  uint8_t code[] = {OP_TRUE,
                    OP_BLANK,
                    OP_LINE_BREAK,
                    OP_BLANKS,
                    3,
                    OP_LINE_BREAKS,
                    2,
                    OP_LIST_SEPARATOR,
                    OP_PARENTHESISED,
                    OP_OPEN_PAREN,
                    OP_CLOSE_PAREN,
                    OP_LAYOUT_BEFORE_CLOSE,
                    OP_LAYOUT_AFTER_NAME,
                    OP_END};
  Result r = run_code(code);
  EXPECT_EQ(r.tag, VAL_NUMBER);
  EXPECT_EQ(r.number, 1);
}

TEST_F(InterpreterTest, Page254TestsAndReferenceCorners) {
  const uint8_t error_code[] = {OP_TRUE, OP_FALSE, OP_DIVIDE, OP_PAGE254, 38, OP_END};
  EXPECT_EQ(run_code(error_code).number, 9);
  const uint8_t no_error[] = {OP_TRUE, OP_PAGE254, 38, OP_END};
  Result r = run_code(no_error);
  EXPECT_EQ(r.tag, VAL_NUMBER);
  EXPECT_EQ(r.number, 0);
  // $C$1: first column + 1 and first row + 1.
  const uint8_t column[] = {OP_CELL_REF + 3, 0, 0, 2, 0, OP_PAGE254, 146, OP_END};
  EXPECT_EQ(run_code(column).number, 3);
  const uint8_t row[] = {OP_CELL_REF + 3, 4, 0, 2, 0, OP_PAGE254, 147, OP_END};
  EXPECT_EQ(run_code(row).number, 5);
  const uint8_t not_reference[] = {OP_TRUE, OP_PAGE254, 146, OP_END};
  EXPECT_EQ(run_code(not_reference).error, 23);
  const uint8_t sheet_name[] = {OP_PAGE254, 199, OP_END};
  EXPECT_EQ(run_code(sheet_name).text, "Sheet1");
  const uint8_t missing[] = {OP_PAGE254, 209, OP_PAGE254, 210, OP_END};
  EXPECT_EQ(run_code(missing).number, 1);
  const uint8_t valid_name[] = {OP_TEXT, 5, 'a', '1', ' ', 'b', '_', OP_PAGE254, 162, OP_END};
  EXPECT_EQ(run_code(valid_name).number, 1);
  const uint8_t bad_name[] = {OP_TEXT, 2, '1', 'a', OP_PAGE254, 162, OP_END};
  EXPECT_EQ(run_code(bad_name).number, 0);
}

TEST_F(InterpreterTest, SheetQualifiedCells) {
  // Id 184: both absolute; a position specifier (kind 1) of sheet 1.
  const uint8_t by_position[] = {OP_PAGE254, 184, SHEET_SPEC_POSITION, 1, 0, 0, 0, 0, 0, OP_END};
  EXPECT_EQ(run_code(by_position).number, 7);
  // An index (kind 3) that names no sheet: error 10.
  const uint8_t no_sheet[] = {OP_PAGE254, 184, SHEET_SPEC_INDEX, 9, 0, 0, 0, 0, 0, OP_END};
  EXPECT_EQ(run_code(no_sheet).error, 10);
  // Without a document: error 13.
  current_document = nullptr;
  EXPECT_EQ(run_code(by_position).error, 13);
}

TEST_F(InterpreterTest, StatementsOutsideScriptsStopWithError35) {
  const uint8_t code[] = {OP_TRUE, OP_DUP, OP_END};
  EXPECT_EQ(run_code(code).error, 35);
}

}  // namespace

namespace {

TEST_F(InterpreterTest, VariableOperandsDecodeShortAndLongIndexes) {
  // Index 300 is written as 255 and a 16-bit index; at top level there is
  // no frame, so no local can be found.
  const uint8_t long_form[] = {SCRIPT_VAR_LOCAL, 255, 0x2c, 0x01};
  const uint8_t *cursor = long_form;
  ValueRecord *slot = nullptr;
  int kind = -1;
  EXPECT_EQ(script_decode_var_ref(&cursor, &slot, &kind), REFERR_NO_VARIABLE);
  EXPECT_EQ(cursor, long_form + 4);
  EXPECT_EQ(kind, SCRIPT_VAR_LOCAL);
  const uint8_t unknown[] = {9, 0};
  cursor = unknown;
  EXPECT_EQ(script_decode_var_ref(&cursor, &slot, &kind), VALERR_INVALID);
  const uint8_t code[] = {OP_VARIABLE, SCRIPT_VAR_GLOBAL, 0, OP_END};
  EXPECT_EQ(run_code(code).error, REFERR_NO_VARIABLE);
}

TEST_F(InterpreterTest, LocalsAreReadAndAssignedAsOwnedCopies) {
  ASSERT_EQ(vstack_reserve(8), 1);
  ValueRecord *base = vm_stack.base;
  base[1] = ValueRecord{};
  base[1].number = 42;
  vm_frame_enter(base + 2, base);
  // Parameters and locals count from 1 above the frame base.
  const uint8_t read[] = {OP_VARIABLE, SCRIPT_VAR_LOCAL, 1, OP_END};
  vm_sp = base + 2;
  vm_pc = read;
  run_bytecode();
  EXPECT_EQ(base[3].number, 42);
  // A text assigned to the local is its own copy: the heap may change.
  ValueRecord text{};
  LenString buf[PSTR_MAX_LEN + 2];
  ASSERT_EQ(val_set_string(&text, to_pstr("kept", buf)), 1);
  const uint8_t local[] = {SCRIPT_VAR_LOCAL, 1};
  const uint8_t *cursor = local;
  vm_assign_variable(&text, &cursor);
  EXPECT_EQ(base[1].tag, VAL_OWNED_TEXT);
  ValueRecord other{};
  ASSERT_EQ(val_set_string(&other, to_pstr("overwrites", buf)), 1);
  EXPECT_EQ(from_pstr(val_text(&base[1])), "kept");
  vm_frame_leave();
  val_clear(&base[1]);
  base[2] = base[3] = ValueRecord{};
  vm_sp = base;
}

}  // namespace

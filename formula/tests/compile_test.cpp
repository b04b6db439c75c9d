// The expression compiler: formula text to bytecode, byte for byte, with
// the commands file built from data/ (formula_document_fixture.h: cell C5
// of the first of four sheets, names Total and Rate, linked documents,
// script globals and procedures).
#include "formula/compile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formula/bytecode.h"
#include "formula/lexer.h"
#include "formula/script_symbols.h"
#include "formula/tests/formula_document_fixture.h"
#include "formula/tests/test_vocabulary.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "sheet/links.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The left operand comes in by value, so a chain of pieces grows one temporary and leaves named
// constants such as A1 unchanged.
Bytes operator+(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// opcode_write returns how many bytes it wrote, so expected sequences stay right whether an opcode
// takes one byte or more.
Bytes op(int extended) {
  uint8_t bytes[3];
  int n = opcode_write(bytes, extended);
  return Bytes(bytes, bytes + n);
}
Bytes byte(int b) { return Bytes{static_cast<uint8_t>(b)}; }
// A negative offset wraps to two's complement before it is stored low byte first: -4 becomes
// 0xFFFC, bytes FC FF.
Bytes u16(int v) {
  uint8_t b[2];
  le_put_u16(b, static_cast<uint16_t>(v));
  return Bytes(b, b + 2);
}
// Goes through the bit pattern of the double, so a comparison is exact to the last bit and does
// not depend on the host's byte order.
Bytes real(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  uint8_t b[8];
  le_put_u64(b, bits);
  return Bytes(b, b + 8);
}
// One count byte, then the characters without a terminator, so 255 is the longest text that can be
// expressed. An empty text is a single zero byte.
Bytes text(const std::string &s) {
  return byte(static_cast<int>(s.size())) + Bytes(s.begin(), s.end());
}
// Instructions
Bytes num(double x) { return op(OP_NUMBER) + real(x); }
// A binary operator whose right operand is a bare number is folded with it into one instruction,
// whose opcode is four below the plain operator's. The tests show this for the four arithmetic
// operators; power, comparison and concatenation keep both operands as separate instructions.
Bytes imm(int binary_op, double x) { return op(binary_op - 4) + real(x); }
// The row comes before the column. Each is an offset from the current cell if relative and a
// zero-based index if absolute; adding 1 to the kind makes the column absolute, 2 the row, 3 both.
Bytes cell(int kind, int row, int column) { return op(kind) + u16(row) + u16(column); }
Bytes end() { return op(OP_END); }

// Opcodes of the vocabulary in data/.
enum {
  F_ISBLANK = 83,
  F_NOW = 95,
  F_DATE = 108,
  F_ROUND = 155,
  F_SOLVE = 156,
  F_SOLVEX = 146,
  F_RAND = 157,
  // Followed by a count byte in the code, as is F_CHOOSE, because the number of arguments varies;
  // F_DATE and F_ROUND are written without one.
  F_SUM = 167,
  F_CHOOSE = 143,
  F_PI = 78,
  U_PT = 67,
  U_MM = 71,
};

// The current cell is C5: A1 relative is row -4, column -2.
const Bytes A1 = cell(OP_CELL, -4, -2);

// The expected code leaves out the closing OP_END, which check() appends to every case.
struct Case {
  const char *text;
  bool layout;
  Bytes code;
};

class CompileTest : public CompilingDocumentTest {
 protected:
  // The code start and the layout switch are globals that outlive the fixture, and some tests
  // leave them changed. Without this reset a later test would compile at another place or with
  // layout it did not ask for.
  void TearDown() override {
    compile_set_code_start(0);
    compile_keep_layout = 0;
    CompilingDocumentTest::TearDown();
  }

  // The code of `text` as a cell formula (with or without its layout), or
  // the error as a one-byte code 0xEE, error.
  static Bytes compile(const char *source, bool layout) {
    // Raised and lowered by the same amount rather than assigned, so a value set by the test
    // itself survives the call.
    compile_keep_layout += layout;
    int length = compile_formula_text(source);
    compile_keep_layout -= layout;
    // A length of zero is the sign of failure. The marker lets a test look at the first byte alone
    // to tell compiled code from an error.
    if (length == 0) return Bytes{0xEE, static_cast<uint8_t>(compile_error)};
    EXPECT_EQ(static_cast<size_t>(length), compile_code_length());
    // Copied out because the next compilation writes over the same buffer.
    return Bytes(compile_code_start, compile_code_start + length);
  }

  // Compiles each case, checks its bytes and that the verifier of stored
  // code accepts them.
  static void check(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
      Bytes code = compile(c.text, c.layout);
      EXPECT_EQ(code, c.code + end()) << c.text;
      // The compiler stops without an error at text that follows a complete expression, so a good
      // length alone does not show that the whole source was read.
      EXPECT_EQ(*formula_token.start, '\0') << c.text;
      EXPECT_EQ(bytecode_verify(code.data(), code.size(), BYTECODE_FORMULA, nullptr, nullptr),
                BYTECODE_OK)
          << c.text;
    }
  }
};

// Folding looks at the right operand alone. In 1+2*3 the multiplication takes the 3 into its
// instruction, but the addition stays plain because its right side is a product. A prefix minus is
// applied after a power, so -2^2 negates the result, while in 2^-3 it belongs to the exponent.
TEST_F(CompileTest, NumbersTextsAndOperatorsByPrecedence) {
  check({
      {"1", false, num(1)},
      {"1+2*3", false, num(1) + num(2) + imm(OP_MULTIPLY, 3) + op(OP_ADD)},
      {"2*3+1", false, num(2) + imm(OP_MULTIPLY, 3) + imm(OP_ADD, 1)},
      {"1-2-3", false, num(1) + imm(OP_SUBTRACT, 2) + imm(OP_SUBTRACT, 3)},
      {"8/2", false, num(8) + imm(OP_DIVIDE, 2)},
      {"A1-B1", false, A1 + cell(OP_CELL, -4, -1) + op(OP_SUBTRACT)},
      {"1+2^3", false, num(1) + num(2) + num(3) + op(OP_POWER) + op(OP_ADD)},
      {"2^-3", false, num(2) + num(3) + op(OP_NEGATE) + op(OP_POWER)},
      {"-2^2", false, num(2) + num(2) + op(OP_POWER) + op(OP_NEGATE)},
      {"--A1", false, A1 + op(OP_NEGATE) + op(OP_NEGATE)},
      {"\"abc\"&\"\"", false, op(OP_TEXT) + text("abc") + op(OP_TEXT) + text("") + op(OP_CONCAT)},
      {"\"say \"\"hi\"\"\"", false, op(OP_TEXT) + text("say \"hi\"")},
      {"A1=1 and not B1<2 or 0", false,
       A1 + num(1) + op(OP_EQUAL) + cell(OP_CELL, -4, -1) + num(2) + op(60) + op(OP_NOT) +
           op(OP_AND) + num(0) + op(OP_OR)},
      {"(1+2)*3", false, num(1) + imm(OP_ADD, 2) + imm(OP_MULTIPLY, 3)},
  });
}

// A suffix has an instruction of its own after the number, so the right operand is no longer a
// bare number: 1*5% pushes 1 and 5, applies the percent, then multiplies with the plain operator.
TEST_F(CompileTest, UnitSuffixesAndPercentAreNotFolded) {
  check({
      {"2pt", false, num(2) + op(U_PT)},
      {"1+2mm", false, num(1) + num(2) + op(U_MM) + op(OP_ADD)},
      {"5%", false, num(5) + op(OP_PERCENT)},
      {"1*5%", false, num(1) + num(5) + op(OP_PERCENT) + op(OP_MULTIPLY)},
  });
}

// The plus leaves no code when layout is dropped. With layout kept, a blank on one side only is
// written before the operand, so " +A1" and "+ A1" give the same bytes; OP_UNARY_PLUS appears only
// when there are blanks on both sides.
TEST_F(CompileTest, UnaryPlusHandsItsLayoutToTheOperand) {
  check({
      {"+A1", false, A1},
      {"+A1", true, A1},
      {" +A1", true, byte(OP_BLANK) + A1},
      {"+ A1", true, byte(OP_BLANK) + A1},
      {" + A1", true, byte(OP_BLANK) + A1 + byte(OP_BLANK) + op(OP_UNARY_PLUS)},
      {" + A1", false, A1},
  });
}

// Layout stands before the instruction of its token, even where postfix order moves that token. In
// "1 + 2" the blank before the plus precedes the folded addition, but the 2 has no instruction
// left, so its blank follows behind OP_LAYOUT_BEFORE_CLOSE. One blank is a single byte; two take
// an opcode and a count. A comment is stored with the blanks around it: " {one} " is 1+5+1 = 7
// characters.
TEST_F(CompileTest, LayoutIsWrittenBeforeEachToken) {
  // Parentheses with nothing before them need one marker after their contents. Layout before the
  // opening one calls for the OP_OPEN_PAREN and OP_CLOSE_PAREN pair instead. For a call, the
  // layout before the closing parenthesis and that between name and opening one both come after
  // the count byte.
  check({
      {"1 + 2", true,
       num(1) + byte(OP_BLANK) + imm(OP_ADD, 2) + byte(OP_LAYOUT_BEFORE_CLOSE) + byte(OP_BLANK)},
      {"1 + 2", false, num(1) + imm(OP_ADD, 2)},
      {"A1  *\n\nB1", true,
       A1 + byte(OP_LINE_BREAKS) + byte(2) + cell(OP_CELL, -4, -1) + byte(OP_BLANKS) + byte(2) +
           op(OP_MULTIPLY)},
      {"1 ", true, num(1) + byte(OP_BLANK)},
      {"1 {one} + 2", true,
       num(1) + byte(OP_COMMENT) + u16(7) + Bytes{' ', '{', 'o', 'n', 'e', '}', ' '} +
           imm(OP_ADD, 2) + byte(OP_LAYOUT_BEFORE_CLOSE) + byte(OP_BLANK)},
      {"(1)", true, num(1) + op(OP_PARENTHESISED)},
      {"( 1 )", true, byte(OP_BLANK) + num(1) + byte(OP_BLANK) + op(OP_PARENTHESISED)},
      {" (1)", true, byte(OP_BLANK) + op(OP_OPEN_PAREN) + num(1) + op(OP_CLOSE_PAREN)},
      {"sum (1 )", true,
       num(1) + op(F_SUM) + byte(1) + op(OP_LAYOUT_BEFORE_CLOSE) + byte(OP_BLANK) +
           op(OP_LAYOUT_AFTER_NAME) + byte(OP_BLANK)},
  });
}

// Ranges store a flag byte, both rows, then both columns. From C5, B2 is row 1-4 = -3 and column
// 1-2 = -1. A range of one cell shrinks to a cell, and naming the formula's own sheet adds
// nothing. Names of this document are stored by index, but a name in a linked document by its
// text, after the link's index.
TEST_F(CompileTest, References) {
  check({
      {"A1", false, A1},
      {"$A$1", false, cell(OP_CELL + 3, 0, 0)},
      {"A$1", false, cell(OP_CELL + 2, 0, -2)},
      {"$A1", false, cell(OP_CELL + 1, -4, 0)},
      {"A1..B2", false, op(OP_RANGE) + byte(0) + u16(-4) + u16(-3) + u16(-2) + u16(-1)},
      {"$A$1..B2", false, op(OP_RANGE) + byte(3) + u16(0) + u16(-3) + u16(0) + u16(-1)},
      {"A1..A1", false, A1},
      {"Total", false, op(OP_NAME) + u16(0)},
      {"Rate", false, op(OP_NAME) + u16(1)},
      {"Other:A1", false, op(OP_LINK_CELL) + byte(0) + u16(-4) + u16(-2)},
      {"'My Doc':A1..B2", false,
       op(OP_LINK_RANGE) + byte(1) + byte(0) + u16(-4) + u16(-3) + u16(-2) + u16(-1)},
      {"Other:Rate", false, op(OP_LINK_NAME) + byte(0) + text("Rate")},
      {"Sheet1!A1", false, A1},
      {"Sheet2!A1", false, op(OP_SHEET_CELL) + byte(SHEET_SPEC_INDEX) + u16(1) + u16(-4) + u16(-2)},
      {"Sheet1!A1..Sheet2!B2", false,
       op(OP_SHEET_RANGE) + byte(0xF0) + u16(0) + u16(1) + u16(-4) + u16(-3) + u16(-2) + u16(-1)},
  });
}

// The count byte includes arguments left empty, so choose(1,,3) has 3. isblank receives its
// argument as a reference, OP_CELL_REF, where other functions here get the cell's ordinary
// instruction.
TEST_F(CompileTest, FunctionsWithFixedAndCountedArguments) {
  check({
      {"pi()", false, op(F_PI)},
      {"sum(1,2)", false, num(1) + num(2) + op(F_SUM) + byte(2)},
      {"sum(A1..B2)", false,
       op(OP_RANGE) + byte(0) + u16(-4) + u16(-3) + u16(-2) + u16(-1) + op(F_SUM) + byte(1)},
      {"date(2020,1,2)", false, num(2020) + num(1) + num(2) + op(F_DATE)},
      {"isblank(A1)", false, cell(OP_CELL_REF, -4, -2) + op(F_ISBLANK)},
      {"sum(1,sum(2),pi())", false,
       num(1) + num(2) + op(F_SUM) + byte(1) + op(F_PI) + op(F_SUM) + byte(3)},
      // The last required argument may be left out; an empty one is marked.
      {"round(1)", false, num(1) + op(OP_MISSING_ARG) + op(F_ROUND)},
      {"choose(1,,3)", false, num(1) + op(OP_MISSING_ARG) + num(3) + op(F_CHOOSE) + byte(3)},
      {"choose(1, ,3)", true,
       num(1) + byte(OP_BLANK) + op(OP_MISSING_ARG) + num(3) + op(F_CHOOSE) + byte(3)},
  });
}

// In if(A1,1,2) the first displacement is 14: its own field 2, the number 9, the jump opcode 1 and
// that jump's field 2. The second is 13: field 2, number 9, OP_IF and its count 2. With the then
// part missing the first is 6, because OP_MISSING_ARG takes two bytes. Trailing layout changes
// neither figure, so the last jump lands on the blank.
TEST_F(CompileTest, ConditionalJumps) {
  // Condition, 28 to the else part, then part, 29 to the end, else part,
  // 142; displacements count from their own field.
  check({
      {"if(A1,1,2)", false,
       A1 + op(OP_JUMP_FALSE) + u16(14) + num(1) + op(OP_JUMP) + u16(13) + num(2) + op(OP_IF) +
           byte(3)},
      {"if(A1,1)", false, A1 + op(OP_JUMP_FALSE) + u16(13) + num(1) + op(OP_IF) + byte(2)},
      {"if(A1)", false, A1 + op(OP_JUMP_FALSE) + u16(6) + op(OP_MISSING_ARG) + op(OP_IF) + byte(2)},
      {"if(A1,1,2) ", true,
       A1 + op(OP_JUMP_FALSE) + u16(14) + num(1) + op(OP_JUMP) + u16(13) + num(2) + op(OP_IF) +
           byte(3) + byte(OP_BLANK)},
  });
  // The jumps land on instruction starts, the last one on the end.
  int length = compile_formula_text("if(1,if(2,3,4),5)");
  ASSERT_GT(length, 0);
  EXPECT_EQ(bytecode_verify(compile_code_start, static_cast<size_t>(length), BYTECODE_FORMULA,
                            nullptr, nullptr),
            BYTECODE_OK);
}

// OP_SOLVE_START goes between the second argument and the expression, and F_SOLVE closes the
// whole.
TEST_F(CompileTest, SolveExpression) {
  check({
      {"solve(1,2,solvex()*2)", false,
       num(1) + num(2) + op(OP_SOLVE_START) + op(F_SOLVEX) + imm(OP_MULTIPLY, 2) + op(F_SOLVE)},
  });
  // A solve inside the expression of another is refused with error 11.
  EXPECT_EQ(compile("solve(1,2,solve(1,2,3))", false), (Bytes{0xEE, 11}));
  // The expression cannot be left out as a last required argument can.
  EXPECT_EQ(compile("solve(1,solvex()*2-4)", false), (Bytes{0xEE, 3}));
  // An expression that is present but empty fails as a missing operand, error 4, not as a wrong
  // argument count.
  EXPECT_EQ(compile("solve(1,2,)", false), (Bytes{0xEE, 4}));
  // The flag ends with the solve function.
  EXPECT_EQ(compile("solve(1,2,3)+solve(1,2,3)", false)[0], OP_NUMBER);
}

TEST_F(CompileTest, ScriptProceduresAndExternalFunctions) {
  // Entry 1 ("My Lib":calc) already takes one argument.
  check({
      {"'My Lib':calc(1)", false,
       num(1) + op(OP_CALL) + byte(1) + byte(TOKEN_VAR_EXTERNAL) + byte(1) + op(OP_CALL_RESULT)},
      {"Lib:counter+1", false,
       op(OP_VARIABLE) + byte(TOKEN_VAR_EXTERNAL) + byte(0) + imm(OP_ADD, 1)},
  });
  // A first call fixes the count of its new entry; a call with another
  // count gets an entry of its own. Nested, the inner call comes first.
  check({{"Lib:nest(Lib:nest(2,3))", false,
          num(2) + num(3) + op(OP_CALL) + byte(2) + byte(TOKEN_VAR_EXTERNAL) + byte(5) +
              op(OP_CALL_RESULT) + op(OP_CALL) + byte(1) + byte(TOKEN_VAR_EXTERNAL) + byte(6) +
              op(OP_CALL_RESULT)}});
  // Byte 2 of a descriptor holds the argument count. The inner call is compiled first, so it gets
  // entry 5 with two arguments and the outer one entry 6 with one.
  EXPECT_EQ(doc_external_descriptor(&book_, 5)[2], 2);
  EXPECT_EQ(doc_external_descriptor(&book_, 6)[2], 1);
  check(
      {{"Lib:nest(7)", false,
        num(7) + op(OP_CALL) + byte(1) + byte(TOKEN_VAR_EXTERNAL) + byte(6) + op(OP_CALL_RESULT)}});
  // Entries 5 and 6 are the only additions: the last call, with one argument, matched entry 6 and
  // was given no new one.
  EXPECT_EQ(book_.external_count, 7);
}

// Calls compile_call_args directly with a hand-made record, so the state the usual entry sets up
// must be set here: the code start first, then source and cursor together. No entry closes the
// code either, which is why the comparison runs to compile_code_pos and expects no OP_END.
TEST_F(CompileTest, ProcedureRecordTakesTheCountOfAnEarlyCall) {
  ScriptSymbol procedure{};
  procedure.flags = SYMBOL_PROCEDURE | SYMBOL_OWN;
  CallSite call{};
  call.max_args = SCRIPT_CALL_ARGS_MAX;
  call.op = OP_CALL;
  call.procedure = &procedure;
  call.flags = OPFLAG_COUNT_BYTE;
  compile_begin_code();
  compile_source = compile_cursor = "(1,2)";
  ASSERT_EQ(compile_call_args(&call), 0);
  EXPECT_EQ(procedure.params & SYMBOL_PARAM_COUNT, 2);
  EXPECT_TRUE(procedure.flags & SYMBOL_CALLED_EARLY);
  EXPECT_EQ(Bytes(compile_code_start, compile_code_pos),
            num(1) + num(2) + op(OP_CALL) + byte(2) + byte(0) + byte(0) + op(OP_CALL_RESULT));
}

// A formula stops being constant through a cell, name, link or script variable, and also through
// now and rand, which read no cell. Functions such as sum and pi keep it constant if their
// arguments are.
TEST_F(CompileTest, FormulaFlagsTellConstantExpressions) {
  struct FlagCase {
    const char *text;
    bool constant;
  } cases[] = {
      {"1+2*3", true},  {"sum(1,2)&\"x\"", true}, {"if(1,pi(),2)", true},
      {"A1+1", false},  {"now()", false},         {"1+rand()", false},
      {"Total", false}, {"Other:A1", false},      {"Lib:counter", false},
  };
  for (const FlagCase &c : cases) {
    // Every bit is set beforehand, so a flag left over from an earlier formula would show.
    compile_formula_flags = 0xFFFF;  // cleared by the entry
    ASSERT_GT(compile_formula_text(c.text), 0) << c.text;
    EXPECT_EQ(formula_flags_constant(compile_formula_flags), c.constant) << c.text;
  }
}

// Error 2 is a missing closing parenthesis, 3 a wrong argument count, 4 a missing operand or
// unclosed text. A wrong count is reported at the closing parenthesis: in round(1,2,3) that is
// offset 11, not the third argument at 10.
TEST_F(CompileTest, ErrorsAndTheirPositions) {
  struct ErrorCase {
    const char *text;
    int error;
    int at;  // offset of the token start (left past its blanks) from the text
  } cases[] = {
      {"", 4, 0},         {"1+", 4, 2},      {"1+*2", 4, 2},
      {"(1", 2, 2},       {"(1 2)", 2, 3},   {"sum(1", 2, 5},
      {"sum(1;2)", 2, 5}, {"date(1)", 3, 6}, {"round(1,2,3)", 3, 11},
      {"abs(1,2)", 3, 7}, {"sum(1,)", 4, 6}, {"\"open", 4, 0},
      {"1+)", 4, 2},
  };
  for (const ErrorCase &c : cases) {
    EXPECT_EQ(compile(c.text, false), (Bytes{0xEE, static_cast<uint8_t>(c.error)})) << c.text;
    // The token points into the source text itself, so the subtraction gives an offset.
    EXPECT_EQ(formula_token.start - c.text, c.at) << c.text;
  }
  // Text after a complete expression is the caller's to refuse.
  ASSERT_GT(compile_formula_text("1 2"), 0);
  EXPECT_STREQ(formula_token.start, "2");
}

// The missing parenthesis comes back as the return value, so the caller can decide what a bare
// function name means.
TEST_F(CompileTest, FunctionNameWithoutParenthesis) {
  CallSite call{};
  call.op = F_PI;
  compile_begin_code();
  compile_source = compile_cursor = " 1";
  EXPECT_EQ(compile_call_args(&call), COMPILE_ERR_NO_PARENTHESIS);
}

// The innermost 1 is a term as well: 29 parentheses make 30 levels and pass, 30 make 31 and fail.
// With sum around it, 1+28+1 is again 30.
TEST_F(CompileTest, TermsNestThirtyDeep) {
  auto nested = [](int depth) {
    return std::string(static_cast<size_t>(depth), '(') + "1" +
           std::string(static_cast<size_t>(depth), ')');
  };
  EXPECT_EQ(compile(nested(29).c_str(), false), num(1) + end());
  EXPECT_EQ(compile(nested(30).c_str(), false), (Bytes{0xEE, 11}));
  // A call is a term too: its arguments count one level.
  std::string calls = "sum(" + nested(28) + ")";
  EXPECT_EQ(compile(calls.c_str(), false)[0], OP_NUMBER);
  calls = "sum(" + nested(29) + ")";
  EXPECT_EQ(compile(calls.c_str(), false), (Bytes{0xEE, 11}));
}

// Prefix operators are bounded too, so a run of 200000 gives an error instead of using up the
// stack. Short runs are kept as written, without cancelling pairs.
TEST_F(CompileTest, LongRunOfPrefixOperatorsIsErrorEleven) {
  std::string minus(200000, '-');
  EXPECT_EQ(compile((minus + "1").c_str(), false), (Bytes{0xEE, 11}));
  EXPECT_EQ(compile("----1", false),
            num(1) + op(OP_NEGATE) + op(OP_NEGATE) + op(OP_NEGATE) + op(OP_NEGATE) + end());
}

TEST_F(CompileTest, FullBufferIsErrorElevenNeverAnOverflow) {
  const std::string t255 = "\"" + std::string(255, 'x') + "\"";
  // One 255-character text takes 257 bytes; four of them do not fit.
  EXPECT_EQ(compile(t255.c_str(), false), op(OP_TEXT) + text(std::string(255, 'x')) + end());
  // Four texts need 4*257 = 1028 bytes before any operator is counted.
  std::string four = t255 + "&" + t255 + "&" + t255 + "&" + t255;
  EXPECT_EQ(compile(four.c_str(), false), (Bytes{0xEE, 11}));
  EXPECT_LE(compile_code_pos, compile_code_start + COMPILE_CODE_MAX);

  // A comment longer than the buffer.
  std::string comment = "1 {" + std::string(2000, 'c') + "} + 2";
  EXPECT_EQ(compile(comment.c_str(), true), (Bytes{0xEE, 11}));
  EXPECT_LE(compile_code_pos, compile_code_limit);

  // Blanks beyond one count byte are written as several runs.
  std::string blanks = "1" + std::string(300, ' ');
  // 300 blanks are split as 255+45, each run with its own opcode and count.
  EXPECT_EQ(compile(blanks.c_str(), true),
            num(1) + byte(OP_BLANKS) + byte(255) + byte(OP_BLANKS) + byte(45) + end());
}

// Texts put together at random from pieces of formulas, some far too long:
// each either compiles into code the verifier accepts or fails with a
// compile error, and no write goes past the limit (the sanitizers watch the
// block's end with the code start moved close to it).
TEST_F(CompileTest, RandomTextsCompileOrFailCleanly) {
  const char *pieces[] = {
      "1", "2.5", "A1",  "$B$2",    "A1..B2",  "Sheet2!C3", "Total",    "Other:A1",   "+",
      "-", "*",   "/",   "^",       "&",       "=",         "<>",       " and ",      " not ",
      "(", ")",   ",",   "sum(",    "if(",     "round(",    "pi()",     "%",          "mm",
      " ", "\n",  "{c}", "\"abc\"", "choose(", "solve(",    "solvex()", "Lib:counter"};
  const std::string long_text = "\"" + std::string(255, 't') + "\"";
  const std::string long_comment = "{" + std::string(700, 'c') + "}";
  // A fixed seed makes the same 3000 texts on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so eight are dropped before the
    // remainder is taken.
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 3000; round++) {
    std::string source;
    int count = 1 + static_cast<int>(next(40));
    for (int i = 0; i < count; i++) {
      // Picks 58 and 59 are the two long pieces. The other 58 are spread over 35 pieces, so the
      // first 23, up to "if(", come twice as often as the rest.
      uint32_t pick = next(60);
      if (pick == 58)
        source += long_text;
      else if (pick == 59)
        source += long_comment;
      else
        source += pieces[pick % (sizeof pieces / sizeof *pieces)];
    }
    // Odd rounds start 300 bytes before the end of the block. As layout is off in every third
    // round, six rounds cover each combination of the two settings.
    compile_set_code_start(round % 2 ? COMPILE_BLOCK_SIZE - 300 : 0);
    compile_keep_layout = static_cast<int16_t>(round % 3 != 0);
    int length = compile_formula_text(source.c_str());
    ASSERT_LE(compile_code_pos, compile_code_limit) << source;
    ASSERT_LE(compile_code_limit, compile_block + COMPILE_BLOCK_SIZE);
    if (length > 0) {
      ASSERT_EQ(bytecode_verify(compile_code_start, static_cast<size_t>(length), BYTECODE_FORMULA,
                                nullptr, nullptr),
                BYTECODE_OK)
          << source;
    } else {
      ASSERT_NE(compile_error, 0) << source;
    }
    // Checked after failures as well as successes: leaving in the middle of a nested term or
    // argument must not leave these globals changed for the next compilation.
    EXPECT_EQ(compile_term_depth, 0);
    EXPECT_EQ(compile_operand_expected, 1);
    EXPECT_EQ(compile_reference_mode, 0);
  }
}

// compile_set_code_start returns the previous start. The limit is the start plus COMPILE_CODE_MAX,
// but no further than the end of the block: from 1600 it is the block's end, from 100 the full
// allowance.
TEST_F(CompileTest, MovedCodeStartKeepsTheLimitInsideTheBlock) {
  EXPECT_EQ(compile_set_code_start(1600), 0u);
  EXPECT_EQ(compile_code_limit, compile_block + COMPILE_BLOCK_SIZE);
  EXPECT_EQ(compile("1", false), num(1) + end());
  EXPECT_EQ(compile_code_start, compile_block + 1600);
  const std::string t255 = "\"" + std::string(255, 'x') + "\"";
  // The room left after 1600 is enough for a number but not for a text of 257 bytes and the end
  // mark.
  EXPECT_EQ(compile(t255.c_str(), false), (Bytes{0xEE, 11}));
  EXPECT_LE(compile_code_pos, compile_block + COMPILE_BLOCK_SIZE);

  // A start at the very end is accepted but leaves no room, so even a single number fails.
  EXPECT_EQ(compile_set_code_start(COMPILE_BLOCK_SIZE), 1600u);
  EXPECT_EQ(compile("1", false), (Bytes{0xEE, 11}));

  EXPECT_EQ(compile_set_code_start(100), COMPILE_BLOCK_SIZE);
  EXPECT_EQ(compile_code_limit, compile_block + 100 + COMPILE_CODE_MAX);
}

// An operand must be one reference and nothing more, so text after it is an error here, unlike in
// a formula. The result is a reference instruction that names its sheet even when that is the
// current one. A name of this document is refused, while one in a linked document passes, trailing
// blank included.
TEST_F(CompileTest, OperandText) {
  int length = compile_operand_text("$A$1");
  ASSERT_GT(length, 0);
  EXPECT_EQ(Bytes(compile_code_start, compile_code_start + length),
            op(OP_SHEET_CELL_REF + 3) + byte(SHEET_SPEC_INDEX) + u16(0) + u16(0) + u16(0) + end());
  EXPECT_EQ(compile_operand_text("1"), 0);
  EXPECT_EQ(compile_error, 4);
  EXPECT_EQ(compile_operand_text("Total"), 0);
  EXPECT_EQ(compile_error, 4);
  EXPECT_EQ(compile_operand_text("A1 B1"), 0);
  EXPECT_EQ(compile_error, 4);
  EXPECT_EQ(compile_operand_text("A1+1"), 0);
  EXPECT_EQ(compile_error, 4);
  EXPECT_GT(compile_operand_text("Other:Rate "), 0);
}

TEST_F(CompileTest, ArgumentExpressionTakesItsFirstCellAsAReference) {
  // Set beforehand to show that this entry adds to the flags, where compile_formula_text clears
  // them.
  compile_formula_flags = 0x8000;
  int length = compile_arg_expression("A1+B1");
  ASSERT_GT(length, 0);
  EXPECT_EQ(Bytes(compile_code_start, compile_code_start + length),
            cell(OP_CELL_REF, -4, -2) + cell(OP_CELL, -4, -1) + op(OP_ADD) + end());
  EXPECT_TRUE(compile_formula_flags & 0x8000);  // not cleared
}

TEST_F(CompileTest, KeywordOperatorCarriesItsText) {
  TestVocabulary vocabulary({
      {24, "", 12, 0, 0, 0, '-'},
      {46, "+", 17, 0, 0, 6, 'o'},
      {100, "mod", 57, 0, 0, 7, 'o'},
      {255, "", 27, 0, 0, 0, '-'},
  });
  // The word is matched whatever its case, but the code keeps it as typed. The 2 stays a separate
  // number, as a keyword operator is not folded, while the +1 after it still is.
  EXPECT_EQ(compile("7 Mod 2+1", false),
            num(7) + num(2) + op(100) + text("Mod") + imm(OP_ADD, 1) + end());
}

TEST_F(CompileTest, PostedCompileErrorNamesLineAndToken) {
  // The pending error is global; clearing it first ensures that the code and text checked below
  // come from this compilation.
  pending_error = PendingError{};
  ASSERT_EQ(compile_formula_text("1+*2"), 0);
  post_compile_error(3);
  EXPECT_EQ(pending_error.pending_code, 4);
  // The message starts with its length byte and is read by that count.
  std::string posted(reinterpret_cast<const char *>(pending_error.text + 1), pending_error.text[0]);
  EXPECT_NE(posted.find("3"), std::string::npos) << posted;
  // The star is where compilation stopped: an operand was expected after the plus.
  EXPECT_NE(posted.find("*"), std::string::npos) << posted;
  pending_error = PendingError{};
}

}  // namespace

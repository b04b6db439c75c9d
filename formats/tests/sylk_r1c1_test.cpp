// The R1C1 formula text of SYLK files: the converter table, the reference
// reader, the compiler and the lister, against the test document of the
// formula tests (formulas of cell C5, names Total and Rate, link 0 Other).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "formats/sylk/r1c1.h"
#include "formats/sylk/r1c1_names.h"
#include "formula/tests/formula_document_fixture.h"
#include "foundation/byteorder.h"
#include "foundation/intl.h"
#include "testsupport/fuzz_rounds.h"

namespace {

// Code written byte by byte, little-endian.
struct Code {
  // The code built so far. Each builder method but end() appends to it and returns the object
  // itself, so an expected formula reads as one chain in the order of its bytes.
  std::vector<uint8_t> bytes;
  // Keeps only the low eight bits, which lets callers pass opcodes, flags, characters and the
  // remainder of a wide opcode as plain ints.
  Code &b(int v) {
    bytes.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  // Low byte first. Relative references need negative offsets, and these come out in two's
  // complement: w(-3) appends FD FF.
  Code &w(int v) { return b(v & 0xFF).b((v >> 8) & 0xFF); }
  // A constant takes nine bytes: the opcode, then the eight bytes of the double, lowest first.
  // sub1() relies on that length.
  Code &num(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    b(OP_NUMBER);
    for (int i = 0; i < 8; i++) b(static_cast<int>(bits >> (8 * i)));
    return *this;
  }
  // The step that turns an argument counted from 1 into one counted from 0. It has the layout of
  // num(1) with another opcode, so the constant is appended first and its opcode byte, nine from
  // the end, is then replaced.
  Code &sub1() {
    num(1);
    bytes[bytes.size() - 9] = OP_SUBTRACT_IMMEDIATE;
    return *this;
  }
  // In the expected codes below, `op` tells how the cell is addressed: 1 has an absolute column, 2
  // an absolute row, 3 both; 4 and 7 are the relative and the absolute cell handed to a function
  // as a reference instead of a value. An absolute part is an index from 0, a relative one an
  // offset from the formula's cell.
  Code &cell(int op, int row, int column) { return b(op).w(row).w(column); }
  // The length goes into a single byte, so `t` may have at most 255 characters.
  Code &text(const std::string &t) {
    b(OP_TEXT).b(static_cast<int>(t.size()));
    for (char c : t) b(c);
    return *this;
  }
  // Both rows come before both columns, unlike the order in the text: R1C1:R3C4 is range(15, 0, 2,
  // 0, 3). The flags are the absolute marks that ReadsReferences checks.
  Code &range(int flags, int r1, int r2, int c1, int c2) {
    return b(OP_RANGE).b(flags).w(r1).w(r2).w(c1).w(c2);
  }
  // Closes the chain: it appends the end mark and hands out a copy of the bytes, so it has to be
  // the last call.
  std::vector<uint8_t> end() {
    b(OP_END);
    return bytes;
  }
};

// Turns the compilers' and the lister's buffers into vectors and strings that can be compared in
// one expectation. compile() and list() are the two directions of the conversion, and native()
// supplies code to hold against compile().
class SylkR1C1Test : public CompilingDocumentTest {
 protected:
  // The code of `text`, or empty when it does not compile.
  static std::vector<uint8_t> compile(const std::string &text) {
    uint8_t code[SYLK_CODE_SIZE];
    int n = sylk_compile_formula(text.c_str(), code);
    // A failed compile returns length 0, which makes the vector empty; the tests take an empty
    // vector as failure.
    return std::vector<uint8_t>(code, code + n);
  }
  // The native compiler's code of `text`.
  static std::vector<uint8_t> native(const std::string &text) {
    int n = compile_formula_text(text.c_str());
    // The native compiler leaves its result in a shared buffer, so the bytes are copied out here
    // before another compile can replace them.
    return std::vector<uint8_t>(compile_code_start, compile_code_start + n);
  }
  // The listing of `code` stored in the test document; "<0>" on failure.
  std::string list(const std::vector<uint8_t> &code) {
    uint16_t index;
    // The lister works on a formula stored in the document, not on loose bytes, so the code is
    // stored first. Empty code is turned away beforehand, and "<not stored>" keeps this case apart
    // from a listing that failed.
    if (code.empty() || formula_store(&book_, 0, code.data(), code.size(), &index, 0) != 1) {
      return "<not stored>";
    }
    char out[SYLK_TEXT_SIZE];
    int n = write_r1c1_formula(&book_, index, out);
    // Released before the result is looked at, so a failed listing gives its stored formula back
    // too and the many calls of the random test do not fill the document.
    formula_release(&book_, 0, index);
    if (n == 0) return "<0>";
    EXPECT_EQ(static_cast<size_t>(n), std::strlen(out));
    return std::string(out, static_cast<size_t>(n));
  }
};

// The table in its order, as the converter rows are given.
TEST(SylkFunctionNamesTest, RowsInOrder) {
  // The order is part of what is checked, because some names and opcodes occur twice and the first
  // row decides: int stands before trunc for 149, find before search for 188, and column 206
  // before column 402.
  const char *expected =
      "abs 147, and 54, atan 199, average 161, cos 200, count 162, exp 192, false 73, if 142, "
      "int 149, iserr 79, isna 80, len 173, ln 193, log10 194, max 163, mid 190, min 164, mod "
      "154, na 145, not 56, npv 135, or 55, pi 78, rept 187, round 155, sin 203, sqrt 196, stdev "
      "166, sum 167, tan 204, true 74, value 177, acos 197, asin 198, atan2 205, char 171, choose "
      "143, code 172, columns 208, column 206, date 108, datevalue 98, daverage 85, day 99, month "
      "101, year 103, dcount 86, ddb 130, dmax 87, dmin 88, dstdev 90, dstdevp 89, dvar 94, dvarp "
      "93, dsum 91, exact 181, exp 192, fact 148, find 188, search 188, hlookup 213, vlookup 215, "
      "hour 109, minute 110, second 111, isblank 83, isnumber 81, istext 82, left 183, log 195, "
      "lower 174, n 232, now 95, proper 179, rand 157, replace 191, right 184, rows 209, row 207, "
      "sign 150, sln 128, stdevp 165, syd 131, time 117, timevalue 112, trim 176, upper 180, var "
      "170, varp 169, fixed 185, trunc 149, isref 295, column 402, row 403";
  // The table is joined into one string of the same form, so a single comparison covers names,
  // opcodes and order.
  std::string rows;
  for (size_t i = 0; i < SylkFunctionNameCount; i++) {
    if (i > 0) rows += ", ";
    rows += std::string(SylkFunctionNames[i].name) + " " + std::to_string(SylkFunctionNames[i].op);
  }
  EXPECT_EQ(SylkFunctionNameCount, 95u);
  EXPECT_EQ(rows, expected);
}

TEST(SylkFunctionNamesTest, FirstRowWins) {
  // Names are found whatever their case, and only as a whole: "sumx" does not match the row of
  // sum.
  EXPECT_EQ(sylk_function_by_name("SUM", 3), 167);
  // Two rows are called column. The search by name stops at 206, yet 402 still finds its own row
  // in the other direction, so both opcodes are listed as column.
  EXPECT_EQ(sylk_function_by_name("Column", 6), 206);
  EXPECT_EQ(sylk_function_by_name("trunc", 5), 149);
  EXPECT_EQ(sylk_function_by_name("sumx", 4), -1);
  EXPECT_STREQ(sylk_function_name(149), "int");
  EXPECT_STREQ(sylk_function_name(188), "find");
  EXPECT_STREQ(sylk_function_name(402), "column");
  // No row has opcode 92, and such an opcode gives a null name. CodeThatSylkTextCannotCarry uses
  // the same opcode to make a listing fail.
  EXPECT_EQ(sylk_function_name(92), nullptr);
}

// Every row names an opcode of the commands file: functions, or the
// logical operators the compiler writes in function form.
TEST_F(SylkR1C1Test, RowsAreOpcodesOfTheCommandsFile) {
  for (size_t i = 0; i < SylkFunctionNameCount; i++) {
    OpcodeDescriptor d;
    EXPECT_EQ(opcode_descriptor(SylkFunctionNames[i].op, &d), 1) << SylkFunctionNames[i].name;
  }
}

// One reference and what the reader should make of it. Absolute parts of `range` are indexes from
// 0, relative ones are offsets from the current cell. In `flags`, 1 and 4 mark the first and the
// last row as absolute, 2 and 8 the columns. With `ok` 0 the remaining fields are not compared.
struct RefCase {
  const char *text;
  int ok;
  R1C1Range range;
  uint16_t flags;
  int external;
};

// From cell C5: row 4, column 2.
TEST_F(SylkR1C1Test, ReadsReferences) {
  // The highest index of a row or column. A reference to whole rows spans columns 0 to 32767, with
  // both column ends marked absolute.
  const int16_t last = 0x7fff;
  // The range limits follow from the current cell at row 4, column 2: R[-5] would be row -1 and
  // C[-3] column -1, so both fail, while R32768 is index 32767 and just fits. In R[-1]C:R1C the
  // first corner is row 3 and the second row 0, so they change places and the mark of the absolute
  // one moves to the first row.
  const RefCase cases[] = {
      {"R[-1]C:R[-3]C", 1, {-3, -1, 0, 0}, 0, 0},
      {"RC5", 1, {0, 0, 4, 4}, 2 | 8, 0},
      {"R[0]C5", 1, {0, 0, 4, 4}, 2 | 8, 0},
      {"r1c1", 1, {0, 0, 0, 0}, 15, 0},
      {"R[+2]C[-1]", 1, {2, 2, -1, -1}, 0, 0},
      {"R1:5C1", 1, {0, 4, 0, 0}, 15, 0},
      {"R5C3:R1C1", 1, {0, 4, 0, 2}, 15, 0},
      {"R[-1]C:R1C", 1, {0, -1, 0, 0}, 1, 0},  // corners ordered with their marks
      {"R3", 1, {2, 2, 0, last}, 1 | 2 | 4 | 8, 0},
      {"R[-1]:R[+1]", 1, {-1, 1, 0, last}, 2 | 8, 0},
      {"C[+1]:C[+2]", 1, {0, last, 1, 2}, 1 | 4, 0},
      {"Other!R1C2", 1, {0, 0, 1, 1}, 15, 1},
      {"R32768C1", 1, {32767, 32767, 0, 0}, 15, 0},
      {"R32769C1", 0, {}, 0, 0},
      {"R0C1", 0, {}, 0, 0},
      {"R[-5]C", 0, {}, 0, 0},  // above row 1
      {"RC[-3]", 0, {}, 0, 0},
      {"R[1C", 0, {}, 0, 0},
      {"R[+]C", 0, {}, 0, 0},
      {"R1C1:R2C2:R3C3", 0, {}, 0, 0},
      {"X1", 0, {}, 0, 0},
      {"", 0, {}, 0, 0},
      {"!R1C1", 0, {}, 0, 0},
  };
  for (const RefCase &c : cases) {
    R1C1Range range{};
    uint16_t flags = 0;
    // Starts at a value that no case expects, so a reader that succeeds without setting it is
    // noticed.
    int external = -1;
    LenString document[256] = {};
    ASSERT_EQ(sylk_parse_r1c1_ref(c.text, &range, &flags, &external, document), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(range.first_row, c.range.first_row) << c.text;
    EXPECT_EQ(range.last_row, c.range.last_row) << c.text;
    EXPECT_EQ(range.first_column, c.range.first_column) << c.text;
    EXPECT_EQ(range.last_column, c.range.last_column) << c.text;
    EXPECT_EQ(flags, c.flags) << c.text;
    EXPECT_EQ(external, c.external) << c.text;
    if (external) {
      // The document name is a length-prefixed string: element 0 holds the length and the
      // characters start at element 1.
      EXPECT_EQ(std::string(reinterpret_cast<char *>(document + 1), document[0]), "Other");
    }
  }
}

struct CompileCase {
  const char *text;
  std::vector<uint8_t> code;
};

TEST_F(SylkR1C1Test, CompilesToCode) {
  // Operands come before their operator. Operators of equal rank group from the left, so 2^3^2 is
  // (2^3)^2, which is 64. Signs and percent on a constant are folded into it, while -R1C1 needs a
  // negate. Functions with a variable number of arguments are followed by a count, which for
  // choose includes the selector. Arguments counted from 1, such as the start in mid, get sub1();
  // a written "-1" stays an ordinary subtraction. The reference forms of row and column are
  // written as 254 and the opcode less 256.
  const CompileCase cases[] = {
      {"sum(R[-1]C:R[-3]C)", Code().range(0, -3, -1, 0, 0).b(OP_SUM).b(1).end()},
      {"mid(R1C1,2,3)", Code().cell(3, 0, 0).num(2).sub1().num(3).b(OP_MID).end()},
      {"COLUMN()", Code().b(OP_COLUMN).end()},
      {"COLUMN(R1C1)", Code().cell(7, 0, 0).b(254).b(OP_REF_COLUMN - 256).end()},
      {"row(R[1]C)", Code().cell(4, 1, 0).b(254).b(OP_REF_ROW - 256).end()},
      {"RC5", Code().cell(1, 0, 4).end()},
      {"R[0]C5", Code().cell(1, 0, 4).end()},
      {"R1C[+1]", Code().cell(2, 0, 1).end()},
      {"Other!R1C1", Code().b(14).b(0).w(0).w(0).end()},
      {"Other!R1C1:R2C2", Code().b(OP_LINK_RANGE).b(0).b(15).w(0).w(1).w(0).w(1).end()},
      {"Other!Rate", Code().b(OP_LINK_NAME).b(0).b(4).b('R').b('a').b('t').b('e').end()},
      {"Total", Code().b(OP_NAME).w(0).end()},
      {"R3", Code().range(15, 2, 2, 0, 0x7fff).end()},
      {"1+2*3", Code().num(1).num(2).num(3).b(OP_MULTIPLY).b(OP_ADD).end()},
      {"2^3^2", Code().num(2).num(3).b(OP_POWER).num(2).b(OP_POWER).end()},
      {"1-2-3", Code().num(1).num(2).b(OP_SUBTRACT).num(3).b(OP_SUBTRACT).end()},
      {"R1C1-1", Code().cell(3, 0, 0).num(1).b(OP_SUBTRACT).end()},
      {"-R1C1", Code().cell(3, 0, 0).b(OP_NEGATE).end()},
      {"-1.5e2", Code().num(-150).end()},
      {"+R1C1", Code().cell(3, 0, 0).end()},
      {"50%", Code().num(0.5).end()},
      {"(1)", Code().num(1).b(OP_PARENTHESISED).end()},
      {"\"a b\"&1", Code().b(OP_TEXT).b(3).b('a').b(' ').b('b').num(1).b(OP_CONCAT).end()},
      {"1<>2", Code().num(1).num(2).b(OP_NOT_EQUAL).end()},
      {"vlookup(1,R1C1:R3C4,2)",
       Code().num(1).range(15, 0, 2, 0, 3).num(2).sub1().b(OP_VLOOKUP).end()},
      {"choose(2,1,3)", Code().num(2).sub1().num(1).num(3).b(OP_CHOOSE).b(3).end()},
      {"dsum(R1C1:R3C3,2,R5C5)",
       Code().range(15, 0, 2, 0, 2).num(2).sub1().cell(3, 4, 4).b(OP_DSUM).end()},
      {"replace(\"ab\",1,1,\"c\")", Code()
                                        .b(OP_TEXT)
                                        .b(2)
                                        .b('a')
                                        .b('b')
                                        .num(1)
                                        .sub1()
                                        .num(1)
                                        .b(OP_TEXT)
                                        .b(1)
                                        .b('c')
                                        .b(OP_REPLACE)
                                        .end()},
      {"hlookup(1,R1C1:R3C4,2)",
       Code().num(1).range(15, 0, 2, 0, 3).num(2).sub1().b(OP_HLOOKUP).end()},
  };
  for (const CompileCase &c : cases) {
    EXPECT_EQ(compile(c.text), c.code) << c.text;
    // A successful compile must also leave no error behind.
    EXPECT_EQ(compile_error, 0) << c.text;
  }
}

// IF gives the code of the native compiler. AND and OR combine their
// arguments from the left, each operand marked as parenthesised; NOT marks
// its one.
// LibreOffice's SYLK formulas: A1 references and ";" between arguments
// give the code of the same formula in R1C1 form (from cell C5).
TEST_F(SylkR1C1Test, LibreOfficesA1FormGivesTheCodeOfTheR1C1Form) {
  // Relative parts are worked out from C5. In A$1*$B2, column A is two to the left and row 1 is
  // fixed, giving R1C[-2]; row 2 is three above and column B is fixed, giving R[-3]C2. The ";"
  // inside the quoted "a;b" is text and separates nothing.
  const std::pair<const char *, const char *> same[] = {
      {"SUM(C2:C4)", "sum(R[-3]C:R[-1]C)"},
      {"SUM(C4:C2)", "sum(R[-3]C:R[-1]C)"},
      {"$A$1+B5", "R1C1+RC[-1]"},
      {"A$1*$B2", "R1C[-2]*R[-3]C2"},
      {"MID(\"a;b\";2;3)", "mid(\"a;b\",2,3)"},
      {"IF(A1>0;ROUND(e5/3;2);\"no\")", "if(R[-4]C[-2]>0,round(RC[2]/3,2),\"no\")"},
      {"Total*2", "Total*2"},
  };
  for (const auto &[a1, r1c1] : same) {
    uint8_t code[SYLK_CODE_SIZE];
    // The third argument switches the compiler to A1 references and ";" between arguments.
    const int n = sylk_compile_formula(a1, code, true);
    EXPECT_EQ(std::vector<uint8_t>(code, code + n), compile(r1c1)) << a1;
  }
  // Besides broken references, the A1 form refuses R1C1 text and references into another document.
  for (const char *bad : {"A0", "A1:", "A1:B", "$", "R[-1]C", "Other!A1"}) {
    uint8_t code[SYLK_CODE_SIZE];
    EXPECT_EQ(sylk_compile_formula(bad, code, true), 0) << bad;
  }
}

TEST_F(SylkR1C1Test, ConditionsAndLogicalFunctions) {
  std::vector<uint8_t> conditional = native("if($A$1>1,2,3)");
  // Without this check two failed compiles, both empty, would pass as equal.
  ASSERT_FALSE(conditional.empty());
  EXPECT_EQ(compile("if(R1C1>1,2,3)"), conditional);
  const int paren = OP_PARENTHESISED;
  EXPECT_EQ(compile("and(R1C1>1,R1C2<2)"), Code()
                                               .cell(3, 0, 0)
                                               .num(1)
                                               .b(OP_GREATER)
                                               .b(paren)
                                               .cell(3, 0, 1)
                                               .num(2)
                                               .b(OP_LESS)
                                               .b(paren)
                                               .b(OP_AND)
                                               .end());
  // Three arguments become two operators: the result of the first or is itself marked as
  // parenthesised before it serves as the left operand of the second.
  EXPECT_EQ(compile("or(R1C1,R1C2,R1C3)"), Code()
                                               .cell(3, 0, 0)
                                               .b(paren)
                                               .cell(3, 0, 1)
                                               .b(paren)
                                               .b(OP_OR)
                                               .b(paren)
                                               .cell(3, 0, 2)
                                               .b(paren)
                                               .b(OP_OR)
                                               .end());
  EXPECT_EQ(compile("not(R1C1)"), Code().cell(3, 0, 0).b(paren).b(OP_NOT).end());
}

// What other spreadsheets write where ours has a counterpart: the lookup's
// exact-match argument goes (ours looks up as it always does), concatenate
// is "&", #N/A is na(); an error without a function of ours stays unread.
TEST_F(SylkR1C1Test, ForeignFormsWithACounterpart) {
  // Left the foreign spelling, right the one whose code it must give. The bare words TRUE and
  // false count as calls without arguments.
  const std::pair<const char *, const char *> same[] = {
      {"vlookup(1,R1C1:R3C2,2,FALSE)", "vlookup(1,R1C1:R3C2,2)"},
      {"hlookup(\"b\",R1C1:R3C2,2,0)", "hlookup(\"b\",R1C1:R3C2,2)"},
      {"if(R1C1>0,#N/A,1)", "if(R1C1>0,na(),1)"},
      {"#n/a", "na()"},
      {"if(R1C1,TRUE,false)", "if(R1C1,true(),false())"},
  };
  for (const auto &[foreign, ours] : same) EXPECT_EQ(compile(foreign), compile(ours)) << foreign;
  const int paren = OP_PARENTHESISED;
  EXPECT_EQ(compile("concatenate(R1C1,\"-\",R1C2)"), Code()
                                                         .cell(3, 0, 0)
                                                         .b(paren)
                                                         .text("-")
                                                         .b(paren)
                                                         .b(OP_CONCAT)
                                                         .b(paren)
                                                         .cell(3, 0, 1)
                                                         .b(paren)
                                                         .b(OP_CONCAT)
                                                         .end());
  // The operator needs two operands, so a single argument is joined with an empty text.
  EXPECT_EQ(compile("CONCATENATE(R1C1)"), Code().cell(3, 0, 0).text("").b(OP_CONCAT).end());
  // Only the fourth argument of a lookup is dropped; a fifth makes the formula fail. Error values
  // other than #N/A fail both alone and inside a function.
  for (const char *bad :
       {"vlookup(1,R1C1:R3C2,2,0,1)", "if(R1C1>0,#REF!,1)", "#DIV/0!", "concatenate()"}) {
    EXPECT_TRUE(compile(bad).empty()) << bad;
  }
}

TEST_F(SylkR1C1Test, NewDocumentsJoinTheLinkTable) {
  // "New" is not yet a link of the document, so compiling a reference to it has to add exactly one
  // entry.
  uint16_t before = book_.link_count;
  std::vector<uint8_t> code = compile("New!R[1]C");
  ASSERT_FALSE(code.empty());
  EXPECT_EQ(book_.link_count, before + 1);
  // doc_current_link is read after the compile, when it holds the number of the link just added.
  // The reference is relative, so the words 1 and 0 are offsets: one row down, same column.
  EXPECT_EQ(code, Code().b(OP_LINK_CELL).b(doc_current_link).w(1).w(0).end());
}

// The flags describe the formula compiled last. The order matters: 1+2 comes after formulas that
// set flags and must give 0, which shows that nothing carries over.
TEST_F(SylkR1C1Test, SetsTheFormulaFlags) {
  compile("R1C1");
  EXPECT_EQ(compile_formula_flags & FORMULA_FLAG_CELLS, FORMULA_FLAG_CELLS);
  compile("now()");
  EXPECT_EQ(compile_formula_flags & FORMULA_FLAG_VOLATILE, FORMULA_FLAG_VOLATILE);
  compile("1+2");
  EXPECT_EQ(compile_formula_flags, 0);
}

TEST_F(SylkR1C1Test, NumbersReadWithAPointInADecimalCommaLocale) {
  // The locale settings are shared by the whole program, so the old character is kept and put back
  // for the tests that follow.
  unsigned char saved = intl.decimal_char;
  intl.decimal_char = ',';
  EXPECT_EQ(compile("1.5"), Code().num(1.5).end());
  // The listing has to write the point as well, or the text would depend on the locale it was
  // saved under.
  EXPECT_EQ(list(compile("1.5+R1C1")), "1.5+R1C1");
  intl.decimal_char = saved;
}

TEST_F(SylkR1C1Test, FailuresAndTheirErrors) {
  // Each text is paired with the error it must leave. The last two are well formed but nested too
  // deeply, 31 parentheses and 40 signs, and so report complexity instead of syntax. 1e999 is a
  // well-formed number that exceeds the range of a double.
  const std::pair<std::string, int> cases[] = {
      {"sum(R1C1", COMPILE_ERR_CLOSE_EXPECTED},
      {"(1", COMPILE_ERR_CLOSE_EXPECTED},
      {"not(1", COMPILE_ERR_CLOSE_EXPECTED},
      {"and(1,2", COMPILE_ERR_CLOSE_EXPECTED},
      {"if(1,2)", COMPILE_ERR_ARGUMENT_COUNT},
      {"if(1,2,3,4)", COMPILE_ERR_ARGUMENT_COUNT},
      {"mid(1,2)", COMPILE_ERR_ARGUMENT_COUNT},
      {"abs(1,2)", COMPILE_ERR_ARGUMENT_COUNT},
      {"sum()", COMPILE_ERR_ARGUMENT_COUNT},
      {"abs R1C1", COMPILE_ERR_SYNTAX},
      {"foo(1)", COMPILE_ERR_SYNTAX},
      {"1+", COMPILE_ERR_SYNTAX},
      {"R1C1 R2C2", COMPILE_ERR_SYNTAX},
      {"R0C1", COMPILE_ERR_SYNTAX},
      {"\"open", COMPILE_ERR_SYNTAX},
      {"1e999", COMPILE_ERR_SYNTAX},
      {"\"" + std::string(255, 'x') + "\"", COMPILE_ERR_SYNTAX},
      {std::string(300, 'R'), COMPILE_ERR_SYNTAX},
      {"", COMPILE_ERR_SYNTAX},
      {std::string(31, '(') + "1" + std::string(31, ')'), COMPILE_ERR_TOO_COMPLEX},
      {std::string(40, '-') + "R1C1", COMPILE_ERR_TOO_COMPLEX},
  };
  for (const auto &c : cases) {
    uint8_t code[SYLK_CODE_SIZE];
    EXPECT_EQ(sylk_compile_formula(c.first.c_str(), code), 0) << c.first;
    EXPECT_EQ(compile_error, c.second) << c.first;
  }
  // Cleared so that the error checked next can only come from the long sum.
  compile_error = 0;
  std::string sum = "sum(1";
  // Each range compiles to ten bytes, an opcode, a flags byte and four words, so 200 of them need
  // 2000 bytes.
  for (int i = 0; i < 200; i++) sum += ",R1C1:R2C2";
  uint8_t code[SYLK_CODE_SIZE];
  EXPECT_EQ(sylk_compile_formula((sum + ")").c_str(), code), 0);  // more code than fits
  EXPECT_EQ(compile_error, COMPILE_ERR_TOO_COMPLEX);
  compile_error = 0;
}

// Text to code to text. The listing compiles again; to the code it came
// from unless an argument counted from 1 was written with "+1".
TEST_F(SylkR1C1Test, ListsCodeBackAsText) {
  // Left the text compiled, right its listing, which has one spelling for each code: range corners
  // are sorted, 50% has become the constant 0.5, search is listed under the first name of its
  // opcode, and an or of three arguments appears as two nested calls. The step from 1 to 0 shows
  // as "-1", and the lister adds "+1" so that the value stays: 2-1+1 is 2.
  const std::pair<const char *, const char *> cases[] = {
      {"sum(R[-1]C:R[-3]C)", "sum(R[-3]C:R[-1]C)"},
      {"mid(R1C1,2,3)", "mid(R1C1,2-1+1,3)"},
      {"COLUMN()", "column()"},
      {"COLUMN(R1C1)", "column(R1C1)"},
      {"R[0]C5", "RC5"},
      {"SEARCH(\"a\",R1C1,1)", "find(\"a\",R1C1,1)"},
      {"trunc(1.25)", "int(1.25)"},
      {"50%", "0.5"},
      {"R[-1]C[+2]+R1C1*2", "R[-1]C[+2]+R1C1*2"},
      {"(1+2)*3", "(1+2)*3"},
      {"2^3^2", "2^3^2"},
      {"-R1C1", "-R1C1"},
      {"\"a b\"&R1C1", "\"a b\"&R1C1"},
      {"if(R1C1>1,2,3)", "if(R1C1>1,2,3)"},
      {"and(R1C1>1,R1C2<2)", "and(R1C1>1,R1C2<2)"},
      {"or(R1C1,R1C2,R1C3)", "or(or(R1C1,R1C2),R1C3)"},
      {"not(R1C1=1)", "not(R1C1=1)"},
      {"Other!R1C1", "Other!R1C1"},
      {"Other!R1C1:R[+1]C[-1]", "Other!R1C1:R[+1]C[-1]"},
      {"Other!Rate", "Other!Rate"},
      {"Total*2", "Total*2"},
      {"R3", "R3:R3"},
      {"R2:R[-1]", "R2:R[-1]"},
      {"C[+1]:C[+2]", "C[+1]:C[+2]"},
      {"vlookup(R1C1,R1C2:R3C4,2)", "vlookup(R1C1,R1C2:R3C4,2-1+1)"},
      {"choose(2,1,3)", "choose(2-1+1,1,3)"},
      {"isref(R1C1)", "isref(R1C1)"},
      {"pi()", "pi()"},
  };
  for (const auto &c : cases) {
    std::vector<uint8_t> code = compile(c.first);
    ASSERT_FALSE(code.empty()) << c.first;
    std::string text = list(code);
    EXPECT_EQ(text, c.second) << c.first;
    // A listing has to be valid input in any case, since it is what a saved file contains.
    std::vector<uint8_t> again = compile(text);
    ASSERT_FALSE(again.empty()) << text;
    // Compiling 2-1+1 adds a subtraction and an addition of its own to the code, so such texts are
    // held only to compiling again.
    if (text.find("+1") == std::string::npos) {
      EXPECT_EQ(again, code) << c.first;
    }
  }
}

TEST_F(SylkR1C1Test, CodeThatSylkTextCannotCarry) {
  // A function without a converter row, a text holding a double quote, a
  // text past 255 characters.
  EXPECT_EQ(list(Code().num(1).num(2).num(3).b(92).end()), "<0>");
  EXPECT_EQ(list(Code().b(OP_TEXT).b(3).b('a').b('"').b('b').end()), "<0>");
  std::string sum = "sum(1";
  // Each round adds 22 characters of text but only ten bytes of code. Thirty rounds stay within
  // what the compiler accepts, which the next assertion confirms, while the listing grows past 600
  // characters.
  for (int i = 0; i < 30; i++) sum += ",R[-1]C[-1]:R[-2]C[-2]";
  std::vector<uint8_t> code = compile(sum + ")");
  ASSERT_FALSE(code.empty());
  EXPECT_EQ(list(code), "<0>");
  EXPECT_EQ(list(native("$A$1 + 1")), "R1C1+1");  // layout the native compiler keeps is skipped
}

// Random R1C1-like text, and valid formulas with random bytes changed,
// inserted or cut, through the compiler; what compiles through the
// verifier, the lister and the compiler again. VORLA_FUZZ_ROUNDS sets the
// rounds.
std::string random_pieces(std::mt19937 &random) {
  // Whole tokens and half-finished calls rather than single letters, so that random strings get
  // past the first characters and reach the argument and reference parsing.
  static const char *pieces[] = {
      "R", "C",     "[",       "]",      "-",    "+",     "1",        "2",   "0",  "9",
      ":", "!",     "(",       ")",      ",",    "sum",   "if",       "mid", "\"", "%",
      "^", "&",     "and(",    "not(",   ".",    " ",     "Other",    "row", "<>", "*",
      "e", "Total", "choose(", "R[-1]C", "R1C1", "32767", "vlookup(", "{",   "}"};
  std::string text;
  int n = 1 + static_cast<int>(random() % 24);
  for (int i = 0; i < n; i++) text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
  return text;
}

std::string mutated(std::mt19937 &random) {
  // Valid formulas that between them cover ranges, nested logic, links, names and whole rows and
  // columns, so that one or two edits land close to correct syntax.
  static const char *seeds[] = {"sum(R[-1]C:R[-3]C)",
                                "mid(R1C1,2,3)*2",
                                "if(and(R1C1>1,RC[-1]<2),\"a\",-R3)",
                                "vlookup(R1C1,Other!R1C1:R9C9,2)",
                                "choose(2,R1:5C1,C[+1]:C[+2])",
                                "not(Total)&Other!Rate"};
  std::string text = seeds[random() % (sizeof seeds / sizeof seeds[0])];
  // The loop ends early when an erase has emptied the text, because the position is taken modulo
  // its length.
  for (int edits = 1 + static_cast<int>(random() % 2); edits > 0 && !text.empty(); edits--) {
    size_t at = random() % text.size();
    // Mostly characters of formula text, now and then any byte.
    static const char alphabet[] = "RC[]-+019:,()!. \"&^<>=%";
    // Seven in eight characters come from the alphabet, whose closing zero is left out of the
    // count. The others range from 1 to 255: a zero byte would end the text early when it is
    // passed as a C string.
    char c = random() % 8 ? alphabet[random() % (sizeof alphabet - 1)]
                          : static_cast<char>(1 + random() % 255);
    switch (random() % 3) {
      case 0:
        text[at] = c;
        break;
      case 1:
        text.insert(at, 1, c);
        break;
      default:
        text.erase(at, 1);
    }
  }
  return text;
}

TEST_F(SylkR1C1Test, RandomTextCompilesOrFailsCleanly) {
  const int rounds = fuzz_rounds(400);
  // A fixed seed, so every run tries the same texts and a failure can be repeated.
  std::mt19937 random(23);
  int compiled = 0;
  for (int round = 0; round < rounds; round++) {
    std::string text = round % 2 ? random_pieces(random) : mutated(random);
    // The error outlives a compile, so it is cleared to make sure that one found below belongs to
    // this text.
    compile_error = 0;
    std::vector<uint8_t> code = compile(text);
    if (code.empty()) {
      EXPECT_NE(compile_error, 0) << text;
      continue;
    }
    compiled++;
    // A fatal check, because the lister should only be given code that the verifier accepts.
    ASSERT_EQ(bytecode_verify(code.data(), code.size(), BYTECODE_FORMULA, nullptr, nullptr),
              BYTECODE_OK)
        << text;
    std::string listed = list(code);
    // Not a failure: some valid code has no SYLK text, for instance when the listing gets too
    // long.
    if (listed == "<0>") continue;
    EXPECT_FALSE(compile(listed).empty()) << text << " listed as " << listed;
  }
  compile_error = 0;
  // With the default 400 rounds more than ten texts must compile; otherwise the checks on
  // verifying and listing would hardly have run.
  EXPECT_GT(compiled, rounds / 40);
}

}  // namespace

/*
 * Checks how compiled formula bytecode is turned back into formula text in the A1 and R1C1
 * reference styles. Most tests chain calls on a small byte builder, close the code with an end
 * opcode, and pass it through the fixture's listing helper, which runs the lister on the test
 * document and returns the text or a failure marker. The bytecode is postfix, so operands come
 * before the operator or call that joins them. The last two tests skip bytecode and drive the
 * stack of partial texts directly. Settings such as the reference style, the list separator and
 * the current document outlive a single listing.
 */
#include "formula/lister.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formula/bytecode.h"
#include "formula/tests/formula_document_fixture.h"
#include "foundation/byteorder.h"
#include "foundation/intl.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"

namespace {

// ---------------------------------------------------------------------------
// Hand-made bytecode

struct Code {
  std::vector<uint8_t> bytes;

  // An opcode takes one to three bytes depending on its number, so code that needs an offset must
  // read bytes.size() after this call rather than assume a width.
  Code &op(int extended) {
    uint8_t b[3];
    int n = opcode_write(b, extended);
    bytes.insert(bytes.end(), b, b + n);
    return *this;
  }
  // Keeps the low eight bits, so counts and flags passed here must lie in 0 to 255.
  Code &u8(int v) {
    bytes.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  // Low byte first, with negatives in two's complement: -4 becomes FC FF.
  Code &i16(int v) {
    u8(v & 0xFF);
    return u8((v >> 8) & 0xFF);
  }
  // The bit pattern is copied out and emitted low byte first by shifting, so the result does not
  // depend on the byte order of the host.
  Code &f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; i++) u8(static_cast<int>((bits >> (8 * i)) & 0xFF));
    return *this;
  }
  // The length goes into one byte, so the text may hold at most 255 characters. Comments use a
  // 16-bit length instead.
  Code &str(const std::string &s) {
    u8(static_cast<int>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  Code &num(double v) { return op(OP_NUMBER).f64(v); }
  // The row comes before the column. A relative coordinate is an offset from the formula's own
  // cell, an absolute one a zero-based index.
  Code &cell(int opcode, int row, int column) { return op(opcode).i16(row).i16(column); }
  // A single blank has its own opcode without a count; the counted form takes one byte, so n must
  // not exceed 255.
  Code &blanks(int n) { return n == 1 ? op(OP_BLANK) : op(OP_BLANKS).u8(n); }
  Code &lines(int n) { return n == 1 ? op(OP_LINE_BREAK) : op(OP_LINE_BREAKS).u8(n); }
  Code &comment(const std::string &s) {
    op(OP_COMMENT).i16(static_cast<int>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // A jump with its displacement left open; patch() makes it land here.
  Code &jump(int opcode, size_t *field) {
    // The opcode has to be written before the position is taken, so that *field names the
    // displacement and not the opcode. It is an index rather than a pointer because the vector may
    // reallocate as it grows.
    op(opcode);
    *field = bytes.size();
    return i16(0);
  }
  Code &patch(size_t field) {
    // The displacement counts from its own field, not from the byte after it: a jump patched at
    // once would hold 2, the size of the field.
    le_put_u16(&bytes[field], static_cast<uint16_t>(bytes.size() - field));
    return *this;
  }
  std::vector<uint8_t> end() {
    // Appends to the builder itself, so call it once, as the last step. The returned copy outlives
    // the temporary Code that the tests build it with.
    op(OP_END);
    return bytes;
  }
};

// if(A1, 1, 2) with its jumps, as the compiler writes the conditional.
std::vector<uint8_t> conditional_code(bool with_else) {
  Code c;
  size_t to_else, to_end;
  // The formula sits in C5, row 4 and column 2 counted from zero, so the offsets -4 and -2 reach
  // A1.
  c.cell(OP_CELL, -4, -2).jump(OP_JUMP_FALSE, &to_else).num(1);
  if (with_else) {
    // The false jump lands on the second value, while the jump after the first value skips both
    // that value and OP_IF. The byte after OP_IF counts the arguments, here three.
    c.jump(OP_JUMP, &to_end).patch(to_else).num(2).op(OP_IF).u8(3).patch(to_end);
  } else {
    // Without an else part there is no second jump, and the false jump lands behind OP_IF and its
    // count of two.
    c.op(OP_IF).u8(2).patch(to_else);
  }
  return c.end();
}

// One listing, in both reference styles.
struct ListCase {
  const char *what;
  std::vector<uint8_t> code;
  const char *a1;
  const char *r1c1;  // null: the same as in A1 style
};

// ---------------------------------------------------------------------------
// Listing hand-made code of the test document

class ListerTest : public FormulaDocumentTest {
 protected:
  std::string list(const std::vector<uint8_t> &code, int style = REF_STYLE_A1, size_t size = 1024) {
    // The style stays set in the document after the call, so every listing sets its own.
    book_.reference_style = static_cast<int16_t>(style);
    // Filled with a nonzero character, so a terminator found by strlen has to come from the
    // lister.
    std::vector<char> out(size + 1, 'x');
    int16_t n = list_code(&book_, code.data(), code.size(), out.data(), size);
    // Whatever text is left in the buffer goes between the marks, so a test that expects
    // "<failed:>" also demands that a failed listing leaves an empty string.
    if (n < 0) return "<failed:" + std::string(out.data()) + ">";
    EXPECT_EQ(std::strlen(out.data()), static_cast<size_t>(n));
    return std::string(out.data(), static_cast<size_t>(n));
  }

  void check(const std::vector<ListCase> &cases) {
    for (const ListCase &c : cases) {
      EXPECT_EQ(list(c.code, REF_STYLE_A1), c.a1) << c.what;
      // A null r1c1 falls back to the A1 text, which suits code without cell references.
      EXPECT_EQ(list(c.code, REF_STYLE_R1C1), c.r1c1 ? c.r1c1 : c.a1) << c.what;
    }
  }
};

// ---------------------------------------------------------------------------
// Operands, operators and layout

TEST_F(ListerTest, NumbersTextsAndOperators) {
  // Opcodes 42 and 44 are followed directly by the eight bytes of their right operand and list as
  // "+" and "*" with that number. Layout written before such an opcode lands before the sign;
  // layout for the number follows behind OP_LAYOUT_BEFORE_CLOSE. So 1, one blank, 42 with 2, then
  // two blanks gives "1 +  2".
  std::vector<ListCase> cases = {
      {"a single number", Code().num(2).end(), "2", nullptr},
      {"a fraction", Code().num(0.25).end(), "0.25", nullptr},
      {"folded product lists without blanks", Code().num(2).op(44).f64(3).end(), "2*3", nullptr},
      {"folded sum with the layout before the number",
       Code().num(1).blanks(1).op(42).f64(2).op(OP_LAYOUT_BEFORE_CLOSE).blanks(2).end(), "1 +  2",
       nullptr},
      {"binary operators of two levels",
       Code().num(1).num(2).cell(OP_CELL, -4, -2).op(OP_MULTIPLY).op(OP_ADD).end(), "1+2*A1",
       "1+2*R1C1"},
      {"parentheses without layout",
       Code().num(1).op(42).f64(2).op(OP_PARENTHESISED).op(44).f64(3).end(), "(1+2)*3", nullptr},
      {"parentheses with layout before them and before the closing one",
       Code()
           .num(2)
           .blanks(1)
           .op(OP_OPEN_PAREN)
           .num(1)
           .op(42)
           .f64(2)
           .blanks(1)
           .op(OP_CLOSE_PAREN)
           .blanks(1)
           .op(OP_MULTIPLY)
           .end(),
       "2 * (1+2 )", nullptr},
      {"prefix operators", Code().cell(OP_CELL, -4, -2).op(OP_NEGATE).op(OP_NEGATE).end(), "--A1",
       "--R1C1"},
      {"a word operator keeps the blank before its operand",
       Code().blanks(1).cell(OP_CELL, -4, -2).op(OP_NOT).end(), "not A1", "not R1C1"},
      {"power of a negated number", Code().num(2).num(3).op(OP_NEGATE).op(OP_POWER).end(), "2^-3",
       nullptr},
      {"comparison and concatenation",
       Code().op(OP_TEXT).str("a").op(OP_TEXT).str("b").op(OP_CONCAT).num(1).op(OP_NOT_EQUAL).end(),
       "\"a\"&\"b\"<>1", nullptr},
      {"a text with quotes doubles them", Code().op(OP_TEXT).str("say \"hi\"").end(),
       "\"say \"\"hi\"\"\"", nullptr},
      {"a unit suffix", Code().num(2).blanks(1).op(67).end(), "2 pt", nullptr},
      {"the percent suffix", Code().num(5).op(OP_PERCENT).end(), "5%", nullptr},
      {"a deleted reference", Code().op(OP_DELETED_REF).u8(3).i16(0).op(42).f64(1).end(), "#REF+1",
       nullptr},
  };
  check(cases);
}

TEST_F(ListerTest, LayoutBeforeTokens) {
  // Layout opcodes belong to the token that follows them in the code, which is not always the next
  // one in the text. In the first case the two blanks precede B1 and the single one precedes
  // OP_ADD, so the operator moves between the operands with its own blank: "A1 +  B1".
  std::vector<ListCase> cases = {
      {"two blanks after an operator",
       Code().cell(OP_CELL, -4, -2).blanks(2).cell(OP_CELL, -4, -1).blanks(1).op(OP_ADD).end(),
       "A1 +  B1", "R1C1 +  R1C2"},
      {"a single line break lists as a line feed",
       Code().num(1).op(42).f64(2).op(OP_LAYOUT_BEFORE_CLOSE).lines(1).end(), "1+\n2", nullptr},
      {"several line breaks, then blanks", Code().num(1).lines(2).blanks(3).op(42).f64(2).end(),
       "1\n\n   +2", nullptr},
      {"a comment with the blanks around it", Code().num(1).comment(" {note} ").op(42).f64(2).end(),
       "1 {note} +2", nullptr},
      {"layout before the end", Code().num(1).blanks(2).end(), "1  ", nullptr},
  };
  check(cases);
}

// ---------------------------------------------------------------------------
// References

TEST_F(ListerTest, CellsRangesAndNames) {
  // Added to the cell opcode, 1 fixes the column and 2 the row, so 3 gives $A$1. A range stores a
  // flag byte, then first row, last row, first column and last column. Column 26 is AA and 701 is
  // ZZ, the last with two letters, since 26 + 26 * 26 = 702. Row offset -10 from row 4 would be
  // row -6, hence #REF.
  std::vector<ListCase> cases = {
      {"relative cell", Code().cell(0, -4, -2).end(), "A1", "R1C1"},
      {"absolute cell", Code().cell(3, 0, 0).end(), "$A$1", "$R1$C1"},
      {"column absolute", Code().cell(1, 0, 3).end(), "$D5", "R5$C4"},
      {"row absolute", Code().cell(2, 9, 1).end(), "D$10", "$R10C4"},
      {"cell in reference mode", Code().cell(4, 0, 0).end(), "C5", "R5C3"},
      {"range with mixed marks",
       Code()
           .op(OP_RANGE)
           .u8(RANGE_FIRST_ROW_ABS | RANGE_LAST_ROW_ABS)
           .i16(0)
           .i16(9)
           .i16(-2)
           .i16(-1)
           .end(),
       "A$1..B$10", "$R1C1..$R10C2"},
      {"range with two columns beyond Z",
       Code().op(OP_RANGE).u8(0x0F).i16(0).i16(1).i16(26).i16(701).end(), "$AA$1..$ZZ$2",
       "$R1$C27..$R2$C702"},
      {"defined name", Code().op(OP_NAME).i16(1).end(), "Rate", nullptr},
      {"a name that is gone", Code().op(OP_NAME).i16(7).end(), "#REF", nullptr},
      {"a cell above the sheet", Code().cell(0, -10, 0).end(), "#REF", nullptr},
  };
  check(cases);
}

TEST_F(ListerTest, LinkedDocuments) {
  // The byte after the opcode picks the link entry. Entries 0 to 2 list by document name, quoted
  // where needed; entry 3 lists its path in brackets, and entry 4 falls back to quotes because its
  // name contains a closing bracket. For byte 9, which has no entry, the reference lists without
  // any prefix.
  std::vector<ListCase> cases = {
      {"open document with a plain name", Code().op(OP_LINK_CELL).u8(0).i16(-4).i16(-2).end(),
       "Other:A1", "Other:R1C1"},
      {"open document with a blank in its name",
       Code().op(OP_LINK_CELL + 3).u8(1).i16(0).i16(0).end(), "'My Doc':$A$1", "'My Doc':$R1$C1"},
      {"a quote in the name is doubled", Code().op(OP_LINK_CELL).u8(2).i16(-4).i16(-2).end(),
       "'It''s':A1", "'It''s':R1C1"},
      {"closed document by its recorded path",
       Code().op(OP_LINK_RANGE).u8(3).u8(0).i16(-4).i16(-3).i16(-2).i16(-2).end(),
       "[/data/closed.vpd]:A1..A2", "[/data/closed.vpd]:R1C1..R2C1"},
      {"closed document whose name brackets cannot hold",
       Code().op(OP_LINK_CELL).u8(4).i16(-4).i16(-2).end(), "'a]b':A1", "'a]b':R1C1"},
      {"name in a linked document", Code().op(OP_LINK_NAME).u8(0).str("Rate").end(), "Other:Rate",
       nullptr},
      {"a link byte without an entry", Code().op(OP_LINK_CELL).u8(9).i16(-4).i16(-2).end(), "A1",
       "R1C1"},
  };
  check(cases);
}

TEST_F(ListerTest, SheetQualifiedReferences) {
  // The sheet bytes start with their kind: 0 is followed by a length and a name, 1 by a position,
  // 2 by an offset and 3 by an index, the last three as 16-bit values.
  auto sheet_cell = [](int opcode, std::vector<uint8_t> sheet_bytes, int row, int column) {
    Code c;
    c.op(opcode);
    c.bytes.insert(c.bytes.end(), sheet_bytes.begin(), sheet_bytes.end());
    return c.i16(row).i16(column).end();
  };
  // Positions count from zero but list from one, so position 2 is $S3. The formula is on the first
  // sheet, so offset 1 gives S2. In a three-dimensional range the high half of the flag byte holds
  // the kinds of both sheets: F for two indexes, A for two names, and 4 for an offset first and a
  // position last. When both ends name the same sheet, it is written once.
  std::vector<ListCase> cases = {
      {"sheet by index", sheet_cell(OP_SHEET_CELL, {3, 1, 0}, -4, -2), "Sheet2!A1", "Sheet2!R1C1"},
      {"sheet by name", sheet_cell(OP_SHEET_CELL + 3, {0, 4, 'G', 'o', 'n', 'e'}, 0, 0),
       "Gone!$A$1", "Gone!$R1$C1"},
      {"a blank in the sheet name", sheet_cell(OP_SHEET_CELL, {3, 2, 0}, -4, -2), "'My Sheet'!A1",
       "'My Sheet'!R1C1"},
      {"a quote in the sheet name", sheet_cell(OP_SHEET_CELL, {3, 3, 0}, -4, -2), "'It''s'!A1",
       "'It''s'!R1C1"},
      {"sheet by position", sheet_cell(OP_SHEET_CELL_REF, {1, 2, 0}, -4, -2), "$S3A1", "$S3R1C1"},
      {"sheet by offset", sheet_cell(OP_SHEET_CELL, {2, 1, 0}, -4, -2), "S2A1", "S2R1C1"},
      {"a deleted sheet", sheet_cell(OP_SHEET_CELL, {3, 9, 0}, -4, -2), "#REF", nullptr},
      {"three-dimensional range by index",
       Code().op(OP_SHEET_RANGE).u8(0xF0).i16(0).i16(2).i16(-4).i16(-3).i16(-2).i16(-1).end(),
       "Sheet1!A1..'My Sheet'!B2", "Sheet1!R1C1..'My Sheet'!R2C2"},
      {"three-dimensional range on one named sheet",
       Code()
           .op(OP_SHEET_RANGE)
           .u8(0xA0)
           .str("Sheet2")
           .str("Sheet2")
           .i16(0)
           .i16(1)
           .i16(0)
           .i16(1)
           .end(),
       "Sheet2!C5..D6", "Sheet2!R5C3..R6C4"},
      {"three-dimensional range by positions",
       Code().op(OP_SHEET_RANGE).u8(0x40).i16(0).i16(2).i16(-4).i16(-4).i16(-2).i16(-2).end(),
       "S1A1..$S3A1", "S1R1C1..$S3R1C1"},
      {"sheet of a linked document",
       Code().op(OP_LINK_SHEET_CELL).u8(1).u8(0).str("Data").i16(-4).i16(-2).end(),
       "'My Doc':Data!A1", "'My Doc':Data!R1C1"},
  };
  check(cases);
}

// ---------------------------------------------------------------------------
// Calls

TEST_F(ListerTest, FunctionCalls) {
  // A function with a fixed number of arguments, such as 108, has no count byte; 167 does. The
  // count says how many partial texts the call takes, and its result is one text again, so an
  // inner sum is a single argument of the outer one. A missing argument counts as an empty text,
  // which gives "choose(1,,3)".
  std::vector<ListCase> cases = {
      {"no arguments", Code().op(OP_PI).end(), "pi()", nullptr},
      {"fixed arguments", Code().num(2020).num(1).num(2).op(108).end(), "date(2020,1,2)", nullptr},
      {"counted arguments",
       Code().op(OP_RANGE).u8(0).i16(-4).i16(-3).i16(-2).i16(-1).num(3).op(167).u8(2).end(),
       "sum(A1..B2,3)", "sum(R1C1..R2C2,3)"},
      {"blanks after the separator belong to the argument",
       Code().num(1).blanks(1).num(2).op(167).u8(2).end(), "sum(1, 2)", nullptr},
      {"layout between the name and ( and before )",
       Code()
           .num(1)
           .op(167)
           .u8(1)
           .op(OP_LAYOUT_BEFORE_CLOSE)
           .blanks(1)
           .op(OP_LAYOUT_AFTER_NAME)
           .blanks(2)
           .end(),
       "sum  (1 )", nullptr},
      {"layout before the name and before an operator",
       Code().num(1).blanks(1).op(1094).u8(0).blanks(1).op(OP_ADD).end(), "1 + itemlist()",
       nullptr},
      {"an empty middle argument", Code().num(1).op(OP_MISSING_ARG).num(3).op(143).u8(3).end(),
       "choose(1,,3)", nullptr},
      {"conditional with else", conditional_code(true), "if(A1,1,2)", "if(R1C1,1,2)"},
      {"conditional without else", conditional_code(false), "if(A1,1)", "if(R1C1,1)"},
      {"nested calls", Code().num(1).op(OP_PI).op(167).u8(2).op(OP_PI).op(167).u8(2).end(),
       "sum(sum(1,pi()),pi())", nullptr},
  };
  check(cases);
}

TEST_F(ListerTest, ScriptVariablesAndProcedures) {
  // An index byte of 255 announces a 16-bit index, so 255 followed by 3 names the same variable as
  // a plain 3. For array access the lowest hex digit of the word is the number of dimensions and
  // the digits above it give their kinds in order: 0x212 is two dimensions, an index that takes
  // one value and a range that takes two, giving [1,2..3].
  std::vector<ListCase> cases = {
      {"a global of a script", Code().op(OP_VARIABLE).u8(2).u8(0).end(), "Lib:counter", nullptr},
      {"a procedure of a script whose name needs quotes",
       Code().num(1).op(OP_CALL).u8(1).u8(2).u8(1).op(OP_CALL_RESULT).end(), "'My Lib':calc(1)",
       nullptr},
      {"a name that needs quotes quotes the whole text", Code().op(OP_VARIABLE).u8(2).u8(2).end(),
       "'Lib:odd name'", nullptr},
      {"a name with a quote is quoted alone, the quote doubled",
       Code().op(OP_VARIABLE).u8(2).u8(3).end(), "Lib:'it''s'", nullptr},
      {"an external function lists without its script",
       Code().op(OP_CALL_EXTERNAL).u8(0).u8(7).u8(4).op(OP_CALL_RESULT).end(), "ext()", nullptr},
      {"a call with layout after the result opcode",
       Code()
           .num(1)
           .op(OP_CALL)
           .u8(1)
           .u8(2)
           .u8(1)
           .op(OP_CALL_RESULT)
           .op(OP_LAYOUT_BEFORE_CLOSE)
           .blanks(1)
           .end(),
       "'My Lib':calc(1 )", nullptr},
      {"a word index", Code().op(OP_VARIABLE).u8(2).u8(255).i16(3).end(), "Lib:'it''s'", nullptr},
      {"subscripts of a global: an index and a range",
       Code().num(1).num(2).num(3).op(OP_ARRAY_LOAD).i16(0x212).u8(2).u8(0).end(),
       "Lib:counter[1,2..3]", nullptr},
      {"a resized dimension", Code().num(4).op(OP_ARRAY_LOAD).i16(0xD1).u8(2).u8(0).end(),
       "Lib:counter[*4]", nullptr},
  };
  check(cases);
}

TEST_F(ListerTest, SeparatesArgumentsWithTheInternationalListSeparator) {
  unsigned char saved = intl.list_separator;
  intl.list_separator = ';';
  // EXPECT rather than ASSERT matters here: a failed ASSERT would return before the separator is
  // restored, and later tests would list with a semicolon.
  EXPECT_EQ(list(Code().num(1).op(OP_MISSING_ARG).num(3).op(143).u8(3).end()), "choose(1;;3)");
  intl.list_separator = saved;
}

// ---------------------------------------------------------------------------
// The document's formula table, failures and bounds

TEST_F(ListerTest, ListsFormulaOfTheTableAndRestoresTheCurrentDocument) {
  std::vector<uint8_t> code = Code().cell(0, -4, -2).blanks(1).op(42).f64(1).end();
  uint16_t index;
  ASSERT_EQ(formula_store(&book_, 0, code.data(), code.size(), &index, 0), 1);
  // Another document is made current, so the listing has to work from the document passed in and
  // put this one back afterwards.
  current_document = &other_;
  char out[64];
  EXPECT_EQ(list_formula(&book_, index, out, sizeof out), 5);
  EXPECT_STREQ(out, "A1 +1");
  EXPECT_EQ(current_document, &other_);
  // An index without a formula must return -1 and also empty the buffer, which still holds the
  // previous listing.
  EXPECT_EQ(list_formula(&book_, index + 1, out, sizeof out), -1);
  EXPECT_STREQ(out, "");
}

TEST_F(ListerTest, RefusesDamagedCode) {
  struct Bad {
    const char *what;
    std::vector<uint8_t> code;
  };
  // The call asks for five texts when one is there. The code without an end takes bytes directly
  // instead of calling end(). The cut number has four bytes left where eight are needed, and 0x31
  // asks for one dimension of kind 3.
  std::vector<Bad> cases = {
      {"an operator without operands", Code().op(OP_ADD).end()},
      {"a call with more arguments than texts", Code().num(1).op(167).u8(5).end()},
      {"no end opcode", Code().num(1).bytes},
      {"a number cut short", {OP_NUMBER, 0, 0, 0, OP_END}},
      {"an opcode beyond its page", Code().op(OP_PAGE239).i16(300).end()},
      {"a subscript kind that does not exist",
       Code().num(1).op(OP_ARRAY_LOAD).i16(0x31).u8(2).u8(0).end()},
  };
  for (const Bad &c : cases) EXPECT_EQ(list(c.code), "<failed:>") << c.what;
}

TEST_F(ListerTest, FailsRatherThanWritingPastTheBuffer) {
  std::vector<uint8_t> code = Code().op(OP_TEXT).str(std::string(200, 'a')).end();
  // The finished text is 200 letters and two quotes. Even 202 bytes are too few, because the
  // terminator needs one more.
  for (size_t size : {1u, 2u, 100u, 202u}) {
    EXPECT_EQ(list(code, REF_STYLE_A1, size), "<failed:>") << size;
  }
  // While it is built the text needs a byte for each partial text it
  // holds.
  EXPECT_EQ(list(code, REF_STYLE_A1, 204).size(), 202u);
}

// ---------------------------------------------------------------------------
// The partial-text stack

TEST(ListerStackTest, OperationsKeepTextsApart) {
  char buf[64];
  ListerStack s;
  lister_stack_init(&s, buf, sizeof buf);
  ASSERT_TRUE(lister_push(&s, "a", 1));
  ASSERT_TRUE(lister_push(&s, "bb", 2));
  ASSERT_TRUE(lister_push(&s, " ", 1));
  // Takes three texts, the left operand, the right operand and the layout before the operator, and
  // leaves one: left, layout, operator, right.
  ASSERT_TRUE(lister_infix_join(&s, "*", 1));
  EXPECT_EQ(s.count, 1);
  EXPECT_STREQ(buf, "a *bb");
  ASSERT_TRUE(lister_push(&s, "x", 1));
  ASSERT_TRUE(lister_push(&s, "y", 1));
  ASSERT_TRUE(lister_push(&s, "f(", 2));
  // The function name is pushed after its arguments, as a call follows them in the code, and is
  // moved below both. Joining the list then also attaches it, so "f(", "x" and "y" become "f(x;y".
  ASSERT_TRUE(lister_move_top_under(&s, 2));
  ASSERT_TRUE(lister_join_list(&s, 2, ';'));
  ASSERT_TRUE(lister_append(&s, ")", 1));
  ASSERT_TRUE(lister_prefix_insert(&s, "=", 1));
  // start[1] is where the second text from the bottom begins; the string ends at that text's own
  // terminator.
  EXPECT_EQ(std::string(buf + s.start[1]), "=f(x;y)");
  ASSERT_TRUE(lister_join(&s));
  EXPECT_STREQ(buf, "a *bb=f(x;y)");
  // With one text left, the used length is that text without its terminator: 5 + 7 = 12.
  EXPECT_EQ(s.length, std::strlen(buf));
  ASSERT_TRUE(lister_pop(&s));
  // The stack is now empty, and both operations must report that rather than reach below the
  // bottom.
  EXPECT_FALSE(lister_pop(&s));
  EXPECT_FALSE(lister_join(&s));
}

TEST(ListerStackTest, RefusesTooManyTextsAndTooLongTexts) {
  std::vector<char> buf(1024);
  ListerStack s;
  lister_stack_init(&s, buf.data(), buf.size());
  // Empty texts take up a place too, so after LISTER_STACK_DEPTH of them another is refused.
  for (int i = 0; i < LISTER_STACK_DEPTH; i++) ASSERT_TRUE(lister_push(&s, "", 0));
  EXPECT_FALSE(lister_push(&s, "", 0));

  char small[4];
  lister_stack_init(&s, small, sizeof small);
  ASSERT_TRUE(lister_push(&s, "ab", 2));
  // "abc" and its terminator fill the four bytes, so there is no room for "d". The check accepts a
  // refusal at either step.
  EXPECT_FALSE(lister_append(&s, "c", 1) && lister_append(&s, "d", 1));
  // Even an empty text needs a byte of its own for the terminator.
  EXPECT_FALSE(lister_push(&s, "", 0));
}

}  // namespace

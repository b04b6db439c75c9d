/*
 * Feeds short texts to formula_next_token and checks the token it leaves in formula_token. The
 * lexer takes its input and modes from globals: the source and cursor pointers, the compile_
 * switches, the current document, sheet and cell, and the script symbols. LexerTest therefore sets
 * a known state before each test, and lex sets the switches again before each token. Results come
 * back the same way, as the token, the moved cursor, compile_error and compile_formula_flags. The
 * last test runs the lexer on the built commands file instead of the fixed vocabulary.
 */
#include "formula/lexer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "formula/bytecode.h"
#include "formula/cmdfile.h"
#include "formula/compile_state.h"
#include "formula/script_symbols.h"
#include "formula/tests/test_vocabulary.h"
#include "foundation/intl.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/tests/model_fixture.h"

namespace {

// The vocabulary of these tests, in the layout of data/opcodes.txt, with
// two entries of their own: "mod" a keyword operator (class 57) and "goto"
// a statement keyword (class 60).
const std::vector<VocabularyRow> kVocabulary = {
    {0, "", 0, 0, 0, 0x04, '-'},      {1, "", 1, 0, 0, 0x04, '-'},
    {2, "", 2, 0, 0, 0x04, '-'},      {3, "", 3, 0, 0, 0x04, '-'},
    {4, "", 0, 0, 0, 0x04, '-'},      {5, "", 1, 0, 0, 0x04, '-'},
    {6, "", 2, 0, 0, 0x04, '-'},      {7, "", 3, 0, 0, 0x04, '-'},
    {8, "", 4, 0, 0, 0x04, '-'},      {9, "", 5, 0, 0, 0x04, '-'},
    {10, "", 5, 0, 0, 0x04, '-'},     {11, "", 6, 0, 0, 0x40, '-'},
    {12, "", 7, 0, 0, 0x40, '-'},     {13, "", 8, 0, 0, 0x40, '-'},
    {14, "", 9, 0, 0, 0x40, '-'},     {15, "", 6, 0, 0, 0x40, '-'},
    {16, "", 7, 0, 0, 0x40, '-'},     {17, "", 8, 0, 0, 0x40, '-'},
    {18, "", 9, 0, 0, 0x40, '-'},     {19, "", 10, 0, 0, 0x40, '-'},
    {20, "", 11, 0, 0, 0x41, '-'},    {21, "", 11, 0, 0, 0x41, '-'},
    {22, "", 13, 0, 0, 0x05, '-'},    {23, "", 13, 0, 0, 0x05, '-'},
    {24, "", 12, 0, 0, 0, '-'},       {25, "", 13, 0, 0, 0, '-'},
    {26, "", 14, 0, 0, 0x02, '-'},    {27, "", 15, 0, 50, 0x0B, '-'},
    {36, ",", 29, 0, 0, 0x10, '-'},   {38, "(", 31, 0, 0, 0, 'o'},
    {39, ")", 32, 0, 0, 0, 'o'},      {46, "+", 17, 0, 0, 6, 'o'},
    {47, "-", 17, 0, 0, 6, 'o'},      {48, "*", 17, 0, 0, 7, 'o'},
    {50, "-", 18, 0, 0, 8, 'o'},      {51, "+", 18, 0, 0, 8, 'o'},
    {52, "^", 17, 0, 0, 8, 'o'},      {54, "and", 17, 0, 0, 2, 'o'},
    {56, "not", 18, 0, 0, 3, 'o'},    {57, "=", 17, 0, 0, 4, 'o'},
    {59, ">=", 17, 0, 0, 4, 'o'},     {60, "<", 17, 0, 0, 4, 'o'},
    {61, "<=", 17, 0, 0, 4, 'o'},     {62, "<>", 17, 0, 0, 4, 'o'},
    {63, "in", 19, 0, 0, 0, 'o'},     {71, "mm", 19, 0, 0, 0, 'o'},
    {95, "now", 20, 0, 0, 0x01, 'f'}, {100, "mod", 57, 0, 0, 7, 'o'},
    {142, "if", 26, 2, 3, 0x08, 'f'}, {167, "sum", 26, 1, 30, 0x08, 'f'},
    {238, "", 15, 0, 50, 0x0B, '-'},  {300, "goto", 60, 0, 0, 0, 'o'},
    {437, "", 47, 0, 0, 0x04, '-'},   {438, "", 48, 0, 0, 0x04, '-'},
    {439, "", 49, 0, 0, 0x04, '-'},   {440, "", 50, 0, 0, 0x04, '-'},
    {441, "", 47, 0, 0, 0x04, '-'},   {444, "", 50, 0, 0, 0x04, '-'},
    {445, "", 51, 0, 0, 0x04, '-'},   {446, "", 52, 0, 0, 0x40, '-'},
    {449, "", 55, 0, 0, 0x40, '-'},   {454, "", 56, 0, 0, 0x40, '-'},
    {467, "%", 19, 0, 0, 0x40, 'o'},
};

// Makes a length byte followed by the characters. The length must fit in that byte, so callers
// keep s to 255 characters.
std::basic_string<unsigned char> pstr(const char *s) {
  std::basic_string<unsigned char> out(1, static_cast<unsigned char>(std::strlen(s)));
  out.append(reinterpret_cast<const unsigned char *>(s), std::strlen(s));
  return out;
}

// The heap copy outlives the temporary string that pstr returns, so a document can keep it.
LenString *heap_pstr(const char *s) { return pstr_dup(pstr(s).c_str()); }

// A sheet's id is its index in the list given to open_document; position is its place among the
// tabs.
struct SheetSpec {
  const char *name;
  int16_t position;
};

// A document with sheets (by id, each with its tab position) and defined
// names, put at the head of the open documents.
WorksheetDocument *open_document(const char *name, const std::vector<SheetSpec> &sheets,
                                 const std::vector<const char *> &names) {
  auto *d = static_cast<WorksheetDocument *>(mem_alloc_zero(sizeof(WorksheetDocument)));
  d->stream.base_name = heap_pstr(name);
  d->reference_style = REF_STYLE_A1;
  d->sheet_index_count = d->sheet_count = static_cast<uint16_t>(sheets.size());
  d->sheet_index =
      static_cast<SheetIndexEntry *>(mem_alloc_zero(sheets.size() * sizeof(SheetIndexEntry)));
  d->sheets = static_cast<SheetRecord *>(mem_alloc_zero(sheets.size() * sizeof(SheetRecord)));
  for (size_t id = 0; id < sheets.size(); id++) {
    // The two tables are indexed differently: sheet_index by id, sheets by tab position. The
    // positions must be a permutation of 0 to n - 1, or a sheet record stays unset or a write
    // lands outside the table. Data, with id 1 and position 2, gives sheets[2].sheet_id = 1.
    d->sheet_index[id].name = heap_pstr(sheets[id].name);
    d->sheet_index[id].position = sheets[id].position;
    d->sheets[sheets[id].position].sheet_id = static_cast<int16_t>(id);
  }
  d->name_count = static_cast<uint16_t>(names.size());
  d->names = static_cast<NameRecord **>(mem_alloc_zero(names.size() * sizeof(NameRecord *)));
  // A name's formula is the end code alone, since these tests look names up and never run them.
  const uint8_t end = OP_END;
  for (size_t i = 0; i < names.size(); i++) {
    d->names[i] = name_record_new(pstr(names[i]).c_str(), &end, 1);
  }
  d->next = doc_list;
  doc_list = d;
  return d;
}

// The loop depends on doc_free taking the document off doc_list. The current position is reset
// too, so that current_document does not point at a freed document.
void close_all_documents() {
  while (doc_list != nullptr) {
    doc_free(doc_list, 1);
  }
  current_document = nullptr;
  current_sheet = -1;
  current_row = current_column = 0;
}

// What a case sets before reading one token.
enum Context : unsigned {
  NO_OPERAND = 0x01,  // the token follows a complete operand
  // The token records the blanks, line breaks and comments before it; otherwise they are skipped
  // and both counts stay 0.
  LAYOUT = 0x02,
  // References and names come out as the opcodes that yield a reference instead of a value.
  REFERENCE = 0x04,
  // Cells come out absolute and with a sheet, even on the current sheet.
  OPERAND_TEXT = 0x08,
  // Declared symbols are looked up first, and names are left as text for the run.
  SCRIPT = 0x10,
};

class LexerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    intl_reset();
    close_all_documents();
    // Book: sheet ids 0 Sheet1, 1 Data, 2 Third at tab positions 0, 2, 1;
    // the current cell is C5 of Third.
    book_ = open_document("Other", {{"S", 0}}, {"Total2"});
    // Opened second, Book becomes the head of doc_list and Other follows it; the link tests rely
    // on that order.
    book_ = open_document("Book", {{"Sheet1", 0}, {"Data", 2}, {"Third", 1}}, {"Total", "Rate"});
    current_document = book_;
    // This is a sheet id, not a tab position: id 2 is Third, which stands at tab position 1.
    current_sheet = 2;
    current_row = 4;
    current_column = 2;
  }
  void TearDown() override {
    close_all_documents();
    // ScriptMode points both globals at symbols on its own stack, so they must not outlast the
    // test.
    script_symbols = nullptr;
    script_call_procedure = nullptr;
    intl_reset();
    set_context(0);
  }

  static void set_context(unsigned context) {
    // NO_OPERAND is inverted here so that context 0 means the start of a formula, where an operand
    // may stand.
    compile_operand_expected = (context & NO_OPERAND) ? 0 : 1;
    compile_keep_layout = (context & LAYOUT) ? 1 : 0;
    compile_reference_mode = (context & REFERENCE) ? 1 : 0;
    compile_operand_text_mode = (context & OPERAND_TEXT) ? 1 : 0;
    compile_script_mode = (context & SCRIPT) ? 1 : 0;
    // Flags and error are cleared with each context, so what a test reads afterwards comes from a
    // single token.
    compile_formula_flags = 0;
    compile_error = 0;
  }

  // Reads the first token of `text`; returns how far the cursor moved.
  static size_t lex(const char *text, unsigned context = 0) {
    set_context(context);
    // The token's start points into this text, so the text must live as long as the token is
    // examined. Source and cursor start together, which makes offsets count from the first
    // character.
    compile_source = compile_cursor = text;
    formula_next_token();
    // Skipped layout is part of the count: three blanks alone give 3.
    return static_cast<size_t>(compile_cursor - text);
  }

  // As a member it is built before SetUp and destroyed after TearDown, so it is there for the
  // whole test.
  TestVocabulary vocabulary_{kVocabulary};
  WorksheetDocument *book_ = nullptr;
};

// A reference to the lexer's single token: each call of lex overwrites what it shows.
const FormulaToken &tok = formula_token;

// The same character gives different opcodes on the two sides of an operand, and the longer
// operator wins, so "<>" is not read as "<". TOKEN_END does not by itself mean the end of the
// text: a character that fits nowhere, such as "#" or a "*" where an operand is due, also gives
// it, but with the character as text and the cursor moved by one. At the true end the text is
// empty.
TEST_F(LexerTest, OperatorsDependOnWhetherAnOperandIsExpected) {
  struct Case {
    const char *text;
    unsigned context;
    int kind, level;
    const char *token_text;
    size_t advance;
  } cases[] = {
      {"-1", 0, OP_NEGATE, 8, "-", 1},
      {"- 1", NO_OPERAND, OP_SUBTRACT, 6, "-", 1},
      {"+", 0, OP_UNARY_PLUS, 8, "+", 1},
      {"+", NO_OPERAND, OP_ADD, 6, "+", 1},
      {"*", NO_OPERAND, OP_MULTIPLY, 7, "*", 1},
      {"*", 0, TOKEN_END, 0, "*", 1},
      {"<>1", NO_OPERAND, OP_NOT_EQUAL, 4, "<>", 2},
      {"<=", NO_OPERAND, 61, 4, "<=", 2},
      {">=", NO_OPERAND, 59, 4, ">=", 2},
      {"<", NO_OPERAND, 60, 4, "<", 1},
      {"=>", NO_OPERAND, OP_EQUAL, 4, "=", 1},
      {"and b", NO_OPERAND, OP_AND, 2, "and", 3},
      {"AND", NO_OPERAND, OP_AND, 2, "AND", 3},
      {"not x", 0, OP_NOT, 3, "not", 3},
      {"not(x)", 0, OP_NOT, 3, "not", 3},
      {"Mod 2", NO_OPERAND, 100, 7, "Mod", 3},
      {"(", 0, OP_OPEN_PAREN, 0, "(", 1},
      {")", NO_OPERAND, OP_CLOSE_PAREN, 0, ")", 1},
      {",", NO_OPERAND, OP_LIST_SEPARATOR, 0, ",", 1},
      {"in", NO_OPERAND, OP_UNIT_FIRST, 0, "in", 2},
      {"MM+", NO_OPERAND, 71, 0, "MM", 2},
      {"%", NO_OPERAND, OP_PERCENT, 0, "%", 1},
      {"", 0, TOKEN_END, 0, "", 0},
      {"   ", 0, TOKEN_END, 0, "", 3},
      {"#", 0, TOKEN_END, 0, "#", 1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.advance, lex(c.text, c.context)) << c.text;
    EXPECT_EQ(c.kind, tok.kind) << c.text;
    EXPECT_EQ(c.level, tok.level) << c.text;
    EXPECT_STREQ(c.token_text, tok.text) << c.text;
  }
}

TEST_F(LexerTest, ListSeparatorComesFromTheInternationalSettings) {
  EXPECT_EQ(1, intl_set_list_separator('|'));
  lex("|", NO_OPERAND);
  EXPECT_EQ(OP_LIST_SEPARATOR, tok.kind);
  // The flags still come from row 36 of the vocabulary, although that row spells the separator as
  // a comma. Only the character is replaced, and the comma then has no meaning.
  EXPECT_EQ(0x10, tok.flags);
  lex(",", NO_OPERAND);
  EXPECT_EQ(TOKEN_END, tok.kind);
}

// A leading point starts a number only where an operand may stand, while a digit starts one in
// either place. The number ends before a unit, so "7in" moves the cursor by 1 and leaves "in" as
// the next token.
TEST_F(LexerTest, Numbers) {
  struct Case {
    const char *text;
    unsigned context;
    int kind;
    double number;
    size_t advance;
  } cases[] = {
      {"12", 0, OP_NUMBER, 12, 2},        {"1.5+", 0, OP_NUMBER, 1.5, 3},
      {".5", 0, OP_NUMBER, 0.5, 2},       {".5", NO_OPERAND, TOKEN_END, 0, 1},
      {"2.5e3)", 0, OP_NUMBER, 2500, 5},  {"7in", 0, OP_NUMBER, 7, 1},
      {"3", NO_OPERAND, OP_NUMBER, 3, 1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.advance, lex(c.text, c.context)) << c.text;
    EXPECT_EQ(c.kind, tok.kind) << c.text;
    // The number field is compared only for number tokens; for the others the expected value is 0
    // and the check passes by itself.
    EXPECT_EQ(c.number, c.kind == OP_NUMBER ? tok.number : 0) << c.text;
  }
  lex("1.5", 0);
  EXPECT_STREQ("1.5", tok.text);
}

TEST_F(LexerTest, NumbersUseTheDecimalCharacter) {
  // The thousands character and the list separator are settled first, so the comma has no second
  // role when it becomes the decimal character.
  ASSERT_EQ(1, intl_set_thousands_char(0));
  ASSERT_EQ(1, intl_set_list_separator('|'));
  ASSERT_EQ(1, intl_set_decimal_char(','));
  EXPECT_EQ(3u, lex("1,5|2"));
  EXPECT_EQ(OP_NUMBER, tok.kind);
  EXPECT_EQ(1.5, tok.number);
  EXPECT_EQ(2u, lex(",5"));
  EXPECT_EQ(0.5, tok.number);
  // The point is no longer part of a number, so reading stops after the 1.
  EXPECT_EQ(1u, lex("1.5"));
  EXPECT_EQ(1, tok.number);
}

// A doubled quote stands for one quote character. In the last case the final two quotes form such
// a pair, so the text never closes and the token is TOKEN_END, though the gathered text is kept.
TEST_F(LexerTest, TextConstants) {
  struct Case {
    const char *text;
    int kind;
    const char *token_text;
    size_t advance;
  } cases[] = {
      {"\"abc\"&", OP_TEXT, "abc", 5},
      {"\"\"", OP_TEXT, "", 2},
      {"\"say \"\"hi\"\"\"", OP_TEXT, "say \"hi\"", 12},
      {"\"open", TOKEN_END, "open", 5},
      {"\"a\"\"", TOKEN_END, "a\"", 4},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.advance, lex(c.text)) << c.text;
    EXPECT_EQ(c.kind, tok.kind) << c.text;
    EXPECT_STREQ(c.token_text, tok.text) << c.text;
  }
  std::string longest = "\"" + std::string(255, 'x') + "\"";
  EXPECT_EQ(longest.size(), lex(longest.c_str()));
  EXPECT_EQ(OP_TEXT, tok.kind);
  EXPECT_EQ(255, tok.text_length);
  std::string too_long = "\"" + std::string(256, 'x') + "\"+1";
  // The constant is refused for its 256 characters but still consumed whole: 256 and two quotes
  // are 258, and the cursor stops before "+1".
  EXPECT_EQ(too_long.size() - 2, lex(too_long.c_str()));
  EXPECT_EQ(TOKEN_END, tok.kind);
}

TEST_F(LexerTest, FunctionCalls) {
  // The cursor stops before the parenthesis, which is read as a token of its own.
  EXPECT_EQ(3u, lex("sum(A1)"));
  EXPECT_EQ(167, tok.kind);
  EXPECT_TRUE(tok.call);
  EXPECT_EQ(1, tok.min_args);
  EXPECT_EQ(30, tok.max_args);
  EXPECT_EQ(OPFLAG_COUNT_BYTE, tok.flags);

  lex("SUM \t (A1)");
  EXPECT_EQ(167, tok.kind);
  EXPECT_TRUE(tok.call);

  lex("now()");
  EXPECT_EQ(95, tok.kind);
  // The 0x01 in the vocabulary row of now reaches the flags of the whole formula.
  EXPECT_EQ(FORMULA_FLAG_VOLATILE, compile_formula_flags);

  // Not where an operand may stand, and not without "(": no call.
  lex("sum(", NO_OPERAND);
  EXPECT_FALSE(tok.call);
  lex("sum");
  EXPECT_FALSE(tok.call);
  EXPECT_EQ(TOKEN_END, tok.kind);
  // An unknown function without a script part stays unresolved.
  lex("nosuch(1)");
  // The call mark and the kind are independent: an unknown function is still marked as a call, so
  // a caller has to look at both.
  EXPECT_TRUE(tok.call);
  EXPECT_EQ(TOKEN_END, tok.kind);
}

// Without a comment, the counts are line breaks and the blanks after the last of them: two blanks,
// a break and three blanks give 3 and 1. With a comment the fields change meaning: blanks becomes
// minus the length of the whole layout, and line_breaks its offset in the source. "  {note}  " is
// 2 + 6 + 2 = 10 characters at offset 0, hence -10 and 0. Braces nest, so "{a{b}c}" is one
// comment.
TEST_F(LexerTest, LayoutBeforeTheToken) {
  struct Case {
    const char *text;
    unsigned context;
    int blanks, line_breaks;
    size_t advance;
  } cases[] = {
      {"  \n   A1", LAYOUT, 3, 1, 8},
      {"A1", LAYOUT, 0, 0, 2},
      {" \n\n \t  +", LAYOUT | NO_OPERAND, 2, 2, 8},
      {"  \n   A1", 0, 0, 0, 8},
      {"  {note}  A1", LAYOUT, -10, 0, 12},
      {"  {note}  A1", 0, 0, 0, 12},
      {"{a{b}c}\n{d} 1", LAYOUT, -12, 0, 13},
      // An unclosed brace is no comment: the layout before it counts.
      {"  \n {open 1", LAYOUT, 1, 1, 5},
      {"  \n {open 1", 0, 0, 0, 5},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.advance, lex(c.text, c.context)) << c.text;
    EXPECT_EQ(c.blanks, tok.blanks) << c.text;
    EXPECT_EQ(c.line_breaks, tok.line_breaks) << c.text;
    // The start is where the layout before the token begins, not the token's first character.
    EXPECT_EQ(c.text, tok.start) << c.text;
  }
  // A comment's offset counts from the source start.
  const char *source = "1 + {x} 2";
  // The helper lex would put source and cursor at the same place, so the state is set by hand to
  // begin in the middle. The layout " {x} " is five characters from offset 3, which gives -5 and
  // 3.
  set_context(LAYOUT);
  compile_source = source;
  compile_cursor = source + 3;
  formula_next_token();
  EXPECT_EQ(OP_NUMBER, tok.kind);
  EXPECT_EQ(-5, tok.blanks);
  EXPECT_EQ(3, tok.line_breaks);
}

// References in Book, current cell C5 (row 4, column 2) of sheet Third.
TEST_F(LexerTest, References) {
  struct Case {
    const char *text;
    unsigned context;
    // For single cells the kind grows by 1 for an absolute column and by 2 for an absolute row:
    // $A1 is 1, A$1 is 2 and $A$1 is 3. The same steps are added to the sheet and link opcodes.
    int kind;
    // Relative parts are offsets from C5 and absolute parts count from 0, so A1 gives -4 and -2
    // but $A$1 gives 0 and 0. The ends stay in the order typed: B2..A1 has a first row of -3 and a
    // last row of -4.
    int first_row, last_row, first_column, last_column;
    // In the low half, 0x05 marks absolute rows and 0x0A absolute columns over both ends, so a
    // range whose ends are marked differently, like $A1..A1, stays a range while A1..A1 becomes a
    // cell. The high half has two bits for each end's sheet: 0 for a relative position, 1 for an
    // absolute one, 2 for a name and 3 for an id. Both ends by name give 0xA0, both by id 0xF0.
    int ref_flags;
    size_t advance;
  } cases[] = {
      {"A1", 0, 0, -4, -4, -2, -2, 0x00, 2},
      {"a1+", 0, 0, -4, -4, -2, -2, 0x00, 2},
      {"$A$1", 0, 3, 0, 0, 0, 0, 0x0F, 4},
      {"$A1", 0, 1, -4, -4, 0, 0, 0x0A, 3},
      {"A$1", 0, 2, 0, 0, -2, -2, 0x05, 3},
      {"R1C1", 0, 0, -4, -4, -2, -2, 0x00, 4},
      {"$R2$C3", 0, 3, 1, 1, 2, 2, 0x0F, 6},
      {"R1", 0, 0, -4, -4, 15, 15, 0x00, 2},
      {"A1..B2", 0, OP_RANGE, -4, -3, -2, -1, 0x00, 6},
      {"B2..A1", 0, OP_RANGE, -3, -4, -1, -2, 0x00, 6},
      {"A1..A1", 0, 0, -4, -4, -2, -2, 0x00, 6},
      {"$A1..A1", 0, OP_RANGE, -4, -4, 0, -2, 0x02, 7},
      {"$A$1..$B$2", 0, OP_RANGE, 0, 1, 0, 1, 0x0F, 10},
      {"AVLH32768", 0, 0, 32767 - 4, 32767 - 4, 32767 - 2, 32767 - 2, 0x00, 9},
      {"A1", REFERENCE, OP_CELL_REF, -4, -4, -2, -2, 0x00, 2},
      {"$A$1", REFERENCE, 7, 0, 0, 0, 0, 0x0F, 4},
      {"A1..B2", REFERENCE, OP_RANGE, -4, -3, -2, -1, 0x00, 6},
      // The current sheet needs no sheet part.
      {"Third!A1", 0, 0, -4, -4, -2, -2, 0x00, 8},
      {"'third'!A1..B2", 0, OP_RANGE, -4, -3, -2, -1, 0x00, 14},
      // Other sheets of the document by id, by relative and absolute position.
      {"Data!A1", 0, OP_SHEET_CELL, -4, -4, -2, -2, 0xF0, 7},
      {"Data!$A$1", REFERENCE, OP_SHEET_CELL_REF + 3, 0, 0, 0, 0, 0xFF, 9},
      {"Data!A1..Third!B2", 0, OP_SHEET_RANGE, -4, -3, -2, -1, 0xF0, 17},
      {"Data!A1..B2", 0, OP_SHEET_RANGE, -4, -3, -2, -1, 0xF0, 11},
      {"S3A1", 0, OP_SHEET_CELL, -4, -4, -2, -2, 0x00, 4},
      {"$S1$A$1", 0, OP_SHEET_CELL + 3, 0, 0, 0, 0, 0x5F, 7},
      {"S1R1C1", 0, OP_SHEET_CELL, -4, -4, -2, -2, 0x00, 6},
      {"'No Such'!A1", 0, OP_SHEET_CELL, -4, -4, -2, -2, 0xA0, 12},
      // Operand-text mode: absolute and sheet-qualified, even here.
      {"A1", OPERAND_TEXT, OP_SHEET_CELL + 3, 0, 0, 0, 0, 0xFF, 2},
      {"Third!B2..C3", OPERAND_TEXT, OP_SHEET_RANGE, 1, 2, 1, 2, 0xAF, 12},
      // Other documents.
      {"Other:A1", 0, OP_LINK_CELL, -4, -4, -2, -2, 0x00, 8},
      {"other:$A$1", REFERENCE, OP_LINK_CELL_REF + 3, 0, 0, 0, 0, 0x0F, 10},
      {"Other:A1..B2", 0, OP_LINK_RANGE, -4, -3, -2, -1, 0x00, 12},
      {"'Other':S!$A$1", 0, OP_LINK_SHEET_CELL + 3, 0, 0, 0, 0, 0xAF, 14},
      {"[Closed Book]:A1", 0, OP_LINK_CELL, -4, -4, -2, -2, 0x00, 16},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.advance, lex(c.text, c.context));
    // Text such as R1 is column R, row 1, and not a row of the other style: R is column 17 counted
    // from 0, less the current column 2, which leaves 15.
    EXPECT_EQ(c.kind, tok.kind);
    EXPECT_EQ(c.first_row, tok.ref.range.first_row);
    EXPECT_EQ(c.last_row, tok.ref.range.last_row);
    EXPECT_EQ(c.first_column, tok.ref.range.first_column);
    EXPECT_EQ(c.last_column, tok.ref.range.last_column);
    EXPECT_EQ(c.ref_flags, tok.ref_flags);
    // References must not leave the index of a defined name in the token.
    EXPECT_EQ(-1, tok.name_index);
    EXPECT_EQ(0, compile_error);
  }
}

TEST_F(LexerTest, SheetsOfSheetQualifiedReferences) {
  lex("Data!A1");
  EXPECT_EQ(1, tok.ref.range.first_sheet);
  EXPECT_EQ(1, tok.ref.range.last_sheet);

  lex("Data!A1..Third!B2");
  EXPECT_EQ(1, tok.ref.range.first_sheet);
  EXPECT_EQ(2, tok.ref.range.last_sheet);

  // A relative position becomes an offset from the current sheet's tab.
  lex("S3A1");
  // S3 is tab position 2 and Third stands at 1, so the offset is 1.
  EXPECT_EQ(1, tok.ref.first_sheet_position);
  lex("S1A1..S3B2");
  EXPECT_EQ(OP_SHEET_RANGE, tok.kind);
  EXPECT_EQ(-1, tok.ref.first_sheet_position);
  EXPECT_EQ(1, tok.ref.last_sheet_position);
  lex("$S1A1");
  // The dollar sign keeps the position itself, counted from 0, so S1 is 0 and not -1.
  EXPECT_EQ(0, tok.ref.first_sheet_position);

  lex("'No Such'!A1");
  EXPECT_EQ(std::string("No Such"),
            std::string(reinterpret_cast<const char *>(tok.ref.first_sheet_name + 1),
                        tok.ref.first_sheet_name[0]));
  // A name that matches no sheet is kept as text in the token, with -1 as its id.
  EXPECT_EQ(-1, tok.ref.range.first_sheet);

  // Operand-text mode names the current sheet by its id.
  lex("A1", OPERAND_TEXT);
  EXPECT_EQ(2, tok.ref.range.first_sheet);
  EXPECT_EQ(2, tok.ref.range.last_sheet);
}

TEST_F(LexerTest, SheetNamesLongerThanTheirFieldAreRefused) {
  std::string fits = "'" + std::string(32, 'q') + "'!A1";
  EXPECT_EQ(fits.size(), lex(fits.c_str()));
  EXPECT_EQ(OP_SHEET_CELL, tok.kind);
  EXPECT_EQ(32, tok.ref.first_sheet_name[0]);

  // The limit of 32 holds for quoted and plain names, after a document name and on the last end of
  // a range. The length is taken after doubled quotes are joined: 20 + 1 + 12 = 33.
  const std::string refused[] = {
      "'" + std::string(33, 'q') + "'!A1",
      std::string(33, 'q') + "!A1",
      // A doubled quote is one character of the name.
      "'" + std::string(20, 'q') + "''" + std::string(12, 'q') + "'!A1",
      "Other:" + std::string(40, 'z') + "!A1",
      "Data!A1..'" + std::string(33, 'q') + "'!B2",
  };
  for (const std::string &text : refused) {
    SCOPED_TRACE(text);
    lex(text.c_str());
    EXPECT_EQ(TOKEN_END, tok.kind);
    // Text with a colon that is no reference may be registered as a script's global, so a refused
    // reference must not get that far.
    EXPECT_EQ(0, book_->external_count) << "refused text was taken for a script name";
  }
  std::string last_fits = "Data!A1..'" + std::string(32, 'q') + "'!B2";
  EXPECT_EQ(last_fits.size(), lex(last_fits.c_str()));
  EXPECT_EQ(OP_SHEET_RANGE, tok.kind);
  EXPECT_EQ(32, tok.ref.last_sheet_name[0]);
}

TEST_F(LexerTest, DefinedNames) {
  struct Case {
    const char *text;
    unsigned context;
    // The index counts within the document that holds the name: Total2 is 0 because it is the
    // first name of Other. Letter case does not matter.
    int kind, name_index;
  } cases[] = {
      {"Total", 0, OP_NAME, 0},
      {"RATE", 0, OP_NAME, 1},
      {"Rate", REFERENCE, OP_NAME_REF, 1},
      {"Other:Total2", 0, OP_LINK_NAME, 0},
      {"Other:total2", REFERENCE, OP_LINK_NAME_REF, 0},
      {"Total", OPERAND_TEXT, OP_NAME, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    lex(c.text, c.context);
    EXPECT_EQ(c.kind, tok.kind);
    EXPECT_EQ(c.name_index, tok.name_index);
  }
  lex("Nothing");
  EXPECT_EQ(TOKEN_END, tok.kind);
  EXPECT_STREQ("Nothing", tok.text);
}

// Links are numbered in order of first use, and a later mention finds the same entry whatever its
// quoting or letter case. Four references thus leave two links.
TEST_F(LexerTest, OtherDocumentsAreLinked) {
  lex("Other:A1");
  EXPECT_EQ(0, tok.link_index);
  lex("[Closed Book]:A1");
  EXPECT_EQ(1, tok.link_index);
  lex("'Other':B2");
  EXPECT_EQ(0, tok.link_index);
  lex("[closed book]:C3");
  EXPECT_EQ(1, tok.link_index);
  ASSERT_EQ(2, book_->link_count);
  // Other is the second open document, right behind Book; the closed one gets a link without a
  // document.
  EXPECT_EQ(doc_list->next, book_->links[0].document);
  EXPECT_EQ(nullptr, book_->links[1].document);
  EXPECT_EQ(FORMULA_FLAG_DOCUMENT, compile_formula_flags & FORMULA_FLAG_DOCUMENT);
}

TEST_F(LexerTest, AFullLinkTableIsErrorTwentyOne) {
  while (book_->link_count < DOC_LINKS_MAX) {
    // Naming each document after the count before it is added makes the number in the name equal
    // to the link index, which the last check uses for doc7.
    std::string name = "doc" + std::to_string(book_->link_count);
    ASSERT_EQ(1, doc_find_or_add_link(book_, pstr(name.c_str()).c_str()));
  }
  // Open or not, a document that finds no room is no script's name.
  for (const char *text : {"Other:A1", "A513:A513", "[Closed Book]:B2"}) {
    compile_error = 0;
    lex(text);
    EXPECT_EQ(TOKEN_END, tok.kind) << text;
    EXPECT_EQ(21, compile_error) << text;
  }
  EXPECT_EQ(0, current_document->external_count);
  lex("doc7:A1");
  // A full table still serves the documents it already holds.
  EXPECT_EQ(OP_LINK_CELL, tok.kind);
  EXPECT_EQ(7, tok.link_index);
}

TEST_F(LexerTest, RangeTextThatIsNoReferenceIsCutAtTheDots) {
  // A sheet on the last end only is no reference: the text is cut before
  // "..", to be read again from there.
  EXPECT_EQ(2u, lex("A1..Data!B2"));
  EXPECT_EQ(TOKEN_END, tok.kind);
  EXPECT_STREQ("A1", tok.text);
  EXPECT_EQ(1u, lex("x..y"));
  EXPECT_STREQ("x", tok.text);
}

// An unclosed quote or bracket swallows the rest of the text and leaves the token text empty. The
// percent sign is gathered as part of a word, so "A1%" is no cell, while a blank before the sign
// keeps the two apart.
TEST_F(LexerTest, NameGathering) {
  struct Case {
    const char *text;
    int kind;
    const char *token_text;
    size_t advance;
  } cases[] = {
      {"'unterminated", TOKEN_END, "", 13},
      {"[unterminated", TOKEN_END, "", 13},
      {"[1]", TOKEN_END, "[", 1},
      {"x[1]", TOKEN_END, "x", 1},
      {"A1%", TOKEN_END, "A1%", 3},
      {"A1 %", 0, "A1", 2},
      {"Data!A1+1", OP_SHEET_CELL, "Data!A1", 7},
      {"Data!A1:", TOKEN_END, "Data!A1:", 8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.advance, lex(c.text));
    EXPECT_EQ(c.kind, tok.kind);
    EXPECT_STREQ(c.token_text, tok.text);
  }
}

// Each new pair of script and variable takes the next index in the document's externals, and a
// repeated pair gives back its index. The variable's letter case is ignored, the script's is not.
// The text is split at its last colon, even inside quotes, so a:b:c is c of script a:b.
TEST_F(LexerTest, GlobalsAndProceduresOfOtherScripts) {
  lex("Lib:Counter");
  EXPECT_EQ(OP_VARIABLE, tok.kind);
  EXPECT_EQ(TOKEN_VAR_EXTERNAL, tok.var_kind);
  EXPECT_EQ(0, tok.var_index);
  lex("Lib:COUNTER");
  EXPECT_EQ(0, tok.var_index);
  lex("'my lib':'odd name'");
  EXPECT_EQ(OP_VARIABLE, tok.kind);
  EXPECT_EQ(1, tok.var_index);
  lex("'Lib:other'");
  EXPECT_EQ(OP_VARIABLE, tok.kind);
  EXPECT_EQ(2, tok.var_index);
  lex("a:b:c");
  EXPECT_EQ(OP_VARIABLE, tok.kind);
  EXPECT_EQ(3, tok.var_index);
  // Four externals so far come from three scripts, as Counter and other share Lib.
  ASSERT_EQ(3, book_->module_count);
  EXPECT_EQ(pstr("my lib"), std::basic_string<unsigned char>(book_->modules[1].name,
                                                             1 + book_->modules[1].name[0]));
  EXPECT_EQ(pstr("a:b"), std::basic_string<unsigned char>(book_->modules[2].name,
                                                          1 + book_->modules[2].name[0]));
  // Script names are compared exactly.
  lex("lib:Counter");
  EXPECT_EQ(4, tok.var_index);

  // A procedure not seen before takes any count.
  EXPECT_EQ(8u, lex("Lib:Proc(1, 2)"));
  EXPECT_EQ(5, tok.var_index);
  EXPECT_EQ(OP_CALL, tok.kind);
  EXPECT_TRUE(tok.call);
  EXPECT_EQ(0, tok.min_args);
  EXPECT_EQ(SCRIPT_CALL_ARGS_MAX, tok.max_args);
  int proc = tok.var_index;
  // Once its count and flags are known, it is called by 238.
  uint8_t *entry = book_->externals[proc].data;
  entry[3] = 2;     // count
  entry[4] = 0x41;  // flags
  lex("Lib:Proc(1, 2)");
  EXPECT_EQ(OP_CALL_EXTERNAL, tok.kind);
  EXPECT_EQ(proc, tok.var_index);
  EXPECT_EQ(2, tok.min_args);
  EXPECT_EQ(2, tok.max_args);
  // The flags of a known procedure pass into the formula that calls it.
  EXPECT_EQ(0x41, compile_formula_flags & 0x41);
  entry[4] = 0x08;
  lex("Lib:Proc()");
  // With flag 0x08 the stored count of 2 no longer limits the arguments.
  EXPECT_EQ(SCRIPT_CALL_ARGS_MAX, tok.max_args);

  // Without a current document nothing can be registered.
  current_document = nullptr;
  lex("Lib:Counter");
  EXPECT_EQ(TOKEN_END, tok.kind);
}

TEST_F(LexerTest, ScriptMode) {
  // Each symbol's first field links to the one declared before it, so the chain is built from
  // local up to varargs and script_symbols takes the last.
  ScriptSymbol local{nullptr, "x", 0, SYMBOL_VARIABLE | SYMBOL_LOCAL, 0, 1, 0};
  ScriptSymbol global{&local, "B2", 0, SYMBOL_VARIABLE | SYMBOL_OWN, 0, 5, 0};
  ScriptSymbol proc{&global, "Work", 40, SYMBOL_PROCEDURE | SYMBOL_OWN, 2, 3, 0};
  // The low byte of 0x0801 is the least number of arguments, 1, and the 0x08 above it lifts the
  // upper limit.
  ScriptSymbol varargs{&proc, "Many", 60, SYMBOL_PROCEDURE | SYMBOL_OWN, 0x0801, 4, 0};
  script_symbols = &varargs;

  // A declared variable wins over the cell of its name.
  lex("b2", SCRIPT);
  EXPECT_EQ(OP_VARIABLE, tok.kind);
  EXPECT_EQ(TOKEN_VAR_GLOBAL, tok.var_kind);
  EXPECT_EQ(5, tok.var_index);
  lex("x", SCRIPT);
  EXPECT_EQ(TOKEN_VAR_LOCAL, tok.var_kind);
  // Other cells are absolute, without sheet.
  lex("C3", SCRIPT);
  EXPECT_EQ(OP_CELL + 3, tok.kind);
  // Row 3 counted from 0; in a cell formula the same text would give the offset 2 - 4 = -2.
  EXPECT_EQ(2, tok.ref.range.first_row);
  // Names and other documents are resolved when the code runs.
  lex("Total", SCRIPT);
  EXPECT_EQ(OP_TEXT_REF, tok.kind);
  EXPECT_STREQ("Total", tok.text);
  lex("Other:A1", SCRIPT | REFERENCE);
  EXPECT_EQ(OP_TEXT_REF_REF, tok.kind);
  // A sheet given by name stays a name.
  lex("Data!A1", SCRIPT);
  EXPECT_EQ(OP_SHEET_CELL + 3, tok.kind);
  // The 0xA0 part means a sheet by name; outside scripts the same text gives 0xF0, the sheet's id.
  EXPECT_EQ(0xAF, tok.ref_flags);

  EXPECT_EQ(4u, lex("work(1, 2)", SCRIPT));
  EXPECT_EQ(OP_CALL, tok.kind);
  EXPECT_EQ(2, tok.min_args);
  EXPECT_EQ(2, tok.max_args);
  EXPECT_EQ(3, tok.var_index);
  // The lexer also leaves the procedure it found here, for whoever compiles the call.
  EXPECT_EQ(&proc, script_call_procedure);
  lex("Many(1)", SCRIPT);
  EXPECT_EQ(OP_CALL_EXTERNAL, tok.kind);
  EXPECT_EQ(1, tok.min_args);
  EXPECT_EQ(SCRIPT_CALL_ARGS_MAX, tok.max_args);

  // A variable called, a procedure read: error 63.
  lex("x(1)", SCRIPT);
  EXPECT_EQ(63, compile_error);
  lex("Work", SCRIPT);
  EXPECT_EQ(63, compile_error);

  // The percent operator's flags are no formula flags; in scripts it marks
  // script state.
  lex("%", NO_OPERAND);
  EXPECT_EQ(0, compile_formula_flags);
  lex("%", NO_OPERAND | SCRIPT);
  EXPECT_EQ(FORMULA_FLAG_SCRIPT, compile_formula_flags);
}

// The refusal depends on the layout switch: the keyword is read without error when layout is not
// kept, and gives error 87 when it is.
TEST_F(LexerTest, StatementKeywordsAreRefusedInCellFormulas) {
  lex("goto");
  EXPECT_EQ(300, tok.kind);
  EXPECT_EQ(0, compile_error);
  lex("goto", LAYOUT);
  EXPECT_EQ(87, compile_error);
}

TEST_F(LexerTest, FormulaFlagsOfOperands) {
  lex("A1");
  EXPECT_EQ(0x04, compile_formula_flags);
  EXPECT_EQ(0x04, tok.flags);
  lex("Other:A1");
  EXPECT_EQ(0x40, compile_formula_flags);
  lex("+", NO_OPERAND);
  // For plus, the vocabulary column that holds flags in other rows holds its level, 6. It must not
  // be taken for flags, or its 0x04 bit would show up here.
  EXPECT_EQ(0, compile_formula_flags);
}

TEST_F(LexerTest, NoCurrentDocument) {
  current_document = nullptr;
  current_sheet = -1;
  lex("B2");
  EXPECT_EQ(0, tok.kind);
  // The current row is still 4 without a document, so row 1 becomes the offset -3.
  EXPECT_EQ(1 - 4, tok.ref.range.first_row);
  lex("Total");
  EXPECT_EQ(TOKEN_END, tok.kind);
  // Open documents are still found; a sheet is then named.
  lex("S2B2");
  EXPECT_EQ(OP_SHEET_CELL, tok.kind);
  // Without a current sheet there is no tab to count from, so the position is kept as absolute
  // (0x50) although no dollar sign was typed.
  EXPECT_EQ(0x50, tok.ref_flags & 0xF0);
  lex("'Some Sheet'!B2");
  EXPECT_EQ(0xA0, tok.ref_flags & 0xF0);
}

// The whole text has to match, without regard to case; a shorter or longer word does not.
TEST_F(LexerTest, TokenTextEquals) {
  lex("Hello");
  EXPECT_TRUE(token_text_equals("HELLO"));
  EXPECT_TRUE(token_text_equals("hello"));
  EXPECT_FALSE(token_text_equals("hell"));
  EXPECT_FALSE(token_text_equals("helloo"));
}

TEST_F(LexerTest, ASequenceOfTokens) {
  // =if(Data!A1 >= 2mm, "big", -Total) read as the compiler reads it.
  const char *text = "if(Data!A1 >= 2mm, \"big\", -Total)";
  struct Step {
    unsigned context;
    int kind;
    size_t start;
  } steps[] = {
      {0, 142, 0},
      {0, OP_OPEN_PAREN, 2},
      {0, OP_SHEET_CELL, 3},
      {NO_OPERAND, 59, 10},
      {0, OP_NUMBER, 13},
      {NO_OPERAND, 71, 15},
      {NO_OPERAND, 36, 17},
      {0, OP_TEXT, 18},
      {NO_OPERAND, 36, 24},
      {0, OP_NEGATE, 25},
      {0, OP_NAME, 27},
      {NO_OPERAND, OP_CLOSE_PAREN, 32},
      {NO_OPERAND, TOKEN_END, 33},
  };
  compile_source = compile_cursor = text;
  for (const Step &s : steps) {
    // Only the operand switch changes between tokens; the cursor runs on from one to the next, as
    // in a real compile.
    compile_operand_expected = (s.context & NO_OPERAND) ? 0 : 1;
    formula_next_token();
    EXPECT_EQ(s.kind, tok.kind) << s.start;
    // Starts include the blank before a token: ">=" is at 11, but its start is 10.
    EXPECT_EQ(s.start, static_cast<size_t>(tok.start - text)) << s.start;
  }
}

}  // namespace

namespace {

// The vocabulary built from data/ reads as the lexer expects.
TEST(LexerWithCommandsFile, BuiltVocabularyGivesTheFixedOpcodes) {
  // This test has no fixture, so it loads the vocabulary and resets the international settings
  // itself.
  ASSERT_EQ(1, load_built_commands());
  intl_reset();
  struct Case {
    const char *text;
    int16_t operand_expected;
    int kind;
  } cases[] = {
      {"-", 1, OP_NEGATE},     {"-", 0, OP_SUBTRACT}, {"<>", 0, OP_NOT_EQUAL},
      {"not(", 1, OP_NOT},     {"and", 0, OP_AND},    {",", 0, OP_LIST_SEPARATOR},
      {"(", 1, OP_OPEN_PAREN}, {"sum(", 1, 167},      {"IF (", 1, OP_IF},
      {"pi()", 1, OP_PI},      {"in", 0, 63},         {"mm", 0, 71},
  };
  for (const Case &c : cases) {
    compile_source = compile_cursor = c.text;
    // The other switches are not touched here and keep the values they had before the test.
    compile_operand_expected = c.operand_expected;
    formula_next_token();
    EXPECT_EQ(c.kind, formula_token.kind) << c.text;
  }
  // The switch is put back and the commands unloaded so that later tests do not start from this
  // test's state.
  compile_operand_expected = 1;
  cmdfile_unload();
}

}  // namespace

// The BIFF formula decoder: token lists of each BIFF version against the
// formula text they give and its flags; the texts compile in a document
// like the importer's; the tables against the commands file; and random
// token lists, which must never overrun the text buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "formats/excel/biff_decode.h"
#include "formats/excel/biff_decode_impl.h"
#include "formats/excel/biff_import.h"
#include "formats/tests/biff_token_bytes.h"
#include "formats/tests/excel_test_reader.h"
#include "formats/tests/test_bytes.h"
#include "formula/bytecode.h"
#include "formula/compile.h"
#include "formula/compile_state.h"
#include "formula/lexer.h"
#include "formula/tests/formula_document_fixture.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "testsupport/fuzz_rounds.h"

namespace {

using namespace biff_tokens;

// The values of a constant array carry a type byte of their own, so this drops the first byte that
// number() writes and keeps just the bytes of the double.
Bytes raw_double(double v) {
  Bytes token = number(v);
  return Bytes(token.begin() + 1, token.end());
}

// How the tokens are to be read. decode() turns NAME and SHARED into two separate flags of the
// decoder, and CELL leaves both at 0. In the tables below, the relative references of the other
// two modes are offsets from a base cell, not positions.
enum Mode { CELL, NAME, SHARED };

// One row of a decoding table: the input is kind, tokens and mode, the rest is what must come out.
// kind goes straight into file_kind; the rows use 1 for BIFF2, 4 for BIFF4, 5 for BIFF5 and 6 for
// the 16-bit BIFF8 layouts. compiles is looked at only where unsupported is 0, so in the other
// rows its value has no effect.
struct Case {
  const char *what;
  int kind;
  Bytes tokens;
  Mode mode;
  std::string text;
  int unsupported;
  int single_ref;
  bool compiles;
};

// Flags the decoder gave, besides the text.
struct Decoded {
  // The decoder's result as returned; below zero it means that text was left empty.
  int16_t length;
  int16_t unsupported, single_ref, has_exp, has_table;
  std::string text;
};

// Gives the shared test reader a small workbook context: four defined names, three external sheet
// entries, and the books and name lists they lead to. The reader's state holds bare pointers into
// this fixture's arrays, so a test may change an element in place and the decoder sees it, and the
// state must be reset before the fixture goes away.
class ExcelDecode : public CompilingDocumentTest {
 protected:
  void SetUp() override {
    CompilingDocumentTest::SetUp();
    // The reset comes before add_name(), which writes the name table and its count into this
    // state.
    test_reader()->state = BiffImportState{};
    test_reader()->state.sheet_counter = 1;
    // These two are globals outside the reader's state, so clearing the state does not clear them;
    // a bracket left open by one test would otherwise reach the next.
    biff_extern_index = 0;
    biff_bracket_open = false;
    // Name tokens count from 1, so Total is 1 and the name in the last of these calls is 4; a name
    // added by a test becomes 5. The order matters because the token bytes in the tables hold
    // these numbers. The flag decides whether a name may be used: with 0, Rate decodes as
    // unsupported.
    add_name("Total", 1);
    add_name("Rate", 0);
    add_name("A1", 1);
    add_name("it's", 1);
    externs_[0] = {1, 1, 1};            // Sheet2 of this workbook
    externs_[1] = {1, 0xFFFE, 0xFFFE};  // the add-in book
    // The fields are the book, then its first and last sheet, counted from 0. Entry {2, 0, 1}
    // therefore means books_[2] from North to South, and cell A1 through it reads
    // 'Other.xls:North!A1..South!A1'.
    externs_[2] = {2, 0, 1};            // another workbook
    books_[0] = {0, nullptr, nullptr};
    books_[1] = {0, nullptr, nullptr};
    other_sheets_[0] = pstr("North");
    other_sheets_[1] = pstr("South");
    books_[2] = {2, pstr("Other.xls"), other_sheets_};
    // Tokens name these from 1 within the list of their book: entry 1 with name 1 is MYFN, and
    // with name 2 CONCAT, which the decoder rewrites as a concatenation.
    addin_names_[0] = pstr("MYFN");
    addin_names_[1] = pstr("CONCAT");  // as ssconvert names it
    name_lists_[1] = {2, addin_names_};
    test_reader()->state.extern_sheets = externs_;
    test_reader()->state.extern_sheet_count = 3;
    test_reader()->state.extern_books = books_;
    test_reader()->state.extern_book_count = 3;
    test_reader()->state.extern_names = name_lists_;
    test_reader()->state.extern_name_list_count = 3;
  }

  void TearDown() override {
    // The decoder leaves its text buffer in the state, so it must be freed before the state is
    // overwritten below; after that nothing would point to it.
    mem_free_and_null(&test_reader()->state.text);
    for (BiffNameEntry &e : names_) mem_free_and_null(&e.name);
    names_.clear();
    // Each string is freed once here, however many tables refer to it.
    for (LenString *&p : owned_) mem_free_and_null(&p);
    test_reader()->state = BiffImportState{};
    biff_extern_index = 0;
    biff_bracket_open = false;
    CompilingDocumentTest::TearDown();
  }

  // Makes a counted string that lasts until TearDown(). owned_ keeps the pointer and frees it, so
  // callers must not; growth of the vector moves the pointers it holds, not the strings, and
  // earlier results stay valid.
  LenString *pstr(const char *text) {
    owned_.push_back(pstr_dup(c_to_pstr(text, nullptr)));
    return owned_.back();
  }

  // Appends a defined name and publishes the table to the reader. The name string is a copy that
  // TearDown() frees; tokens stay unset unless the test fills them in.
  void add_name(const char *name, uint16_t flag) {
    BiffNameEntry e{};
    e.reference_flag = flag;
    e.name = pstr_dup(c_to_pstr(name, nullptr));
    names_.push_back(e);
    // push_back may move the vector's storage, so the pointer is stored again after each addition.
    test_reader()->state.names = names_.data();
    test_reader()->state.name_count = static_cast<uint16_t>(names_.size());
  }

  // Runs the decoder on a token list that is the whole record, with no data after it. A test whose
  // tokens need trailing values, such as a constant array, must call the decoder itself and set
  // formula_data_end.
  static Decoded decode(int kind, const Bytes &tokens, Mode mode = CELL) {
    test_reader()->state.file_kind = kind;
    Decoded d{};
    d.length = decode_biff_formula(
        test_reader(), tokens.data(), static_cast<uint16_t>(tokens.size()), mode == NAME,
        mode == SHARED, &d.unsupported, &d.single_ref, &d.has_exp, &d.has_table);
    // Copied because the buffer belongs to the reader and is used again by the next decode.
    if (d.length >= 0) d.text = test_reader()->state.text;
    return d;
  }

  // Tells whether the formula compiler accepts the text. compile_error is cleared first so an
  // earlier failure cannot count against this text, and again afterwards so that a rejected text,
  // which many rows expect, leaves nothing behind.
  static bool compiles(const std::string &text) {
    compile_error = 0;
    int length = compile_formula_text(text.c_str());
    compile_error = 0;
    return length > 0;
  }

  std::vector<BiffNameEntry> names_;
  std::vector<LenString *> owned_;
  BiffExternSheet externs_[3]{};
  BiffExternBook books_[3]{};
  LenString *other_sheets_[2]{};
  LenString *addin_names_[2]{};
  BiffExternNames name_lists_[3]{};
};

// Tokens come operands first, so 1, 2, 3, 0x05, 0x03 multiplies 2 by 3 and then adds 1, giving
// 1+2*3. Parentheses come either from an explicit 0x15 or from the decoder where precedence needs
// them: 1, 2, 0x03, 3, 0x05 must give (1+2)*3.
TEST_F(ExcelDecode, CasesGiveTheirTextAndFlags) {
  // The choose attribute holds the number of choices and then one more offset than that: two
  // choices need three 16-bit offsets, the six zero bytes.
  const Bytes attr_choose = cat({{0x19, 0x04}, u16(2), Bytes(6, 0)});
  const Bytes attr_goto = cat({{0x19, 0x08}, u16(0)});
  const Bytes long_text = text8(std::string(250, 'x'));
  Bytes too_long = long_text;
  // Five texts of 250 characters, each with two quotes, and four joining signs make 5 * 252 + 4 =
  // 1264 characters. Four texts would make 1011 and still fit in 1023.
  for (int i = 0; i < 4; i++) too_long = cat({too_long, long_text, {0x08}});
  add_name("_xlfn.CONCAT", 0);  // a newer function, as LibreOffice names it

  // Some rows show values being shifted. Offsets in shared and name formulas count from C5: row
  // 0xFFFF is -1 and column 1 gives D4, while row 0xFFF0 is -16 and wraps to 32757. Row 40001
  // wraps likewise to 40001 - 32768 = 7233 and is marked unsupported. Decimals of fixed are added
  // to 528 and stop at 15, so 3 gives 531 and 20 gives 543; a negative count rounds first. Starts
  // in mid and find count from 0, so a constant start 3 becomes 2.
  const Case cases[] = {
      {"a relative cell", 6, cell8(0, 0), CELL, "A1", 0, 1, true},
      {"an absolute cell", 6, cell8(2, 1, false), CELL, "$B$3", 0, 1, true},
      {"two tokens clear single_ref", 6, cat({cell8(0, 0), {0x15}}), CELL, "(A1)", 0, 0, true},
      {"precedence as Excel's", 6, cat({integer(1), integer(2), integer(3), {0x05, 0x03}}), CELL,
       "1+2*3", 0, 0, true},
      {"Excel's parentheses", 6, cat({integer(1), integer(2), {0x03, 0x15}, integer(3), {0x05}}),
       CELL, "(1+2)*3", 0, 0, true},
      {"parentheses Excel left out", 6, cat({integer(1), integer(2), {0x03}, integer(3), {0x05}}),
       CELL, "(1+2)*3", 0, 0, true},
      {"right operand of a subtraction", 6, cat({integer(1), integer(2), integer(3), {0x04, 0x04}}),
       CELL, "1-(2-3)", 0, 0, true},
      {"powers group from the left", 6, cat({integer(2), integer(3), {0x07}, integer(2), {0x07}}),
       CELL, "2^3^2", 0, 0, true},
      {"a negated base", 6, cat({integer(2), {0x13}, integer(2), {0x07}}), CELL, "(-2)^2", 0, 0,
       true},
      {"a negated product", 6, cat({integer(2), integer(3), {0x05, 0x13}}), CELL, "-(2*3)", 0, 0,
       true},
      {"percent of a sum", 6, cat({integer(1), integer(2), {0x03, 0x14}}), CELL, "(1+2)%", 0, 0,
       true},
      {"comparison of a concatenation", 6,
       cat({text8("a"), text8("b"), {0x08}, text8("ab"), {0x0B}}), CELL, "\"a\"&\"b\"=\"ab\"", 0, 0,
       true},
      {"error constant", 6, {0x1C, 0x07}, CELL, "err()", 0, 0, true},
      {"error constant #N/A", 6, {0x1C, 0x2A}, CELL, "na()", 0, 0, true},
      {"CONCATENATE", 6, cat({text8("a"), cell8(0, 0), integer(1), funcvar(3, 336)}), CELL,
       "\"a\"&A1&1", 0, 0, true},
      {"CONCATENATE of one", 6, cat({cell8(0, 0), funcvar(1, 336)}), CELL, "A1&\"\"", 0, 0, true},
      {"CONCATENATE of a comparison", 6,
       cat({integer(1), integer(2), {0x0B}, text8("x"), integer(3), {0x08}, funcvar(2, 336)}), CELL,
       "(1=2)&(\"x\"&3)", 0, 0, true},
      {"CONCAT by an external name", 6,
       cat({{0x39},
            u16(1),
            u16(2),
            u16(0),
            text8("a"),
            cell8(0, 0),
            funcvar(3, BIFF_FUNCTION_ADDIN)}),
       CELL, "\"a\"&A1", 0, 0, true},
      {"CONCAT by a workbook name", 6,
       cat({{0x23, 0x05, 0x00, 0x00, 0x00}, cell8(0, 0), funcvar(2, BIFF_FUNCTION_ADDIN)}), CELL,
       "A1&\"\"", 0, 0, true},
      {"CONCAT of an area stays a call", 6,
       cat({{0x23, 0x05, 0x00, 0x00, 0x00}, area8(0, 1, 0, 1), funcvar(2, BIFF_FUNCTION_ADDIN)}),
       CELL, "_xlfn.CONCAT(A1..B2)", 0, 0, false},
      {"boolean", 6, {0x1D, 0x01}, CELL, "1", 0, 0, true},
      {"number", 6, number(2.5), CELL, "2.5", 0, 0, true},
      {"quote doubled", 6, text8("a\"b"), CELL, "\"a\"\"b\"", 0, 0, true},
      {"16-bit text", 6, {0x17, 0x02, 0x01, 'A', 0, 'B', 0}, CELL, "\"AB\"", 0, 0, true},
      {"BIFF5 text", 5, {0x17, 0x02, 'h', 'i'}, CELL, "\"hi\"", 0, 0, true},
      {"choose index from 0", 6,
       cat({integer(2), attr_choose, integer(10), attr_goto, integer(20), attr_goto,
            funcvar(3, 100)}),
       CELL, "choose(1,10,20)", 0, 0, true},
      {"mid start from 0", 6, cat({text8("s"), integer(3), integer(2), func(31)}), CELL,
       "mid(\"s\",2,2)", 0, 0, true},
      {"mid start of a cell", 6, cat({text8("s"), cell8(0, 0), integer(2), func(31)}), CELL,
       "mid(\"s\",A1 - 1,2)", 0, 0, true},
      {"mid start of a concatenation", 6,
       cat({text8("s"), cell8(0, 0), cell8(0, 1), {0x08}, integer(2), func(31)}), CELL,
       "mid(\"s\",(A1&B1) - 1,2)", 0, 0, true},
      {"find of two", 6, cat({text8("a"), text8("abc"), funcvar(2, 124)}), CELL,
       "(find(\"a\",\"abc\",0) + 1)", 0, 0, true},
      {"find of three", 6, cat({text8("a"), text8("abc"), integer(2), funcvar(3, 124)}), CELL,
       "(find(\"a\",\"abc\",1) + 1)", 0, 0, true},
      {"if of two", 6, cat({integer(1), integer(2), funcvar(2, 1)}), CELL, "if(1,2,\" \")", 0, 0,
       true},
      {"log of one", 6, cat({integer(8), funcvar(1, 109)}), CELL, "log(8,10)", 0, 0, true},
      {"left of one", 6, cat({text8("s"), funcvar(1, 115)}), CELL, "left(\"s\",1)", 0, 0, true},
      {"dollar", 6, cat({integer(5), funcvar(1, 13)}), CELL, "formatvalue(5,802)", 0, 0, true},
      {"fixed 3", 6, cat({integer(5), integer(3), funcvar(2, 14)}), CELL, "formatvalue(5,531)", 0,
       0, true},
      {"fixed 20", 6, cat({integer(5), integer(20), funcvar(2, 14)}), CELL, "formatvalue(5,543)", 0,
       0, true},
      {"fixed -1", 6, cat({integer(5), integer(1), {0x13}, funcvar(2, 14)}), CELL,
       "formatvalue(round(5,-1),528)", 0, 0, true},
      {"fixed of a cell", 6, cat({integer(5), cell8(0, 0), funcvar(2, 14)}), CELL,
       "formatvalue(5,528 + A1)", 0, 0, true},
      {"and of three", 6, cat({integer(1), integer(0), integer(1), funcvar(3, 36)}), CELL,
       "(1) and ((0) and (1))", 0, 0, true},
      {"and after an area", 6, cat({area8(0, 1, 0, 1), funcvar(1, 36)}), CELL, "and(A1..B2)", 1, 0,
       false},
      {"or plus one", 6, cat({integer(1), integer(0), funcvar(2, 37), integer(1), {0x03}}), CELL,
       "((1) or (0))+1", 0, 0, true},
      {"vlookup of four", 6,
       cat({integer(1), area8(0, 1, 0, 1), integer(2), {0x1D, 0x00}, funcvar(4, 102)}), CELL,
       "vlookup(1,A1..B2,1)", 0, 0, true},
      {"sum attribute", 6, cat({area8(0, 1, 0, 1), {0x19, 0x10, 0, 0}}), CELL, "sum(A1..B2)", 0, 0,
       true},
      {"fixed function, missing last", 6, cat({integer(5), {0x16}, func(27)}), CELL, "round(5)", 1,
       0, false},
      {"variable function, missing last", 6, cat({integer(1), {0x16}, funcvar(2, 4)}), CELL,
       "sum(1)", 0, 0, true},
      {"isnontext", 6, cat({cell8(0, 0), func(190), integer(1), {0x03}}), CELL,
       "(not istext(A1))+1", 0, 0, true},
      {"text past 1023", 6, too_long, CELL, "", 1, 0, false},
      {"a row past 16384", 6, cell8(20000, 0), CELL, "A20001", 0, 1, true},
      {"a row past the sheet", 6, cell8(40000, 0), CELL, "A7233", 1, 1, true},
      {"shared offsets", 6, cell8(0xFFFF, 1, true, 0x2C), SHARED, "D4", 0, 1, true},
      {"shared offsets below row 0", 6, cell8(0xFFF0, 0, true, 0x2C), SHARED, "C32757", 1, 1, true},
      {"name offsets", 5, {0x24, 0xFE, 0xFF, 0xFF}, NAME, "B3", 0, 1, true},
      {"BIFF5 cell", 5, {0x24, 0x00, 0xC0, 0x00}, CELL, "A1", 0, 1, true},
      {"BIFF4 first sheet", 4, {0x24, 0x01, 0xC0, 0x01}, CELL, "B2", 0, 1, true},
      {"range operator", 6, cat({cell8(0, 0), cell8(1, 1), {0x11}}), CELL, "A1..B2", 0, 0, true},
      {"union", 6, cat({cell8(0, 0), cell8(1, 1), {0x10}}), CELL, "A1,B2", 1, 0, false},
      {"defined name quoted", 6, {0x23, 0x01, 0x00, 0x00, 0x00}, CELL, "'Total'", 0, 0, true},
      {"name not decoded", 6, {0x23, 0x02, 0x00, 0x00, 0x00}, CELL, "'Rate'", 1, 0, true},
      {"name read as a cell", 6, {0x23, 0x03, 0x00, 0x00, 0x00}, CELL, "'A1'", 1, 0, true},
      {"name with a quote", 6, {0x23, 0x04, 0x00, 0x00, 0x00}, CELL, "'it''s'", 1, 0, false},
      {"name past the table", 6, {0x23, 0x09, 0x00, 0x00, 0x00}, CELL, "#REF", 1, 0, false},
      {"3-D cell", 6, cat({{0x3A}, u16(0), u16(0), u16(0xC000)}), CELL, "Sheet2!A1", 0, 1, true},
      {"3-D past the table", 6, cat({{0x3A}, u16(7), u16(0), u16(0xC000)}), CELL, "A1", 1, 1, true},
      {"3-D cell of another workbook", 6, cat({{0x3A}, u16(2), u16(0), u16(0xC000)}), CELL,
       "'Other.xls:North!A1..South!A1'", 0, 1, true},
      {"add-in call", 6,
       cat({{0x39}, u16(1), u16(1), u16(0), integer(1), funcvar(2, BIFF_FUNCTION_ADDIN)}), CELL,
       "MYFN(1)", 0, 0, false},
      {"deleted reference", 6, {0x2A, 0, 0, 0, 0}, CELL, "#REF", 1, 0, false},
      {"anchor", 6, {0x01, 0, 0, 0, 0}, CELL, "", 1, 0, false},
      {"unknown tokens skipped", 6, cat({{0xFF, 0x00}, integer(3)}), CELL, "3", 0, 0, true},
      {"operands left over", 6, cat({integer(1), integer(2)}), CELL, "12", 1, 0, true},
      {"operator without operands", 6, {0x03}, CELL, "", 1, 0, false},
      {"list ends inside a token", 6, {0x1E, 0x01}, CELL, "", 1, 0, false},
      {"function index past the table", 6, cat({integer(1), funcvar(1, 400)}), CELL,
       "selforecolor(1)", 1, 0, false},
      {"a function that is no function here", 6, cat({cell8(0, 0), func(105)}), CELL, ")(A1)", 1, 0,
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Decoded d = decode(c.kind, c.tokens, c.mode);
    // Picked out by its description, so the two strings must stay equal. The row's text column is
    // not compared; what is checked is that the result is cut to 255 characters and that the
    // returned length agrees with the buffer.
    if (std::string(c.what) == "text past 1023") {
      EXPECT_EQ(d.length, 255);
      EXPECT_EQ(std::strlen(test_reader()->state.text), 255u);
    } else {
      EXPECT_EQ(d.text, c.text);
      EXPECT_EQ(d.length, static_cast<int>(c.text.size()));
    }
    EXPECT_EQ(d.unsupported, c.unsupported);
    EXPECT_EQ(d.single_ref, c.single_ref);
    // A text marked unsupported need not compile, so it is not tried. The reverse does not hold:
    // MYFN(1) decodes without a mark and still must not compile.
    if (c.unsupported == 0) {
      EXPECT_EQ(compiles(d.text), c.compiles) << d.text;
    }
  }
}

// BIFF2-4: sheet brackets, external names that hold definitions, names
// that stand for references, command functions and one-byte attributes.
TEST_F(ExcelDecode, OldFileCases) {
  // The second entry is filled in below, since the string for the current document needs a byte
  // beyond its counted length and pstr() takes only plain text.
  LenString *books[2] = {pstr("Book2"), nullptr};
  // The current document, its sheet (1) stored after the name.
  LenString current[3] = {1, 0x00, 1};
  books[1] = current;
  BiffExternSheet5 sheets[2] = {{books[0], nullptr}, {books[1], nullptr}};
  // These tables replace the ones SetUp() installed and live on this function's stack; TearDown()
  // resets the state without reading them.
  test_reader()->state.extern_sheets5 = sheets;
  test_reader()->state.extern_capacity = 2;
  test_reader()->state.extern_sheet_count = 2;
  // An external name can hold tokens instead of text: 0xFF, a 16-bit length of 4, then four token
  // bytes. They refer to row 0, column 3 absolutely, and through sheet 1 the column becomes 256 +
  // 3 = 259 counted from 0, which is IZ.
  LenString definition[] = {0xFF, 4, 0, 0x2C, 0x00, 0x00, 0x03};
  LenString *defined[] = {definition};
  LenString *plain[] = {pstr("Rate")};
  BiffExternNames lists[2] = {{1, plain}, {1, defined}};
  test_reader()->state.extern_names = lists;
  test_reader()->state.extern_name_list_count = 2;
  // Relative row -1 and column -1 from C5, hence the B4 in the table. The name entry only borrows
  // this array, and TearDown() frees just the name string.
  uint8_t reference[] = {0x2C, 0xFF, 0xFF, 0xFF};
  add_name("\x01ref", 1);
  names_.back().tokens = reference;
  names_.back().token_length = sizeof reference;
  test_reader()->state.names = names_.data();

  // The byte 1 or 2 inside the opening token picks the entry of sheets, counted from 1. The same
  // name1 token therefore reads as Rate inside the first bracket and as the definition inside the
  // second.
  const Bytes open_book2 = {0x1A, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  const Bytes open_current = {0x1A, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0};
  const Bytes close = {0x1B, 0, 0, 0, 0};
  const Bytes name1 = {0x23, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // In the BIFF2 rows the choose attribute has one-byte fields: count 1 and then two one-byte
  // offsets, again one more than the choices. The function tokens are shorter as well, with a
  // single byte for the function number.
  const Case cases[] = {
      {"a cell in a sheet bracket", 2, cat({open_book2, {0x24, 0x00, 0xC0, 0x00}, close}), CELL,
       "'Book2:A1'", 0, 0, true},
      {"a name of another sheet", 2, cat({open_book2, name1, close}), CELL, "'Book2:Rate'", 0, 0,
       true},
      {"an external definition", 2, cat({open_current, name1, close}), CELL, "$IZ$1", 0, 0, true},
      {"a name for a reference", 2, {0x23, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0}, CELL, "B4", 0, 0, true},
      {"a command function", 2, {0x1E, 5, 0, 0x38, 0x01, 0x04}, CELL, "sum(5)", 1, 0, false},
      {"BIFF2 choose",
       1,
       {0x1E, 2, 0, 0x19, 0x04, 0x01, 0, 0, 0x1E, 7, 0, 0x22, 0x02, 100},
       CELL,
       "choose(1,7)",
       0,
       0,
       true},
      {"BIFF2 sum",
       1,
       {0x25, 0, 0xC0, 1, 0xC0, 0, 1, 0x19, 0x10, 0},
       CELL,
       "sum(A1..B2)",
       0,
       0,
       true},
      {"BIFF2 function", 1, {0x1E, 4, 0, 0x21, 20}, CELL, "sqrt(4)", 0, 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Decoded d = decode(c.kind, c.tokens, c.mode);
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(d.unsupported, c.unsupported);
    if (c.unsupported == 0) {
      EXPECT_EQ(compiles(d.text), c.compiles) << d.text;
    }
  }
  // The bracket state outlives a decode, so a closing token that failed to clear it would put
  // later references into the wrong sheet.
  EXPECT_FALSE(biff_bracket_open);
}

// BIFF4 workbooks put their sheets side by side in column blocks.
TEST_F(ExcelDecode, BiffFourSheetsAreColumnBlocks) {
  // The same tokens give B2 for the first sheet. The third starts at column 512, so column 1
  // becomes 513 counted from 0, and ST is 19 * 26 + 20 = 514 counted from 1.
  test_reader()->state.sheet_counter = 3;
  Decoded d = decode(4, {0x24, 0x01, 0xC0, 0x01});
  EXPECT_EQ(d.text, "ST2");  // column 2 * 256 + 1
}

// The two marker tokens stand for formulas kept elsewhere and are reported by flags of their own.
// Only 0x02 leaves unsupported at 0; 0x01 sets it, as the anchor row of the first table expects.
TEST_F(ExcelDecode, MarkersAndTables) {
  Decoded d = decode(6, {0x01, 0, 0, 0, 0});
  EXPECT_EQ(d.has_exp, 1);
  d = decode(6, {0x02, 0, 0, 0, 0});
  EXPECT_EQ(d.has_table, 1);
  EXPECT_EQ(d.unsupported, 0);
}

// The array token holds just seven filler bytes; its values follow the token list in the same
// record. They start with the last column and last row, here 1 and 1 for a 2 by 2 array, and then
// run row by row: the numbers 1 and 2, the text a, and a boolean padded to eight bytes.
TEST_F(ExcelDecode, ConstantArrayAfterTheList) {
  Bytes tokens = cat({{0x20}, Bytes(7, 0)});
  Bytes data = cat({{0x01},
                    u16(1),
                    {0x01},
                    raw_double(1),
                    {0x01},
                    raw_double(2),
                    {0x02},
                    u16(1),
                    {0x00, 'a'},
                    {0x04, 0x01},
                    Bytes(7, 0)});
  Bytes record = cat({tokens, data});
  // The decoder gets the length of the token list alone, so this end pointer is what tells it how
  // far the values behind the list reach.
  test_reader()->state.formula_data_end = record.data() + record.size();
  test_reader()->state.file_kind = BIFF_KIND_8;
  int16_t unsupported, single, exp, table;
  int16_t n =
      decode_biff_formula(test_reader(), record.data(), static_cast<uint16_t>(tokens.size()), 0, 0,
                          &unsupported, &single, &exp, &table);
  // Commas part the columns and semicolons the rows, and the boolean appears as message 1293. The
  // text is complete, yet the formula is still marked unsupported.
  EXPECT_EQ(std::string(test_reader()->state.text), "{1,2;a," + std::string(msg_cstr(1293)) + "}");
  EXPECT_EQ(n, static_cast<int16_t>(std::strlen(test_reader()->state.text)));
  EXPECT_EQ(unsupported, 1);
}

// When the record goes on in a continuation, the values are not read from this one; message 1296
// takes the place of the array and the formula is marked.
TEST_F(ExcelDecode, ArrayAcrossContinueGivesItsMark) {
  test_reader()->state.next_is_continue = 1;
  Decoded d = decode(6, cat({{0x20}, Bytes(7, 0)}));
  EXPECT_EQ(d.text, msg_cstr(1296));
  EXPECT_EQ(d.unsupported, 1);
}

// Every native opcode the tables name exists in the commands file, and
// each function of ours decodes into a call that compiles.
TEST_F(ExcelDecode, TablesNameOpcodesOfTheCommandsFile) {
  OpcodeDescriptor d;
  int rows = 0;
  for (const BiffOperatorRow *r = biff_operator_table; r->token != BIFF_TABLE_END; r++) {
    rows++;
    // Neither 0 nor BIFF_NO_OPCODE names an opcode, so such rows have nothing to look up.
    if (r->native_opcode != 0 && r->native_opcode != BIFF_NO_OPCODE) {
      EXPECT_TRUE(opcode_descriptor(r->native_opcode, &d)) << r->token;
    }
    if (r->message != 0) {
      EXPECT_STRNE(msg_cstr(r->message), "") << r->token;
    }
  }
  // Fixes the size of the operator table, so adding or removing a row means changing this number
  // too.
  EXPECT_EQ(rows, 25);
  int compiled = 0;
  for (int op : {54,  55,  56,  82,  142, 155, 167, 182, 183, 184,
                 188, 190, 191, 195, 206, 207, 213, 215, 402, 403}) {
    EXPECT_TRUE(opcode_descriptor(op, &d)) << op;
  }
  for (int i = 0; i < BIFF_FUNCTION_COUNT; i++) {
    int code = biff_function_table[i].code;
    SCOPED_TRACE(i);
    // Codes above BIFF_NO_OPCODE are not opcodes but offsets into the messages, where the
    // function's name is found. They have no opcode descriptor and are only checked for a name
    // that is not empty.
    if (code > BIFF_NO_OPCODE) {
      EXPECT_STRNE(msg_cstr(code + BIFF_FUNCTION_MESSAGE_BASE), "");
      continue;
    }
    EXPECT_TRUE(opcode_descriptor(code, &d));
    char name[256];
    if (!biff_function_name(code, name, sizeof name)) continue;
    // A call of the arguments our function takes, each a cell.
    int n = d.min_args > 0 ? d.min_args : 0;
    // Takes the larger of the opcode's minimum and the table's own count; a minimum below zero
    // counts as none.
    if (biff_function_table[i].argument_count > n) n = biff_function_table[i].argument_count;
    // ROW(ref) and COLUMN(ref) become our one-argument forms, which the
    // lister writes but the compiler does not read: only the bare ones.
    if (code == 206 || code == 207) n = 0;
    Bytes tokens;
    for (int k = 0; k < n; k++) tokens = cat({tokens, cell8(0, 0)});
    // The index in the table is Excel's function number, so i goes into the token unchanged.
    tokens = cat({tokens, funcvar(n, i)});
    Decoded decoded = decode(6, tokens);
    EXPECT_EQ(decoded.unsupported, 0) << decoded.text;
    EXPECT_TRUE(compiles(decoded.text)) << decoded.text;
    compiled++;
  }
  // Functions without a name are skipped above, so this floor keeps the loop from passing with
  // hardly any of them compiled.
  EXPECT_GE(compiled, 102);
}

// The names of Excel's own functions read as one function name of our
// syntax, so that a formula holding one reads as a call of it.
TEST_F(ExcelDecode, MessageNamesReadAsOneName) {
  // The lexer works on globals. They are saved here because compile_source is about to point into
  // strings that end with each turn of the loop.
  const int saved_expected = compile_operand_expected;
  const char *saved_source = compile_source, *saved_cursor = compile_cursor;
  for (int i = 0; i < BIFF_FUNCTION_COUNT; i++) {
    int code = biff_function_table[i].code;
    if (code <= BIFF_CODE_FIXED) continue;  // none, ours, or rewritten
    char name[256];
    ASSERT_TRUE(biff_function_name(code, name, sizeof name)) << i;
    std::string call = std::string(name) + "(1)";
    // The lexer is told that an operand may start here, the place where a function name can stand.
    compile_operand_expected = 1;
    compile_source = compile_cursor = call.c_str();
    formula_next_token();
    EXPECT_TRUE(formula_token.call) << name;
    EXPECT_STREQ(formula_token.text, name);
  }
  compile_operand_expected = saved_expected;
  compile_source = saved_source;
  compile_cursor = saved_cursor;
  compile_error = 0;
}

// Functions named by message compile only where ours take the same
// arguments: the prefixed ones stay text.
TEST_F(ExcelDecode, ExcelOnlyFunctionsDoNotCompileAsOurs) {
  for (int index : {0, 56, 57, 59, 62}) {  // COUNT, PV, FV, PMT, IRR
    SCOPED_TRACE(index);
    // Three cells stand in for the arguments. If such a text compiled, our function would take
    // Excel's arguments in its own sense and give a different result without any sign of it.
    Decoded d = decode(6, cat({cell8(0, 0), cell8(0, 1), cell8(0, 2), funcvar(3, index)}));
    EXPECT_FALSE(compiles(d.text)) << d.text;
  }
}

// Random token lists over a context with names and external tables: no
// overrun of the text buffer, a text as long as the result says.
TEST_F(ExcelDecode, RandomTokenListsStayInBounds) {
  const int rounds = fuzz_rounds(400);
  // BIFF2-5 tables beside the BIFF8 ones of the fixture: a plain book, the
  // current document and an encoded book name.
  LenString current[3] = {1, 0x00, 1};
  // The length byte says 255, so the array has room for all of those characters, though only the
  // first few are set.
  LenString encoded[258] = {255, 3, 'a', 'b', 'c'};
  BiffExternSheet5 sheets[3] = {
      {pstr("Book2"), pstr("S1")}, {current, nullptr}, {encoded, nullptr}};
  test_reader()->state.extern_sheets5 = sheets;
  test_reader()->state.extern_capacity = 3;
  LenString definition[] = {0xFF, 7, 0, 0x2D, 0x01, 0x00, 0x02, 0x00, 0x03, 0x04};
  LenString *names[] = {pstr("Rate"), definition};
  // The fixture leaves lists 0 and 2 empty; filled, they let random tokens reach both a plain name
  // and one that holds tokens.
  name_lists_[0] = {2, names};
  name_lists_[2] = {2, names};
  // The fixed seed repeats the same lists from run to run, so a failing round can be reproduced.
  std::mt19937 random(22);
  const uint8_t tokens_seen[] = {0x01, 0x03, 0x05, 0x08, 0x0F, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16,
                                 0x17, 0x19, 0x1A, 0x1B, 0x1C, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23,
                                 0x24, 0x25, 0x26, 0x2C, 0x39, 0x3A, 0x3B, 0x42, 0x44, 0x65, 0x38};
  for (int round = 0; round < rounds; round++) {
    int length = static_cast<int>(random() % 300);
    Bytes list(static_cast<size_t>(length));
    for (uint8_t &b : list) {
      // About a third of the bytes are drawn from known token values. Purely random bytes would
      // seldom form the longer sequences that reach the operand stack and the external tables.
      b = random() % 3 == 0 ? tokens_seen[random() % sizeof tokens_seen]
                            : static_cast<uint8_t>(random());
    }
    // Up to 63 bytes follow the list, so array values are sometimes there, sometimes cut short and
    // sometimes absent.
    Bytes record = cat({list, Bytes(random() % 64, static_cast<uint8_t>(random()))});
    test_reader()->state.formula_data_end = record.data() + record.size();
    // With BIFF2 as kind 1, as in the tables above, this covers each kind up to BIFF_KIND_8.
    test_reader()->state.file_kind = BIFF_KIND_2 + static_cast<int>(random() % BIFF_KIND_8);
    test_reader()->state.sheet_counter = 1 + random() % 3;
    int16_t flags[4];
    int16_t n =
        decode_biff_formula(test_reader(), record.data(), static_cast<uint16_t>(list.size()),
                            random() % 2, random() % 2, &flags[0], &flags[1], &flags[2], &flags[3]);
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 1023);
    // A zero byte copied from the tokens into the text would make strlen stop early, so this also
    // checks that none gets in.
    ASSERT_EQ(static_cast<size_t>(n), std::strlen(test_reader()->state.text));
  }
}

// Deep nesting: a long run of prefix operators and more operands than the
// stack holds.
TEST_F(ExcelDecode, DeepListsAreMarked) {
  // One operand under 2000 negations would need more than 2000 characters, so the decoder must
  // mark the formula and keep the text within its limit.
  Bytes negations = integer(1);
  for (int i = 0; i < 2000; i++) negations.push_back(0x13);
  Decoded d = decode(6, negations);
  EXPECT_EQ(d.unsupported, 1);
  EXPECT_LE(d.length, 1023);
  Bytes operands;
  // All 300 operands are pushed before the first addition. The finished sum would be only 300 +
  // 299 = 599 characters long, so it is the depth of the operand stack and not the length of the
  // text that has to set the mark.
  for (int i = 0; i < 300; i++) operands = cat({operands, integer(1)});
  for (int i = 0; i < 299; i++) operands.push_back(0x03);
  d = decode(6, operands);
  EXPECT_EQ(d.unsupported, 1);
}

}  // namespace

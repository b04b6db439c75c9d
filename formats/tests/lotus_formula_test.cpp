// 1-2-3 formula bytes: decoding into formula text and encoding from it,
// every function code both ways, groupings that must keep their meaning,
// hostile bytes and texts, and random bytes through the decoder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/opcodes.h"
#include "formats/lotus/lotus_formula_table.h"
#include "formats/lotus/lotus_numbers.h"
#include "formats/lotus/lotus_state.h"
#include "formats/tests/test_bytes.h"
#include "formula/bytecode.h"
#include "formula/compile.h"
#include "formula/compile_state.h"
#include "formula/tests/deps_fixture.h"
#include "sheet/names.h"
#include "shell/message_box_motif.h"

namespace {

// The own cell of every formula: C5.
constexpr int OWN_ROW = 4;
// Both indexes count from zero, so row 4 and column 2 give C5. Relative references in the byte
// tables are offsets from this cell; changing either constant changes the expected bytes and
// texts.
constexpr int OWN_COLUMN = 2;

// Runs the decoder and encoder through their global state. decode() points lotus_read_state at a
// local state for one call, while encode() reads its result back from lotus_write_state, which
// SetUp has prepared.
class LotusFormulaTest : public DepsTest {
 protected:
  // The base fixture goes first. The global write state is saved before it is cleared, and
  // set_variant comes last because it fills in fields of the cleared state.
  void SetUp() override {
    DepsTest::SetUp();
    current_row = OWN_ROW;
    current_column = OWN_COLUMN;
    saved_write_ = lotus_write_state;
    lotus_write_state = LotusWriteState{};
    set_variant(1);
  }
  // Undoes SetUp in reverse order, so the saved write state is back before the base fixture is
  // taken down.
  void TearDown() override {
    lotus_read_state = nullptr;
    lotus_write_state = saved_write_;
    DepsTest::TearDown();
  }

  // Limits are zero-based last indexes: with variant 0 the row index 2047 (row 2048) is the last,
  // otherwise 8191 (row 8192). Column 255 is IV. Tests that want the smaller sheet call this again
  // after SetUp.
  static void set_variant(int variant) {
    lotus_write_state.variant = static_cast<int16_t>(variant);
    lotus_write_state.row_limit = variant == 0 ? 2047 : 8191;
    lotus_write_state.last_column = 255;
  }

  // The decoded text, or "FAILED" (with the status checked).
  std::string decode(const Bytes &bytes, bool multi_sheet = false, bool later = true) {
    // The state borrows the buffer of bytes and lives on this stack frame, so the global pointer
    // is cleared right after the call and cannot outlive either.
    LotusReadState state{};
    state.formula = bytes.data();
    state.formula_end = bytes.data() + bytes.size();
    state.multi_sheet = multi_sheet;
    state.later_than_wks = later;
    lotus_read_state = &state;
    char text[LOTUS_FORMULA_TEXT_SIZE];
    int result = lotus_decode_formula(text);
    lotus_read_state = nullptr;
    // A zero result must come with the failed status too. EXPECT is used because gtest's ASSERT
    // macros return without a value and do not compile in a function returning a string.
    if (result == 0) {
      EXPECT_EQ(state.decode_status, LOTUS_DECODE_FAILED);
      return "FAILED";
    }
    EXPECT_LT(std::strlen(text), static_cast<size_t>(LOTUS_FORMULA_TEXT_SIZE));
    return text;
  }

  // The encoded bytes, end code included, or empty with the failure kind.
  Bytes encode(const std::string &text, LotusEncodeFailure *failure = nullptr) {
    // Source and cursor must both start at the first character. They borrow the caller's string,
    // which stays alive through the encoding call.
    compile_source = compile_cursor = text.c_str();
    uint8_t out[LOTUS_FORMULA_BYTES_MAX];
    int result = lotus_encode_formula(out);
    // Read straight after the call and before the early return, so a caller gets the kind on
    // failure as well as on success.
    if (failure != nullptr) *failure = lotus_write_state.failure;
    if (result == 0) return {};
    return Bytes(out, out + lotus_write_state.formula_length);
  }

  LotusWriteState saved_write_{};
};

// A multi-sheet small number holding the integer v.
Bytes small_integer(int v) {
  // The 16-bit word holds v doubled, low byte first; a clear lowest bit marks a plain integer. For
  // v = 200 the word is 400 = 0x0190, giving 0x90 from v << 1 and 0x01 from v >> 7.
  return {0x05, static_cast<uint8_t>(v << 1), static_cast<uint8_t>(v >> 7)};
}

// The same code 0x05 as small_integer, but with the plain 16-bit value, low byte first: 300 gives
// 0x2C, 0x01. Use this one when decoding without multi_sheet, since the flag decides how the word
// is read.
Bytes integer(int v) { return {0x05, static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }

Bytes double_constant(double v) {
  Bytes b{0x00};
  put_double(b, v);
  return b;
}

// Kept apart from the operand helpers so that cases can join several operands and operators before
// ending the formula, or leave the end out on purpose.
const Bytes END{0x03};

// In the failure table text is nullptr; that loop compares with "FAILED" and must not read it.
struct DecodeCase {
  const char *what;
  Bytes bytes;
  const char *text;
};

// Operands come before their operator. A reference is a column word, then a row word, low byte
// first. A word with the top bit set is relative, with a 14-bit signed offset: 0xBFFF is -1, so
// from C5 both words give B4. The range case stores D10 first and B3 second, and the decoder sorts
// them.
TEST_F(LotusFormulaTest, DecodesCodesIntoFormulaText) {
  const DecodeCase cases[] = {
      {"relative offsets 0", {0x01, 0x00, 0x80, 0x00, 0x80, 0x03}, "C5"},
      {"absolute words", {0x01, 0x02, 0x00, 0x04, 0x00, 0x03}, "$C$5"},
      {"relative -1 wraps", {0x01, 0xFF, 0xBF, 0xFF, 0xBF, 0x03}, "B4"},
      {"range corners put in order", {0x02, 3, 0, 9, 0, 1, 0, 2, 0, 0x03}, "$B$3..$D$10"},
      {"sum with a count byte", cat({integer(1), integer(2), {0x50, 2}, END}), "sum(1,2)"},
      {"no arguments", {0x26, 0x03}, "pi()"},
      {"double", cat({double_constant(2.5), END}), "2.5"},
      {"negative double", cat({double_constant(-2.5), integer(2), {0x0D}, END}), "(-2.5)^2"},
      {"unary minus and plus", cat({integer(7), {0x08, 0x17}, END}), "-7"},
      {"parentheses", cat({integer(1), integer(2), {0x09, 0x04}, integer(3), {0x0B}, END}),
       "(1+2)*3"},
      {"string, inner quotes doubled", {0x06, 'a', '"', 'b', 0, 0x03}, "\"a\"\"b\""},
      {"concatenation", {0x06, 'a', 0, 0x06, 'b', 0, 0x18, 0x03}, "\"a\"&\"b\""},
      {"and, or spaced", cat({integer(1), integer(2), {0x14}, END}), "1 and 2"},
      {"not", cat({integer(1), {0x16}, END}), "not(1)"},
      {"comparisons", cat({integer(1), integer(2), {0x10}, END}), "1<=2"},
      {"cellpointer text", cat({integer(1), {0x4F}, END}), "@cellpointer(1)"},
      {"trim listed twice", cat({integer(1), {0x6E}, END}), "trim(1)"},
      // Groupings that our precedence would read otherwise.
      {"sum under a product", cat({integer(1), integer(2), integer(3), {0x09, 0x0B}, END}),
       "1*(2+3)"},
      {"right operand of a minus", cat({integer(1), integer(2), integer(3), {0x0A, 0x0A}, END}),
       "1-(2-3)"},
      {"left grouping kept bare", cat({integer(1), integer(2), {0x0A}, integer(3), {0x0A}, END}),
       "1-2-3"},
      {"or under an and", cat({integer(1), integer(2), {0x15}, integer(3), {0x14}, END}),
       "(1 or 2) and 3"},
      {"comparisons under an and",
       cat({integer(1), integer(2), {0x13}, integer(3), integer(4), {0x12, 0x14}, END}),
       "1>2 and 3<4"},
      {"negation under a power", cat({integer(2), {0x08}, integer(2), {0x0D}, END}), "(-2)^2"},
      {"not under a comparison", cat({integer(1), {0x16}, integer(0), {0x0E}, END}), "(not(1))=0"},
  };
  // The label is printed on a mismatch, since one test covers the whole table and the bytes alone
  // would not tell which case broke.
  for (const DecodeCase &c : cases) EXPECT_EQ(decode(c.bytes), c.text) << c.what;
}

TEST_F(LotusFormulaTest, ReferenceToADefinedRangeDecodesToTheName) {
  enter("A1", "1");
  ASSERT_EQ(name_define(pstr_temp("Total"), pstr_temp("$A$1..$B$2")), 1);
  // The name replaces a range with exactly the same corners. The next line moves the last row word
  // from 1 to 2, so the range ends at B3 and stays written as cells.
  EXPECT_EQ(decode({0x02, 0, 0, 0, 0, 1, 0, 1, 0, 0x03}), "Total");
  EXPECT_EQ(decode({0x02, 0, 0, 0, 0, 1, 0, 2, 0, 0x03}), "$A$1..$B$3");
}

TEST_F(LotusFormulaTest, NamesOfOtherSheetsAreNotTaken) {
  ASSERT_EQ(name_define(pstr_temp("Far"), pstr_temp("S2$A$1..S2$B$2")), 1);
  // The cells match those of Far, but Far lies on S2, so the plain reference must not turn into
  // that name. Encoding refuses the name for the same reason: these codes would lose the sheet.
  EXPECT_EQ(decode({0x02, 0, 0, 0, 0, 1, 0, 1, 0, 0x03}), "$A$1..$B$2");
  LotusEncodeFailure failure = LOTUS_ENCODE_OK;
  EXPECT_TRUE(encode("Far", &failure).empty());
  EXPECT_EQ(failure, LOTUS_ENCODE_NOT_EXPRESSIBLE);
}

TEST_F(LotusFormulaTest, MultiSheetCodes) {
  // 1.5 as a 10-byte real: exponent 0x3FFF, mantissa 0xC000...
  Bytes real{0x00, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F};
  // Small number 3 * 0.05: bits 1-3 select the multiplier 0.05.
  Bytes small{0x05, 0x35, 0x00};
  // Here a reference is a flag byte, a row word, a sheet byte and a column byte. Each sheet takes
  // 256 columns, so sheet 2 column 3 is column 2 * 256 + 3 = 515, written SV. The relative flags
  // drop the dollar signs but the numbers stay positions, not offsets. Operator codes differ as
  // well: 0x0F is plus here and "not equal" in the other format.
  const DecodeCase cases[] = {
      {"10-byte real", cat({real, END}), "1.5"},
      {"small number", cat({small, END}), "0.15"},
      {"plus is 0x0F", cat({small_integer(1), small_integer(2), {0x0F}, END}), "1+2"},
      {"unary minus is 0x0E", cat({small_integer(1), {0x0E}, END}), "-1"},
      {"sheet 2 column 3", {0x01, 0x00, 4, 0, 2, 3, 0x03}, "$SV$5"},
      {"relative flags", {0x01, 0x03, 4, 0, 0, 2, 0x03}, "C5"},
      {"range", {0x02, 0x00, 0, 0, 0, 0, 1, 0, 0, 1, 0x03}, "$A$1..$B$2"},
      {"skipped codes", cat({{0x09, 1, 2, 3, 4, 0x0C}, small_integer(1), {0x0D}, END}), "1"},
      {"reference text", {0x07, 'B', '2', 0, 0x03}, "B2"},
      {"0x83 read as now", {0x83, 0x03}, "now()"},
      {"database count byte",
       cat({small_integer(1), small_integer(2), small_integer(3), {0x5B, 3}, END}), "dsum(1,2,3)"},
      {"multi-sheet text function", cat({small_integer(1), {0x7B}, END}), "@sheets(1)"},
  };
  for (const DecodeCase &c : cases) EXPECT_EQ(decode(c.bytes, true), c.text) << c.what;
}

TEST_F(LotusFormulaTest, ReferenceIntoAnotherFileIsQuotedAndNoticed) {
  // Static because the lambda below captures nothing and can reach it only that way. It is cleared
  // since its value would survive a repeated run in the same process.
  static std::string shown;
  shown.clear();
  // The box functions are global, so the replaced one is put back before the last check; otherwise
  // later tests would call this lambda.
  const BoxOps saved = box_ops;
  box_ops.message_box = [](const char *text, const char *, int) {
    shown += text;
    return 1;
  };
  // The reference comes back as a string constant, not as a reference, which is why the quote
  // inside the file name is doubled.
  EXPECT_EQ(decode({0x07, '<', '<', 'a', '"', 'b', '>', '>', 'A', '1', 0, 0x03}, true),
            "\"<<a\"\"b>>A1\"");
  box_ops = saved;
  // The lambda appends, so this comparison also proves that the notice appeared exactly once.
  EXPECT_EQ(shown, "Check External Sheet Reference at C5!");
}

TEST_F(LotusFormulaTest, UnconvertibleFormulasFail) {
  // A formula must end with exactly one operand, so none and two both fail. The sheet limits are
  // tested at the first bad value: row word 0x2000 is 8192 and column word 0x0100 is 256.
  // Truncated items must stop at formula_end, as nothing else in the buffer ends them.
  const DecodeCase cases[] = {
      {"0x82 not converted", {0x82, 0x03}, nullptr},
      {"0x72 not converted", {0x72, 0x03}, nullptr},
      {"0x7B beyond WK1", cat({integer(1), {0x7B}, END}), nullptr},
      {"unknown code", {0x1E, 0x03}, nullptr},
      {"no end code", integer(1), nullptr},
      {"nothing left", {0x03}, nullptr},
      {"two operands left", cat({integer(1), integer(2), END}), nullptr},
      {"operator without operands", {0x09, 0x03}, nullptr},
      {"operator with one operand", cat({integer(1), {0x09}, END}), nullptr},
      {"function short of operands", cat({integer(1), {0x50, 3}, END}), nullptr},
      {"fixed count short", cat({integer(1), {0x3B}, END}), nullptr},
      {"parentheses around nothing", {0x04, 0x03}, nullptr},
      {"truncated double", {0x00, 1, 2, 3}, nullptr},
      {"truncated reference", {0x02, 1, 2, 3, 4}, nullptr},
      {"string without its NUL", {0x06, 'a', 'b'}, nullptr},
      {"absolute row beyond the sheet", {0x01, 0, 0, 0x00, 0x20, 0x03}, nullptr},
      {"absolute column beyond the sheet", {0x01, 0x00, 0x01, 0, 0, 0x03}, nullptr},
      {"not a number", cat({double_constant(std::nan("")), END}), nullptr},
  };
  for (const DecodeCase &c : cases) EXPECT_EQ(decode(c.bytes), "FAILED") << c.what;
  // A string constant decodes in the tables above; here later_than_wks is false, and that makes it
  // fail.
  EXPECT_EQ(decode({0x06, 'a', 0, 0x03}, false, false), "FAILED") << "string in WKS";
}

TEST_F(LotusFormulaTest, AddInCallsNeedAnIdentifierName) {
  // Builds one operand, then 0x7A, an argument count of 1, a 16-bit length and the name with its
  // NUL. The length counts the NUL: "addin.fn_2" has 10 characters, so 11 is passed.
  auto add_in = [](const std::string &name, int length) {
    Bytes b = cat({integer(1), {0x7A, 1, static_cast<uint8_t>(length), 0}});
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
    b.push_back(0x03);
    return b;
  };
  EXPECT_EQ(decode(add_in("addin.fn_2", 11)), "addin.fn_2(1)");
  // The name goes into the formula text as it stands, so one such as "a)+b(" would change the
  // meaning of the formula around it. Empty names and names starting with a digit are refused too.
  EXPECT_EQ(decode(add_in("a)+b(", 6)), "FAILED");
  EXPECT_EQ(decode(add_in("1x", 3)), "FAILED");
  EXPECT_EQ(decode(add_in("", 1)), "FAILED");
  EXPECT_EQ(decode(add_in("abc", 200)), "FAILED") << "length beyond the formula";
  EXPECT_EQ(decode(add_in("abcdef", 3)), "FAILED") << "no NUL within the length";
}

TEST_F(LotusFormulaTest, MultiSheetReferenceTextMustBeOneReference) {
  // In multi-sheet files 0x08 carries reference text, whereas in the other format it is the unary
  // minus. A range counts as one reference; an operator or a stray parenthesis after it does not.
  EXPECT_EQ(decode({0x08, 'A', '1', '.', '.', 'B', '2', 0, 0x03}, true), "A1..B2");
  EXPECT_EQ(decode({0x08, 'A', '1', '+', 'B', '2', 0, 0x03}, true), "FAILED");
  EXPECT_EQ(decode({0x08, 'A', '1', ')', 0, 0x03}, true), "FAILED");
  EXPECT_EQ(decode({0x08, 'A', '1', 0x03}, true), "FAILED") << "no NUL";
}

TEST_F(LotusFormulaTest, TheStackAndTheTextAreaAreBounded) {
  Bytes deep;
  // No operator joins these operands, so all 100 would have to wait on the stack at once.
  for (int i = 0; i < 100; i++) deep = cat({deep, integer(1)});
  EXPECT_EQ(decode(cat({deep, END})), "FAILED");
  Bytes wide;
  std::string long_text(250, 'x');
  // Nine strings of 250 characters, each joined to the ones before, so few operands wait while the
  // text grows. With quotes and ampersands it would come to 9 * 252 + 8 = 2276 characters.
  for (int i = 0; i < 9; i++) {
    wide.push_back(0x06);
    wide.insert(wide.end(), long_text.begin(), long_text.end());
    wide.push_back(0);
    // The first string has no left operand yet, so the joining starts with the second.
    if (i > 0) wide.push_back(0x18);
  }
  EXPECT_EQ(decode(cat({wide, END})), "FAILED");
}

struct EncodeCase {
  const char *text;
  Bytes bytes;  // end code included
};

// From C5, "$A1..B$2" mixes both kinds of word: column A is absolute 0, row 1 is offset -4
// (0xBFFC), column B is offset -1 (0xBFFF) and row 2 is absolute 1. 40000 does not fit a signed
// 16-bit integer and becomes a double. Powers group to the left, and a leading minus applies after
// the power. Functions with a fixed count, such as if and npv, get no count byte.
TEST_F(LotusFormulaTest, EncodesFormulaTextIntoCodes) {
  const EncodeCase cases[] = {
      {"2.5", cat({double_constant(2.5), END})},
      {"7", cat({integer(7), END})},
      {"-7", cat({integer(7), {0x08}, END})},
      {"+7", cat({integer(7), END})},
      {"40000", cat({double_constant(40000), END})},
      {"C5", {0x01, 0x00, 0x80, 0x00, 0x80, 0x03}},
      {"$C$5", {0x01, 0x02, 0x00, 0x04, 0x00, 0x03}},
      {"A1", {0x01, 0xFE, 0xBF, 0xFC, 0xBF, 0x03}},
      {"$A1..B$2", {0x02, 0x00, 0x00, 0xFC, 0xBF, 0xFF, 0xBF, 0x01, 0x00, 0x03}},
      {"\"a\"\"b\"", {0x06, 'a', '"', 'b', 0, 0x03}},
      {"\"a\"&\"b\"", {0x06, 'a', 0, 0x06, 'b', 0, 0x18, 0x03}},
      {"sum(1,2)", cat({integer(1), integer(2), {0x50, 2}, END})},
      {"pi()", {0x26, 0x03}},
      {"if(1,2,3)", cat({integer(1), integer(2), integer(3), {0x3B}, END})},
      {"npv(1,2)", cat({integer(1), integer(2), {0x56}, END})},
      {"1+2*3", cat({integer(1), integer(2), integer(3), {0x0B, 0x09}, END})},
      {"(1+2)*3", cat({integer(1), integer(2), {0x09, 0x04}, integer(3), {0x0B}, END})},
      {"1-2-3", cat({integer(1), integer(2), {0x0A}, integer(3), {0x0A}, END})},
      {"2^3^2", cat({integer(2), integer(3), {0x0D}, integer(2), {0x0D}, END})},
      {"-2^2", cat({integer(2), integer(2), {0x0D, 0x08}, END})},
      {"2^-1", cat({integer(2), integer(1), {0x08, 0x0D}, END})},
      {"not 1=2", cat({integer(1), integer(2), {0x0E, 0x16}, END})},
      {"1 or 2 and 3", cat({integer(1), integer(2), integer(3), {0x14, 0x15}, END})},
      {"1<>2", cat({integer(1), integer(2), {0x0F}, END})},
      {"1>=2", cat({integer(1), integer(2), {0x11}, END})},
  };
  for (const EncodeCase &c : cases) EXPECT_EQ(encode(c.text), c.bytes) << c.text;
}

TEST_F(LotusFormulaTest, ComparisonsJoinedByAndKeepOurGrouping) {
  // (A1>1) and (B1<2): each comparison before the and, not A1>(1 and B1<2).
  Bytes expected = {0x01, 0xFE, 0xBF, 0xFC, 0xBF};
  // Seen from C5, A1 is offset -2, -4 and B1 is offset -1, -4. The same bytes serve both
  // directions, so encoder and decoder must agree on the grouping without help from parentheses.
  expected = cat({expected,
                  integer(1),
                  {0x13},
                  {0x01, 0xFF, 0xBF, 0xFC, 0xBF},
                  integer(2),
                  {0x12, 0x14},
                  END});
  EXPECT_EQ(encode("A1>1 and B1<2"), expected);
  EXPECT_EQ(decode(expected), "A1>1 and B1<2");
}

TEST_F(LotusFormulaTest, DefinedNamesEncodeAsTheirAbsoluteRange) {
  ASSERT_EQ(name_define(pstr_temp("Total"), pstr_temp("$A$1..$B$2")), 1);
  // These are the bytes that decode to "Total" in the test above, so a named range survives the
  // trip in both directions.
  EXPECT_EQ(encode("Total"), Bytes({0x02, 0, 0, 0, 0, 1, 0, 1, 0, 0x03}));
}

struct FailureCase {
  const char *text;
  LotusEncodeFailure failure;
};

// Two kinds of failure are kept apart. Row 9000 has index 8999, past 8191, and IW is column 256,
// one past the last, so these are out of range. The others have no form in the codes, or are not
// complete formulas: if takes three arguments, and "1 2" leaves text over.
TEST_F(LotusFormulaTest, TextsThatCannotBeEncodedFail) {
  const FailureCase cases[] = {
      {"if(1,2)", LOTUS_ENCODE_NOT_EXPRESSIBLE},
      {"e()", LOTUS_ENCODE_NOT_EXPRESSIBLE},
      {"sum(1,2", LOTUS_ENCODE_NOT_EXPRESSIBLE},
      {"(1+2", LOTUS_ENCODE_NOT_EXPRESSIBLE},
      {"1+", LOTUS_ENCODE_NOT_EXPRESSIBLE},
      {"1 2", LOTUS_ENCODE_NOT_EXPRESSIBLE},
      {"A1..B2 + Sheet2!A1", LOTUS_ENCODE_NOT_EXPRESSIBLE},
      {"A9000", LOTUS_ENCODE_OUT_OF_RANGE},
      {"IV1..IW1", LOTUS_ENCODE_OUT_OF_RANGE},
  };
  for (const FailureCase &c : cases) {
    LotusEncodeFailure failure = LOTUS_ENCODE_OK;
    EXPECT_TRUE(encode(c.text, &failure).empty()) << c.text;
    EXPECT_EQ(failure, c.failure) << c.text;
  }
}

TEST_F(LotusFormulaTest, WksTakesFewerForms) {
  // Overrides the variant chosen in SetUp, and must come before the first encode. The next test
  // starts from a fresh state again.
  set_variant(0);
  // Strings and the ampersand encode under variant 1 but not here. A3000 has row index 2999,
  // inside 8191 but past 2047.
  const FailureCase cases[] = {
      {"\"a\"", LOTUS_ENCODE_NOT_EXPRESSIBLE},
      {"1&2", LOTUS_ENCODE_NOT_EXPRESSIBLE},
      {"len(1)", LOTUS_ENCODE_NOT_EXPRESSIBLE},  // 0x46: not in WKS
      {"A3000", LOTUS_ENCODE_OUT_OF_RANGE},
  };
  for (const FailureCase &c : cases) {
    LotusEncodeFailure failure = LOTUS_ENCODE_OK;
    EXPECT_TRUE(encode(c.text, &failure).empty()) << c.text;
    EXPECT_EQ(failure, c.failure) << c.text;
  }
  // Row index 1999 still fits. The eight bytes are five for the reference, the function code, its
  // count and the end code.
  EXPECT_EQ(encode("sum(A2000)").size(), 8u);
  EXPECT_EQ(encode("round(1,2)"), cat({integer(1), integer(2), {0x3F}, END}));
}

// Every code of the function table with a native function: decoded, the
// text compiled, and encoded back to the same bytes (trim to its first
// code); the descriptors carry each function's code.
TEST_F(LotusFormulaTest, EveryFunctionRowRoundTrips) {
  // Counted so that the skip below cannot quietly swallow rows; the total is checked after the
  // loop.
  int rows = 0;
  for (int code = LOTUS_FIRST_FUNCTION; code <= LOTUS_LAST_FUNCTION; code++) {
    const int i = code - LOTUS_FIRST_FUNCTION;
    const int op = lotus_function_opcodes[i];
    // Such rows have no native opcode, so there is no descriptor to look up and no text that could
    // be compiled.
    if (op == LOTUS_NOT_CONVERTED || op == LOTUS_TEXT_ENTRY) continue;
    const bool variable = lotus_function_args[i] == LOTUS_VARIABLE_ARGS;
    OpcodeDescriptor d{};
    ASSERT_EQ(opcode_descriptor(op, &d), 1) << op;
    // Variable functions get two arguments, or more when the descriptor's minimum is higher, since
    // fewer would not compile.
    const int count = variable ? std::max(2, static_cast<int>(d.min_args)) : lotus_function_args[i];
    Bytes bytes;
    // Each argument is the absolute reference $A$1, whose bytes do not depend on the own cell.
    for (int n = 0; n < count; n++) bytes = cat({bytes, {0x01, 0x00, 0x00, 0x00, 0x00}});
    bytes.push_back(static_cast<uint8_t>(code));
    if (variable) bytes.push_back(static_cast<uint8_t>(count));
    bytes.push_back(0x03);
    const std::string text = decode(bytes);
    EXPECT_GT(compile_formula_text(text.c_str()), 0) << text;
    // Codes 0x6D and 0x6E both decode to trim, but the encoder can write just one of them, so the
    // expected bytes take the first.
    const int first_code = code == 0x6E ? 0x6D : code;
    EXPECT_EQ(d.aux, first_code) << text;
    // Finds the function code from the end: before it come the arguments, after it the end code
    // and, for variable functions, the count byte. Hence the third byte from the end or the
    // second.
    bytes[bytes.size() - (variable ? 3 : 2)] = static_cast<uint8_t>(first_code);
    EXPECT_EQ(encode(text), bytes) << text;
    rows++;
  }
  // 0x79 - 0x1F + 1 is 91 codes; without the three skipped ones 88 rows must have made the round
  // trip.
  EXPECT_EQ(rows, 0x79 - 0x1F + 1 - 3);  // less 0x4F, 0x6C and 0x72
}

// The rows without a native function, in multi-sheet files: a text name
// with the row's count, or no conversion.
TEST_F(LotusFormulaTest, EveryTextRowDecodes) {
  for (int code = LOTUS_FIRST_FUNCTION; code <= LOTUS_LAST_MULTI_SHEET_FUNCTION; code++) {
    const int i = code - LOTUS_FIRST_FUNCTION;
    // 0x7A takes its name from the formula bytes and 0x83 decodes to now(), so neither follows the
    // plain rule checked here.
    if (code == 0x7A || code == 0x83 || lotus_function_opcodes[i] == LOTUS_TEXT_ENTRY) continue;
    if (lotus_function_opcodes[i] == LOTUS_NOT_CONVERTED) {
      EXPECT_EQ(decode({static_cast<uint8_t>(code), 0x03}, true), "FAILED") << code;
    }
  }
  for (int code = LOTUS_FIRST_FUNCTION; code <= LOTUS_LAST_MULTI_SHEET_FUNCTION; code++) {
    const int i = code - LOTUS_FIRST_FUNCTION;
    if (lotus_function_opcodes[i] != LOTUS_TEXT_ENTRY) continue;
    const bool variable = lotus_function_args[i] == LOTUS_VARIABLE_ARGS;
    const int count = variable ? 2 : lotus_function_args[i];
    Bytes bytes;
    std::string arguments;
    // The arguments are the numbers 1, 2 and so on, so a wrong order would show in the text.
    // Multi-sheet integers are needed because decode gets the flag.
    for (int n = 0; n < count; n++) {
      bytes = cat({bytes, small_integer(n + 1)});
      arguments += (n > 0 ? "," : "") + std::to_string(n + 1);
    }
    bytes.push_back(static_cast<uint8_t>(code));
    if (variable) bytes.push_back(static_cast<uint8_t>(count));
    bytes.push_back(0x03);
    // The table's text is compared unchanged, so a leading @ as in "@sheets" has to be part of it.
    EXPECT_EQ(decode(bytes, true), std::string(lotus_function_texts[i]) + "(" + arguments + ")");
  }
}

TEST_F(LotusFormulaTest, OperatorDescriptorsCarryTheirCodes) {
  // These are the codes of the format without sheets, the ones the encode table expects;
  // multi-sheet files use 0x0E and 0x0F for unary minus and plus.
  const std::pair<int, int> codes[] = {
      {OP_AND, 0x14},           {OP_OR, 0x15},        {OP_NOT, 0x16},
      {OP_EQUAL, 0x0E},         {OP_NOT_EQUAL, 0x0F}, {OP_LESS_EQUAL, 0x10},
      {OP_GREATER_EQUAL, 0x11}, {OP_LESS, 0x12},      {OP_GREATER, 0x13},
  };
  for (auto [op, code] : codes) {
    OpcodeDescriptor d{};
    ASSERT_EQ(opcode_descriptor(op, &d), 1);
    EXPECT_EQ(d.aux, code) << op;
  }
}

TEST_F(LotusFormulaTest, NumberForms) {
  // Bytes run from low to high: an 8-byte mantissa, then sign and exponent. The exponent is biased
  // by 0x3FFF, so 0x4000 means 2^1, and 0xBFFE is a set sign with 2^-1. An exponent of all ones is
  // no finite number and must be refused.
  const uint8_t two[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0x40};
  const uint8_t minus_half[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0xBF};
  const uint8_t special[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  double v = 0;
  ASSERT_TRUE(lotus_real10_to_double(two, &v));
  EXPECT_EQ(v, 2.0);
  ASSERT_TRUE(lotus_real10_to_double(minus_half, &v));
  EXPECT_EQ(v, -0.5);
  EXPECT_FALSE(lotus_real10_to_double(special, &v));
  EXPECT_EQ(lotus_small_number(14), 7);
  EXPECT_EQ(lotus_small_number(-14), -7);
  // A set lowest bit means a scaled number: bits 1-3 pick the multiplier and the rest is the
  // factor. 0x35 >> 4 is 3 and 0x21 >> 4 is 2, whose zero selector stands for 5000.
  EXPECT_EQ(lotus_small_number(0x35), 3 * 0.05);
  EXPECT_EQ(lotus_small_number(static_cast<int16_t>(0x21)), 2 * 5000);
}

// Random and mutated formula bytes: the decoder ends every one with a
// bounded text or a failure. LOTUS_FUZZ_ROUNDS sets the number of rounds.
TEST_F(LotusFormulaTest, RandomBytesDecodeSafely) {
  const char *env = std::getenv("LOTUS_FUZZ_ROUNDS");
  const int rounds = env != nullptr ? std::atoi(env) : 300;
  // A fixed seed gives the same bytes on each run, so a failing round can be repeated.
  std::mt19937 random(23);
  // A valid start for the mutations, using a reference, a count byte, a string and an add-in name:
  // fn(sum(1,C5)*3&"a").
  const Bytes seed = cat({integer(1),
                          {0x01, 0x00, 0x80, 0x00, 0x80},
                          {0x50, 2},
                          integer(3),
                          {0x0B, 0x06, 'a', 0, 0x18, 0x7A, 1, 3, 0, 'f', 'n', 0},
                          END});
  for (int round = 0; round < rounds; round++) {
    Bytes bytes = seed;
    // Even rounds use up to 63 random bytes, possibly none, kept below 0x90 so that many are
    // function or operator codes. Odd rounds overwrite up to four bytes of the valid formula,
    // which gets deeper into the decoder.
    if (round % 2 == 0) {
      bytes.resize(random() % 64);
      for (uint8_t &b : bytes) b = static_cast<uint8_t>(random() % 0x90);
    } else {
      for (int m = 0; m < 4; m++) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    }
    // The result is dropped because decode() itself checks the status and text length. Every third
    // round is multi-sheet, which falls on even and odd rounds alike, so both kinds of input meet
    // both formats.
    decode(bytes, round % 3 == 0);
  }
}

// Random formula texts: the encoder ends every one with bounded bytes or a
// failure, and leaves the compiler's context as it found it.
TEST_F(LotusFormulaTest, RandomTextsEncodeSafely) {
  const char *env = std::getenv("LOTUS_FUZZ_ROUNDS");
  const int rounds = env != nullptr ? std::atoi(env) : 300;
  // The draw below uses random() % 24, so that number must change along with this list.
  static const char *const pieces[] = {
      "A1", "$B$2", "C3..D4", "1",    "2.5",  "\"t\"", "+", "-", "*",    "/",   "^",    "&",
      "=",  "<>",   " and ",  " or ", "not ", "(",     ")", ",", "sum(", "if(", "pi()", "Total"};
  // Without this definition the piece "Total" would be an unknown name and the named-range path
  // would not be reached.
  ASSERT_EQ(name_define(pstr_temp("Total"), pstr_temp("$A$1..$B$2")), 1);
  std::mt19937 random(23);
  for (int round = 0; round < rounds; round++) {
    std::string text;
    // n starts at 0 to 11 and the loop includes 0, so a text has 1 to 12 pieces.
    for (int n = static_cast<int>(random() % 12); n >= 0; n--) text += pieces[random() % 24];
    const int16_t expected = compile_operand_expected;
    Bytes bytes = encode(text);
    EXPECT_LE(bytes.size(), static_cast<size_t>(LOTUS_FORMULA_BYTES_MAX)) << text;
    // Empty means failure, which is a normal outcome here; a successful encoding has at least the
    // end code.
    if (!bytes.empty()) {
      EXPECT_EQ(bytes.back(), 0x03) << text;
    }
    // Checked outside the condition, since a failed encoding must restore the compiler's context
    // just as a successful one does.
    EXPECT_EQ(compile_operand_expected, expected) << text;
  }
}

}  // namespace

/*
 * Checks the decoders that turn command block items into numbers, texts, values, letters, points,
 * colours and ranges. A test builds an ArgBlock, gives a decoder a cursor into it, and compares
 * the output, the return value and the cursor's new place. The decoders also work through globals:
 * pending_error receives failure codes, arg_eval_depth makes errors count as data,
 * arg_previous_point anchors relative points, and arg_block_end limits reading. Tests put these
 * back after use and clear pending_error before checking for another code.
 */
#include "script/args.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "formula/arg_encode.h"
#include "formula/tests/fn_fixture.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/product_record.h"
#include "script/script_events.h"
#include "script/tests/arg_test_util.h"
#include "sheet/view_hooks.h"

namespace {

// Decoders over items of a test document "Book" (current, Sheet1, C5).
class ArgsTest : public FunctionTest {
 protected:
  // Decoding a point moves the global previous point, so it is saved here and restored in
  // TearDown; otherwise a relative point in a later test would start from this test's leftovers.
  void SetUp() override {
    FunctionTest::SetUp();
    saved_point_ = arg_previous_point;
  }
  void TearDown() override {
    arg_previous_point = saved_point_;
    FunctionTest::TearDown();
  }

  // Reads the block's first item with a decoder and checks that the whole
  // block was consumed.
  template <typename Decoder, typename Out>
  int read_all(const ArgBlock &block, Decoder decoder, Out *out) {
    // The cursor is checked whatever the decoder returns, so an item that fails must still be
    // stepped over completely.
    const uint8_t *cursor = block.data();
    int ok = decoder(&cursor, out);
    EXPECT_EQ(cursor, block.end());
    return ok;
  }

  // The same for decoders with two outputs, such as the set and keep masks of letter arguments.
  template <typename Decoder, typename Out1, typename Out2>
  int read_all(const ArgBlock &block, Decoder decoder, Out1 *out1, Out2 *out2) {
    const uint8_t *cursor = block.data();
    int ok = decoder(&cursor, out1, out2);
    EXPECT_EQ(cursor, block.end());
    return ok;
  }

  std::string string_of(const ArgBlock &block) {
    LenString out[PSTR_MAX_LEN + 2];
    read_all(block, arg_as_string, out);
    return from_pstr(out);
  }

 private:
  ArgPoint saved_point_{};
};

TEST_F(ArgsTest, IntegersTruncateAndSaturate) {
  const double nan = std::nan("");
  const struct {
    ArgBlock block;
    int32_t expected;
  } cases[] = {
      {ArgBlock().number(3.99), 3},
      {ArgBlock().number(-3.99), -3},
      {ArgBlock().number(1e12), 2147483647},
      {ArgBlock().number(-1e12), -2147483647 - 1},
      {ArgBlock().number(nan), 2147483647},
      {ArgBlock().raw({0x85}), 5},
      {ArgBlock().raw({0x0C}), 12},  // small integers also below 0x80
      {ArgBlock().number(-300), -300},
      {ArgBlock().number(60000), 60000},
      {ArgBlock().number(100000), 100000},
      {ArgBlock().text("  -42abc"), -42},
      {ArgBlock().text("x1"), 0},
      {ArgBlock().text("99999999999"), 2147483647},
      {ArgBlock().expr("7/2"), 3},
      {ArgBlock().expr("-7/2"), -3},
      {ArgBlock().expr("\"12\"&\"3\""), 123},
  };
  // Fractions are cut toward zero, so -3.99 gives -3, and numbers out of range stop at the nearest
  // limit. NaN gives the upper limit. Texts are read up to the first character that does not fit,
  // so "  -42abc" is -42, and a text without leading digits is 0. All of these count as success.
  for (const auto &c : cases) {
    int32_t n = -1;
    EXPECT_EQ(read_all(c.block, arg_as_integer, &n), 1);
    EXPECT_EQ(n, c.expected);
  }
}

// Values stop at the limits of the narrow type and do not wrap: 300 as a byte is 255, not 44, and
// 70000 as 16 bits is 32767, not 4464.
TEST_F(ArgsTest, NarrowIntegersAndColoursClamp) {
  int16_t i16;
  read_all(ArgBlock().number(70000), arg_as_int16, &i16);
  EXPECT_EQ(i16, 32767);
  read_all(ArgBlock().number(-70000), arg_as_int16, &i16);
  EXPECT_EQ(i16, -32768);
  uint8_t byte;
  read_all(ArgBlock().number(300), arg_as_byte, &byte);
  EXPECT_EQ(byte, 255);
  read_all(ArgBlock().number(0), arg_as_byte, &byte);
  EXPECT_EQ(byte, 0);
  read_all(ArgBlock().number(-4), arg_as_byte, &byte);
  EXPECT_EQ(byte, 0);

  ColorSpec colour{};
  // Red is the lowest byte, then green, then blue: 0x123456 gives 0x56, 0x34, 0x12. Below 0 the
  // colour is black, and above 0xFFFFFF it is white, where plain masking of 0x1000000 would have
  // given black.
  read_all(ArgBlock().number(0x123456), arg_as_rgb, &colour);
  EXPECT_EQ(colour.red, 0x56);
  EXPECT_EQ(colour.green, 0x34);
  EXPECT_EQ(colour.blue, 0x12);
  read_all(ArgBlock().number(-1), arg_as_rgb, &colour);
  EXPECT_EQ(colour.red | colour.green | colour.blue, 0);
  read_all(ArgBlock().number(0x1000000), arg_as_rgb, &colour);
  // The bitwise and is 255 only when all three parts are 255.
  EXPECT_EQ(colour.red & colour.green & colour.blue, 255);
}

TEST_F(ArgsTest, RealsAndPercentages) {
  double x;
  EXPECT_EQ(read_all(ArgBlock().text("2.5e1"), arg_as_real, &x), 1);
  EXPECT_EQ(x, 25);
  // The smallest normal double must come back exactly, although its text lies close to the lower
  // end of the range.
  EXPECT_EQ(read_all(ArgBlock().text("2.2250738585072014e-308"), arg_as_real, &x), 1);
  EXPECT_EQ(x, DBL_MIN);
  // Cleared first so that the code checked below can only come from the overflowing text, which
  // yields 0 and an error, not infinity.
  pending_error = PendingError{};
  EXPECT_EQ(read_all(ArgBlock().text("1e309"), arg_as_real, &x), 0);  // beyond doubles
  EXPECT_EQ(x, 0);
  EXPECT_EQ(pending_error.pending_code, 12);
  pending_error = PendingError{};
  EXPECT_EQ(read_all(ArgBlock().expr("1/4"), arg_as_real, &x), 1);
  EXPECT_EQ(x, 0.25);
  // The text "50%" and the number 50 both give 0.5: a percent sign in the text is not divided a
  // second time. The counter checked at the end must be back at 0.
  EXPECT_EQ(read_all(ArgBlock().text("50%"), arg_as_percent, &x), 1);
  EXPECT_EQ(x, 0.5);
  EXPECT_EQ(read_all(ArgBlock().number(50), arg_as_percent, &x), 1);
  EXPECT_EQ(x, 0.5);
  EXPECT_EQ(product_record.percent_counter, 0);
}

TEST_F(ArgsTest, TextsOfEveryKind) {
  EXPECT_EQ(string_of(ArgBlock().text("abc")), "abc");
  EXPECT_EQ(string_of(ArgBlock().raw({0x85})), "5");
  EXPECT_EQ(string_of(ArgBlock().number(-300)), "-300");
  EXPECT_EQ(string_of(ArgBlock().number(0.5)), "0.5");
  EXPECT_EQ(string_of(ArgBlock().expr("2*3")), "6");
  EXPECT_EQ(string_of(ArgBlock().expr("\"ab\"&\"cd\"")), "abcd");
  // An expression that yields a reference is shown as its address, not as the contents of its
  // cells.
  EXPECT_EQ(string_of(ArgBlock().expr("A1..B2", true)), "A1..B2");
  EXPECT_EQ(string_of(ArgBlock().expr("Sheet2!A1", true)), "Sheet2!A1");
  // Errors give their message while errors are data.
  arg_eval_depth++;
  // With arg_eval_depth above 0, the failed division is a value like others, and its text is the
  // message for code 9.
  EXPECT_EQ(string_of(ArgBlock().expr("1/0")), from_pstr(msg_lookup(9)));
  arg_eval_depth--;
}

TEST_F(ArgsTest, TheTextFlagAppendsTheSeparatorWithin255) {
  // The flag adds one separator character. After 254 characters it just fits and makes 255; after
  // 255 there is no room, and the text stays as it is.
  const char sep = static_cast<char>(product_record.text_flag_byte);
  EXPECT_EQ(string_of(ArgBlock().flagged_text("ab")), std::string("ab") + sep);
  // 0x88 has the flag's bit set too, but from 0x80 up the byte is the small integer itself, here
  // 8.
  EXPECT_EQ(string_of(ArgBlock().raw({0x88})), "8");
  EXPECT_EQ(string_of(ArgBlock().flagged_text(std::string(254, 'x'))), std::string(254, 'x') + sep);
  EXPECT_EQ(string_of(ArgBlock().flagged_text(std::string(255, 'x'))), std::string(255, 'x'));
  // Kinds 8 to 13 are flagged texts for text decoders, small integers for
  // the others.
  EXPECT_EQ(string_of(ArgBlock().flagged_text("x")), std::string("x") + sep);
  // The number bytes are low byte first: 0x2C + 256 * 0x01 = 300.
  const ArgBlock flagged_number = ArgBlock().raw({ARG_KIND_INT16 | ARG_TEXT_FLAG, 0x2C, 0x01});
  EXPECT_EQ(string_of(flagged_number), std::string("300") + sep);
  int32_t n;
  // The same kind byte, 2 with flag 8, is the plain number 10 to an integer decoder, which
  // therefore consumes this one byte and expects no number bytes after it.
  read_all(ArgBlock().raw({ARG_KIND_INT16 | ARG_TEXT_FLAG}), arg_as_integer, &n);
  EXPECT_EQ(n, 10);
}

TEST_F(ArgsTest, StringsCutAndStoreInHeapFields) {
  LenString out[PSTR_MAX_LEN + 2];
  // The lambda fixes the length limit at 3, since read_all calls decoders with a cursor and an
  // output only. The cursor still passes all six characters.
  EXPECT_EQ(read_all(
                ArgBlock().text("abcdef"),
                [](const uint8_t **c, LenString *o) { return arg_as_string_n(c, o, 3); }, out),
            1);
  EXPECT_EQ(from_pstr(out), "abc");
  // A small integer with bit 3 set is a number, not a flagged text.
  LenString *field = nullptr;
  // 42 is encoded as 0xAA, which has bit 3 set. The decoder allocates the field, and the caller
  // frees it.
  EXPECT_EQ(read_all(ArgBlock().number(42), arg_as_heap_string, &field), 1);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(from_pstr(field), "42");
  mem_free_and_null(&field);
}

TEST_F(ArgsTest, ValuesCarryTextsOutside) {
  ValueRecord v;
  LenString text[PSTR_MAX_LEN + 2];
  const ArgBlock literal = ArgBlock().text("lit");
  const uint8_t *cursor = literal.data();
  // The record says that it is a text but holds no characters; a caller that needs them must pass
  // a buffer.
  ASSERT_EQ(arg_as_value(&cursor, &v, text), 1);
  EXPECT_EQ(v.tag, VAL_HEAP_TEXT);
  EXPECT_EQ(val_text(&v), nullptr) << "the characters come only through the copy";
  EXPECT_EQ(from_pstr(text), "lit");

  const ArgBlock expression = ArgBlock().expr("\"x\"&\"y\"");
  cursor = expression.data();
  ASSERT_EQ(arg_as_value(&cursor, &v, text), 1);
  EXPECT_EQ(from_pstr(text), "xy");
  val_clear(&v);

  const ArgBlock number = ArgBlock().number(2.5);
  cursor = number.data();
  // A number needs no text buffer, so null is accepted for it.
  ASSERT_EQ(arg_as_value(&cursor, &v, nullptr), 1);
  EXPECT_EQ(v.tag, VAL_NUMBER);
  EXPECT_EQ(v.number, 2.5);
}

TEST_F(ArgsTest, AnErrorResultFailsUnlessErrorsAreData) {
  const ArgBlock block = ArgBlock().expr("1/0");
  // Starts at 7 to show that a failing decoder still writes its output, as 0.
  int32_t n = 7;
  EXPECT_EQ(read_all(block, arg_as_integer, &n), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(pending_error.pending_code, 9);

  pending_error = PendingError{};
  // Now the same block succeeds: the error travels in the record, and pending_error stays
  // untouched. The depth is lowered before the checks so that it cannot leak into later tests.
  arg_eval_depth++;
  ValueRecord v;
  const uint8_t *cursor = block.data();
  EXPECT_EQ(arg_as_value(&cursor, &v, nullptr), 1);
  arg_eval_depth--;
  EXPECT_EQ(v.tag, VAL_ERROR);
  EXPECT_EQ(v.error, 9);
  EXPECT_EQ(pending_error.pending_code, 0);
}

TEST_F(ArgsTest, TheRunLeavesTheStatementStateAsItFoundIt) {
  const ArgBlock block = ArgBlock().expr("1+2").number(4);
  // Arguments are decoded in the middle of a statement, and running the first item's expression
  // uses the same machine. Its stack pointer, code positions, call frames and current document
  // must be unchanged afterwards, or the statement would carry on from the wrong place.
  ValueRecord *sp = vm_sp;
  const uint8_t *pc = vm_pc;
  const uint8_t *return_pc = vm_return_pc;
  ScriptCallFrame *frames = script_call_frames;
  const uint8_t *cursor = block.data();
  int32_t a, b;
  ASSERT_EQ(arg_as_integer(&cursor, &a), 1);
  ASSERT_EQ(arg_as_integer(&cursor, &b), 1);
  EXPECT_EQ(a + b, 7);
  EXPECT_EQ(vm_sp, sp);
  EXPECT_EQ(vm_pc, pc);
  EXPECT_EQ(vm_return_pc, return_pc);
  EXPECT_EQ(script_call_frames, frames);
  EXPECT_EQ(current_document, book_);
}

TEST_F(ArgsTest, MalformedExpressionsAreRefusedNotRun) {
  // A length that announces no code, and code that does not end with the
  // end opcode: both refused with error 12, the cursor past the item.
  const ArgBlock empty = ArgBlock().raw({ARG_KIND_EXPRESSION, 1, 0x85});
  const uint8_t *cursor = empty.data();
  int32_t n;
  EXPECT_EQ(arg_as_integer(&cursor, &n), 0);
  // The length byte counts itself, so 1 means no code at all. The item ends after two bytes, and
  // 0x85 belongs to whatever follows.
  EXPECT_EQ(cursor, empty.data() + 2);
  EXPECT_EQ(pending_error.pending_code, ARGERR_INVALID);

  pending_error = PendingError{};
  // Length 3 covers itself and two code bytes, of which the last is 0x86 and not the end opcode
  // 255.
  const ArgBlock unended = ArgBlock().raw({ARG_KIND_EXPRESSION, 3, 0x85, 0x86});
  cursor = unended.data();
  EXPECT_EQ(arg_as_integer(&cursor, &n), 0);
  EXPECT_EQ(cursor, unended.end());
  EXPECT_EQ(pending_error.pending_code, ARGERR_INVALID);

  pending_error = PendingError{};
  // The long form of the same fault: a length of 3 covers only the marker and the two length
  // bytes.
  const ArgBlock long_empty = ArgBlock().raw({ARG_KIND_EXPRESSION, 255, 3, 0});
  cursor = long_empty.data();
  EXPECT_EQ(arg_as_integer(&cursor, &n), 0);
  EXPECT_EQ(cursor, long_empty.end());
}

TEST_F(ArgsTest, LongFormExpressionsRun) {
  // Two literals are joined because the result must be longer than 255 characters and the code
  // longer than 253 bytes.
  const std::string a(200, 'a'), b(100, 'b');
  const std::string source = "\"" + a + "\"&\"" + b + "\"";
  compile_error = 0;
  const int length = compile_formula_text(source.c_str());
  ASSERT_GT(length, 253) << "the code must need the long form; error " << compile_error;
  const ArgBlock block = ArgBlock().expr(source.c_str()).number(9);
  EXPECT_EQ(block.bytes[1], 255);
  const uint8_t *cursor = block.data();
  LenString text[PSTR_MAX_LEN + 2];
  ASSERT_EQ(arg_as_string(&cursor, text), 1);
  // The result is cut to the 200 a's and 55 of the b's. The number read next shows that the cursor
  // passed the whole item, however much of the text was dropped.
  EXPECT_EQ(from_pstr(text), (a + b).substr(0, 255)) << "texts stop at 255 characters";
  int32_t after;
  ASSERT_EQ(arg_as_integer(&cursor, &after), 1);
  EXPECT_EQ(after, 9);
}

TEST_F(ArgsTest, StyleAndOptionLetters) {
  uint16_t set, keep;
  // In keep, a 0 bit marks what is to be cleared. "B" sets bit 0x01, "i" clears 0x02, and "="
  // clears both comparison bits, 0x40 and 0x80: 0xFFFF less 0xC2 is 0xFF3D.
  EXPECT_EQ(read_all(ArgBlock().text("Bi="), arg_as_style_letters, &set, &keep), 1);
  EXPECT_EQ(set, 0x01);
  EXPECT_EQ(keep, 0xFF3D);
  read_all(ArgBlock().text("<"), arg_as_comparison, &set, &keep);
  EXPECT_EQ(set, 0x80);
  EXPECT_EQ(keep, 0xFFBF);

  const struct {
    const char *text;
    uint32_t set;
    uint32_t keep;
  } options[] = {
      {"a", 0x01000000, 0xFFFFFFFF},
      {"A", 0, ~0x01000000u},
      {"I", 0x40, 0xFFFFFFFF},
      {"x", 0, ~0x20u},
      {"bju", 0, 0xFFFFFFFF},
      // Read from the end: the I read last wins over the X.
      {"IX", 0x40, 0xFFFFFFFF},
      {"XI", 0x20, 0xFFFFFFFF},
  };
  // Capitals do not set in all cases: "a" sets its bit and "A" clears it, while "I" sets and "x"
  // clears. Letters without a meaning here, as in "bju", change nothing and are no error.
  for (const auto &c : options) {
    uint32_t s, k;
    EXPECT_EQ(read_all(ArgBlock().text(c.text), arg_as_option_letters, &s, &k), 1);
    EXPECT_EQ(s, c.set) << c.text;
    EXPECT_EQ(k, c.keep) << c.text;
  }
}

TEST_F(ArgsTest, PointsAreAbsoluteOrRelativeToThePrevious) {
  ArgPoint p;
  uint8_t item[ARG_POINT_MAX];
  ArgBlock absolute;
  absolute.bytes.assign(item, item + arg_encode_point(item, ARG_POINT_ABSOLUTE, 20, 10));
  ASSERT_EQ(read_all(absolute, arg_as_point, &p), 1);
  EXPECT_EQ(p.vertical, 10);
  EXPECT_EQ(p.horizontal, 20);
  ArgBlock relative;
  // The offsets 5 and 7 are added to the point (20, 10) just read, giving 25 and 17. The result
  // becomes the new previous point, so relative points form a chain.
  relative.bytes.assign(item, item + arg_encode_point(item, ARG_POINT_RELATIVE, 5, 7));
  ASSERT_EQ(read_all(relative, arg_as_point, &p), 1);
  EXPECT_EQ(p.vertical, 17);
  EXPECT_EQ(p.horizontal, 25);
  EXPECT_EQ(arg_previous_point.vertical, 17);

  // A failed relative point gives the unchanged previous point.
  const ArgBlock bad = ArgBlock().raw({ARG_POINT_RELATIVE}).expr("1/0").number(1);
  const uint8_t *cursor = bad.data();
  // The horizontal part fails, so the output is the last good point and the chain is not moved.
  // The cursor is left unchecked here.
  EXPECT_EQ(arg_as_point(&cursor, &p), 0);
  EXPECT_EQ(p.vertical, 17);
  EXPECT_EQ(p.horizontal, 25);

  ArgRect r;
  ArgBlock rect;
  // A rectangle is two points in a row, horizontal first in each. The second is relative to the
  // first: 1 + 10 = 11 and 2 + 20 = 22.
  rect.raw({0}).number(1).number(2).raw({1}).number(10).number(20);
  ASSERT_EQ(read_all(rect, arg_as_rect, &r), 1);
  EXPECT_EQ(r.top_left.vertical, 2);
  EXPECT_EQ(r.bottom_right.vertical, 22);
  EXPECT_EQ(r.bottom_right.horizontal, 11);
}

TEST_F(ArgsTest, ColourClauses) {
  ColorClause pair{};
  // Form 2 carries a palette index. 38 is taken as it stands, while 39 falls back to 1.
  EXPECT_EQ(read_all(ArgBlock().raw({2}).number(39), arg_as_color, &pair), 1);
  EXPECT_EQ(pair.palette_index, 1);
  EXPECT_EQ(read_all(ArgBlock().raw({2}).number(38), arg_as_color, &pair), 1);
  EXPECT_EQ(pair.palette_index, 38);
  // Form 1 carries a colour number, red in the low byte, and fills the second colour.
  EXPECT_EQ(read_all(ArgBlock().raw({1}).number(0xFF), arg_as_color, &pair), 1);
  EXPECT_EQ(pair.second.red, 0xFF);
  const ArgBlock unknown = ArgBlock().raw({3, 0x85});
  const uint8_t *cursor = unknown.data();
  EXPECT_EQ(arg_as_color(&cursor, &pair), 0);
  EXPECT_EQ(cursor, unknown.data() + 1) << "nothing read beyond the sub-kind";
  EXPECT_EQ(pending_error.pending_code, 0);
}

// Ranges

TEST_F(ArgsTest, RangesAreOrderedWithTheirDocument) {
  RangeRef r;
  // Sheets, rows and columns count from 0, and the corners are put in order: "B3..A1" becomes rows
  // 0 to 2 and columns 0 to 1. Without a document in the text, the current one is used.
  ASSERT_EQ(read_all(ArgBlock().text("B3..A1"), arg_as_range, &r), 1);
  EXPECT_EQ(r.document, book_);
  EXPECT_EQ(r.first_row, 0);
  EXPECT_EQ(r.last_row, 2);
  EXPECT_EQ(r.first_column, 0);
  EXPECT_EQ(r.last_column, 1);
  ASSERT_EQ(read_all(ArgBlock().expr("Sheet2!D4", true), arg_as_range, &r), 1);
  EXPECT_EQ(r.first_sheet, 1);
  EXPECT_EQ(r.first_row, 3);
  ASSERT_EQ(read_all(ArgBlock().text("C5"), arg_as_range, &r), 1);
  EXPECT_EQ(r.first_row, current_row);
  EXPECT_EQ(r.first_column, current_column);

  // A plain number names no cells and fails with a code of its own.
  EXPECT_EQ(read_all(ArgBlock().number(4), arg_as_range, &r), 0);
  EXPECT_EQ(pending_error.pending_code, ARGERR_NO_RANGE);
}

TEST_F(ArgsTest, DirectedAndCurrentSheetRanges) {
  SheetBounds b;
  int16_t sheet;
  const uint8_t *cursor;
  const ArgBlock backwards = ArgBlock().text("B3..A1");
  cursor = backwards.data();
  // This decoder keeps the corners as written, so the first row is 2 and the last is 0. It returns
  // the sheet separately, which is why a range over two sheets is refused below.
  ASSERT_EQ(arg_as_directed_range(&cursor, &b, &sheet), 1);
  EXPECT_EQ(b.first_row, 2);
  EXPECT_EQ(b.last_row, 0);
  EXPECT_EQ(b.first_column, 1);
  EXPECT_EQ(sheet, 0);
  // Ordering must be back on after the call, or every later range would stay unordered.
  EXPECT_EQ(arg_range_order_suspended, 0);

  const ArgBlock spanning = ArgBlock().text("Sheet1!A1..Sheet2!A1");
  cursor = spanning.data();
  EXPECT_EQ(arg_as_directed_range(&cursor, &b, &sheet), 0);
  EXPECT_EQ(pending_error.pending_code, ARGERR_SPANS_SHEETS);

  pending_error = PendingError{};
  EXPECT_EQ(read_all(ArgBlock().text("Sheet2!A1"), arg_as_current_sheet_range, &b), 0);
  EXPECT_EQ(pending_error.pending_code, ARGERR_NOT_CURRENT_SHEET);

  pending_error = PendingError{};
  EXPECT_EQ(read_all(ArgBlock().text("B3..A1"), arg_as_current_sheet_range, &b), 1);
  EXPECT_EQ(b.first_row, 0);
  EXPECT_EQ(b.last_row, 2);

  current_document = nullptr;  // a new record copies nothing from Book
  WorksheetDocument *other = make_document("Other", {"Sheet1"});
  current_document = book_;
  // A document name is looked up in the document list, so the second document is linked in front
  // of Book for this check. It is taken out again before it is freed, so that the list never
  // points at freed memory.
  doc_list = other;
  other->next = book_;
  EXPECT_EQ(read_all(ArgBlock().text("Other:A1"), arg_as_current_sheet_range, &b), 0);
  EXPECT_EQ(pending_error.pending_code, ARGERR_OTHER_DOCUMENT);
  doc_list = book_;
  other->next = nullptr;
  doc_free(other, 1);

  pending_error = PendingError{};
  // Even a range that names its document is refused when there is no current one to compare it
  // with. The pointer is put back for the fixture's teardown.
  current_document = nullptr;
  EXPECT_EQ(read_all(ArgBlock().text("Book:A1"), arg_as_current_sheet_range, &b), 0);
  EXPECT_EQ(pending_error.pending_code, ARGERR_NO_DOCUMENT);
  current_document = book_;
}

TEST_F(ArgsTest, AnchoredRangesTakeFractionsByDirection) {
  AnchoredRange a;
  ASSERT_EQ(read_all(ArgBlock().text("A1..B2"), arg_as_range_ref, &a), 1);
  // Fractions tell where in its cell an edge lies: 0 at the start and 255 at the end for a range
  // written forwards.
  EXPECT_EQ(a.fractions[FRACTION_FIRST_ROW], 0);
  EXPECT_EQ(a.fractions[FRACTION_LAST_ROW], 255);
  ASSERT_EQ(read_all(ArgBlock().text("B2..A1"), arg_as_range_ref, &a), 1);
  // Written backwards: 255 at the start, 0 at the end; then put in order
  // with the fractions going along.
  EXPECT_EQ(a.bounds.first_row, 0);
  EXPECT_EQ(a.bounds.last_row, 1);
  EXPECT_EQ(a.fractions[FRACTION_FIRST_ROW], 0);
  EXPECT_EQ(a.fractions[FRACTION_LAST_ROW], 255);

  // One cell with fractions the wrong way round: ordered by fraction.
  AnchoredRange tie{{3, 3, 2, 2}, {200, 10, 0, 255}};
  // Both rows are 3, so the row numbers cannot decide the order. The fractions do, and 200 and 10
  // change places.
  ASSERT_EQ(range_ref_check_extent(&tie), 1);
  EXPECT_EQ(tie.fractions[FRACTION_FIRST_ROW], 10);
  EXPECT_EQ(tie.fractions[FRACTION_LAST_ROW], 200);

  // A range the window layer measures past its limit (-1) is refused.
  const ViewHooks saved_hooks = view_hooks;
  view_hooks.range_extent = [](int32_t out[2], uint32_t, uint32_t, uint32_t) {
    out[0] = -1;
    out[1] = 300;
  };
  EXPECT_EQ(read_all(ArgBlock().text("A1..A9000"), arg_as_range_ref, &a), 0);
  view_hooks = saved_hooks;
  EXPECT_EQ(pending_error.pending_code, ARGERR_TOO_LARGE);
}

}  // namespace

namespace {

TEST_F(ArgsTest, EmbeddedCodeIsVerifiedBeforeItRuns) {
  // A statement opcode inside an argument's expression.
  const ArgBlock bad = ArgBlock().raw({ARG_KIND_EXPRESSION, 5, 253, 2, 0x80, 255});
  // Length 5 covers four code bytes, and the last is the end opcode. The framing is therefore
  // valid, and only a look at the opcodes themselves can refuse the item.
  const uint8_t *cursor = bad.data();
  int32_t n;
  EXPECT_EQ(arg_as_integer(&cursor, &n), 0);
  EXPECT_EQ(cursor, bad.end());
  EXPECT_EQ(pending_error.pending_code, ARGERR_INVALID);
}

TEST_F(ArgsTest, ABoundedBlockIsNeverReadPastItsEnd) {
  // A text whose length byte reaches past the end, a truncated number, a
  // long-form expression cut short, a list without its end marker.
  const ArgBlock cases[] = {
      ArgBlock().raw({ARG_KIND_TEXT, 200, 'a'}),
      ArgBlock().raw({ARG_KIND_REAL, 0, 0}),
      ArgBlock().raw({ARG_KIND_EXPRESSION, 255, 0x40}),
      ArgBlock().raw({ARG_KIND_EXPRESSION, 255, 0x40, 0x00, 0x85}),
      ArgBlock().raw({3, 0x81, 1}),
  };
  // Each case promises more than it holds: the text claims 200 characters and has one, and the
  // long form claims 64 bytes. The last case reads as a truncated real to the text decoder, but as
  // a list of three that breaks off after its first item to the iterator.
  for (const ArgBlock &b : cases) {
    // Copied into a block of exactly its size, so that any read past it
    // is caught.
    std::vector<uint8_t> exact(b.bytes);
    arg_block_end = exact.data() + exact.size();
    const uint8_t *cursor = exact.data();
    LenString text[PSTR_MAX_LEN + 2];
    EXPECT_EQ(arg_as_string(&cursor, text), 0);
    // A failed read leaves the cursor exactly at the bound, so a following read has nothing left
    // to take.
    EXPECT_EQ(cursor, arg_block_end);
    cursor = exact.data();
    arg_skip(&cursor);
    EXPECT_LE(cursor, arg_block_end);
    cursor = exact.data();
    ArgIterator it;
    arg_iter_begin(&cursor, &it, 0);
    // The body is empty because the loop itself is the test: a broken list must still bring the
    // walk to an end.
    while (arg_iter_next(&it)) {
    }
    arg_iter_end(&it);
    EXPECT_LE(cursor, arg_block_end);
    // Null lifts the bound. It has to go before the vector does, since later blocks lie elsewhere
    // in memory and are decoded without one.
    arg_block_end = nullptr;
  }
}

// Random blocks through every decoder: each stops at the block's end at
// the latest and leaves nothing behind.
TEST_F(ArgsTest, RandomBlocksAreDecodedSafely) {
  // A fixed seed gives the same blocks on every run, so a failure can be repeated. The unsigned
  // arithmetic wraps by design, and bits 16 to 23 are used because the low bits of such a
  // generator repeat quickly.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  const uint32_t heap = vm_string_heap.used;
  ValueRecord *sp = vm_sp;
  for (int round = 0; round < 3000; round++) {
    // Between 1 and 24 bytes, never empty, because the first byte is looked at below.
    std::vector<uint8_t> block(1 + next() % 24);
    for (uint8_t &b : block) b = next();
    // Small kinds more often than chance gives them.
    if (block[0] & 0x40) block[0] &= 0x0F;
    arg_block_end = block.data() + block.size();
    const uint8_t *cursor = block.data();
    // The rounds go through nine decoders in turn, about 333 blocks each. Return values are
    // ignored, as random bytes may be valid or not; what counts is where the cursor ends.
    switch (round % 9) {
      case 0: {
        LenString text[PSTR_MAX_LEN + 2];
        arg_as_string(&cursor, text);
        break;
      }
      case 1: {
        double x;
        arg_as_percent(&cursor, &x);
        break;
      }
      case 2: {
        ArgRect r;
        arg_as_rect(&cursor, &r);
        break;
      }
      case 3: {
        ArgIterator it;
        // Rounds that land here are 3, 12, 21 and so on, alternately odd and even, so walks with
        // and without kept references both occur.
        arg_iter_begin(&cursor, &it, round & 1);
        while (arg_iter_next(&it)) {
        }
        arg_iter_end(&it);
        break;
      }
      case 4: {
        RangeRef r;
        arg_as_range(&cursor, &r);
        break;
      }
      case 5: {
        AnchoredRange a;
        arg_as_range_ref(&cursor, &a);
        break;
      }
      case 6: {
        uint32_t set, keep;
        arg_as_option_letters(&cursor, &set, &keep);
        break;
      }
      case 7: {
        ColorClause c;
        arg_as_color(&cursor, &c);
        break;
      }
      default: {
        ValueRecord v;
        arg_as_value(&cursor, &v, nullptr);
        val_clear(&v);
        break;
      }
    }
    EXPECT_LE(cursor, arg_block_end);
    EXPECT_GE(cursor, block.data());
    arg_block_end = nullptr;
    // The heap mark and the error are reset so that each round starts from the same state and 3000
    // rounds cannot fill the heap.
    vm_string_heap.used = heap;
    pending_error = PendingError{};
  }
  // Checked once at the end: the stack pointer is not reset between rounds, so a value left behind
  // by one of them would normally still show here.
  EXPECT_EQ(vm_sp, sp);
}

}  // namespace

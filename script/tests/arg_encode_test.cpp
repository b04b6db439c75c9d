/*
 * Checks that the item encoder and the item decoders agree. Each test writes an item into a buffer
 * it owns and compares the returned length and the leading bytes. Most then send a cursor over the
 * result with a reader or arg_skip, which must stop exactly where the encoder said the item ends.
 * Expressions are only skipped here, not run, so their code bytes need not mean anything, and no
 * test document is set up.
 */
#include "formula/arg_encode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "formula/arg_fetch.h"
#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "foundation/value.h"
#include "script/args.h"

namespace {

// Constant numbers by the canonical rule: kind byte and item length, and
// the number read back.
struct NumberCase {
  double x;
  uint8_t kind;
  size_t length;
};

// The shortest form wins: 0 to 127 is one byte, 0x80 plus the number (5 gives 0x85). Kind 2 holds
// signed 16-bit numbers, kind 5 takes over from 32768 to 65535, and kind 4 holds wider whole
// numbers in five bytes. The extremes around 2147483647 already go out as reals of nine bytes,
// like fractions and infinities.
TEST(ArgEncode, NumbersTakeTheCanonicalKindAndReadBack) {
  const double inf = std::numeric_limits<double>::infinity();
  const NumberCase cases[] = {
      {0, 0x80, 1},        {5, 0x85, 1},       {127, 0xFF, 1},      {128, 2, 3},
      {-1, 2, 3},          {-32768, 2, 3},     {32767, 2, 3},       {32768, 5, 3},
      {65535, 5, 3},       {65536, 4, 5},      {-32769, 4, 5},      {2147483646, 4, 5},
      {-2147483646, 4, 5}, {2147483647, 3, 9}, {-2147483647, 3, 9}, {-2147483648.0, 3, 9},
      {1e12, 3, 9},        {0.5, 3, 9},        {-3.99, 3, 9},       {inf, 3, 9},
      {-inf, 3, 9},
  };
  for (const NumberCase &c : cases) {
    uint8_t item[ARG_NUMBER_ITEM_MAX];
    ASSERT_EQ(arg_encode_number(item, c.x), c.length) << c.x;
    EXPECT_EQ(item[0], c.kind) << c.x;
    const uint8_t *cursor = item;
    double back = 0;
    EXPECT_EQ(arg_as_real(&cursor, &back), 1);
    EXPECT_EQ(back, c.x);
    EXPECT_EQ(cursor, item + c.length);
    cursor = item;
    arg_skip(&cursor);
    EXPECT_EQ(cursor, item + c.length) << c.x;
  }
}

// Kept out of the table above because NaN compares unequal to itself, so the read-back check there
// would fail.
TEST(ArgEncode, NotANumberIsAReal) {
  uint8_t item[ARG_NUMBER_ITEM_MAX];
  ASSERT_EQ(arg_encode_number(item, std::nan("")), 9u);
  EXPECT_EQ(item[0], ARG_KIND_REAL);
  const uint8_t *cursor = item;
  double back = 0;
  arg_as_real(&cursor, &back);
  EXPECT_TRUE(std::isnan(back));
}

TEST(ArgEncode, TextsAndConstantsReadBack) {
  LenString buf[PSTR_MAX_LEN + 2];
  uint8_t item[ARG_TEXT_ITEM_MAX];
  // Seven bytes: the kind, the length and five characters.
  ASSERT_EQ(arg_encode_text(item, to_pstr("hello", buf)), 7u);
  EXPECT_EQ(item[0], ARG_KIND_TEXT);
  const uint8_t *cursor = item;
  LenString out[PSTR_MAX_LEN + 2];
  EXPECT_EQ(arg_as_string(&cursor, out), 1);
  EXPECT_EQ(from_pstr(out), "hello");
  EXPECT_EQ(cursor, item + 7);

  // A constant expression's result: a number or a text has a literal form,
  // other values none.
  ValueRecord v{};
  v.number = 300;
  EXPECT_EQ(arg_encode_constant(item, &v), 3u);
  EXPECT_EQ(item[0], ARG_KIND_INT16);
  ASSERT_EQ(val_set_text_copy(&v, to_pstr("abc", buf)), 1);
  EXPECT_EQ(arg_encode_constant(item, &v), 5u);
  EXPECT_EQ(item[0], ARG_KIND_TEXT);
  val_clear(&v);
  val_set_error(&v, 9);
  EXPECT_EQ(arg_encode_constant(item, &v), 0u);
}

// The short length byte counts itself, so 253 code bytes store 254; 254 would store 255, which
// marks the long form. The long form stores a 16-bit length, low byte first, that counts
// everything after the kind byte: code plus 3. 65532 code bytes give 65535, the largest it can
// hold, and one more is refused with 0.
TEST(ArgEncode, ExpressionsTakeTheShortFormUpTo253CodeBytes) {
  for (size_t code_len : {1u, 2u, 253u, 254u, 300u, 65532u}) {
    std::vector<uint8_t> code(code_len, 0x01);
    code.back() = 255;
    std::vector<uint8_t> item(code_len + ARG_EXPR_LONG_HEADER + 1, 0);
    const size_t n = arg_encode_expression(item.data(), code.data(), code_len);
    const bool short_form = code_len <= 253;
    ASSERT_EQ(n, code_len + (short_form ? 2 : 4)) << code_len;
    EXPECT_EQ(item[0], ARG_KIND_EXPRESSION);
    if (short_form) {
      EXPECT_EQ(item[1], code_len + 1);
    } else {
      EXPECT_EQ(item[1], 255);
      EXPECT_EQ(item[2] | item[3] << 8, static_cast<int>(code_len + 3));
    }
    const uint8_t *cursor = item.data();
    arg_skip(&cursor);
    EXPECT_EQ(cursor, item.data() + n) << code_len;
  }
  std::vector<uint8_t> too_long(65533, 255);
  std::vector<uint8_t> item(too_long.size() + 4);
  EXPECT_EQ(arg_encode_expression(item.data(), too_long.data(), too_long.size()), 0u);
  EXPECT_EQ(arg_expression_header_size(too_long.size()), 0u);
}

TEST(ArgEncode, ALongFormOf300CodeBytesEnds304BytesOn) {
  // The rest of the block is filled with valid one-byte items. The stored length is 303, and
  // counting starts after the kind byte, hence 304.
  std::vector<uint8_t> block(400, 0x80);
  std::vector<uint8_t> code(300, 0x01);
  code.back() = 255;
  ASSERT_EQ(arg_encode_expression(block.data(), code.data(), code.size()), 304u);
  const uint8_t *cursor = block.data();
  arg_skip(&cursor);
  EXPECT_EQ(cursor, block.data() + 304);
}

TEST(ArgEncode, FinishingInPlaceMovesShortCodeUp) {
  // The code is placed behind room for the long header, because the form is known only once the
  // length is. Three bytes need the short header, so they move from offset 4 to offset 2.
  uint8_t item[ARG_EXPR_LONG_HEADER + 3];
  const uint8_t code[3] = {0x81, 0x82, 255};
  std::memcpy(item + ARG_EXPR_LONG_HEADER, code, sizeof code);
  ASSERT_EQ(arg_finish_expression(item, sizeof code), 5u);
  const uint8_t expected[5] = {ARG_KIND_EXPRESSION, 4, 0x81, 0x82, 255};
  EXPECT_EQ(std::memcmp(item, expected, sizeof expected), 0);
}

TEST(ArgEncode, ListsCountTheirItemsAndStopCountingAt255) {
  std::vector<uint8_t> block(1);
  arg_encode_list_first(&block[0]);
  // The loop adds 299 items to the first. A wrapping count would reach 0 at the 256th item and
  // read as an empty list.
  for (int i = 1; i < 300; i++) {
    block.push_back(0);
    arg_encode_list_more(&block[0], &block.back());
  }
  EXPECT_EQ(block[0], 255) << "the count never wraps to the end marker";
  uint8_t end;
  EXPECT_EQ(arg_encode_list_end(&end), 1u);
  EXPECT_EQ(end, 0);
}

TEST(ArgEncode, PointsReadBackVerticalFirst) {
  uint8_t item[ARG_POINT_MAX];
  const size_t n = arg_encode_point(item, ARG_POINT_ABSOLUTE, 700, -40000);
  const uint8_t *cursor = item;
  ArgPoint p{};
  ASSERT_EQ(arg_as_point(&cursor, &p), 1);
  EXPECT_EQ(cursor, item + n);
  EXPECT_EQ(p.horizontal, 700);
  EXPECT_EQ(p.vertical, -40000);
}

}  // namespace

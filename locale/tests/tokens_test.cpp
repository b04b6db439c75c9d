// The object-file token readers.
#include "locale/tokens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/tests/text_stream.h"

namespace {

// Leading blanks and a sign are accepted, and the character that ends the number stays in the
// stream.
TEST(LocaleTokens, DecimalStopsAtTheFirstNonDigit) {
  TextStream in("  -12x");
  EXPECT_EQ(gl_read_decimal(in.get()), -12);
  EXPECT_EQ(in.rest(), "x");
}

TEST(LocaleTokens, DecimalKeepsFortyCharactersAndConsumesTheRest) {
  // 38 zeros and "12" are the first forty characters; "345" is dropped.
  TextStream in(std::string(38, '0') + "12345 next");
  EXPECT_EQ(gl_read_decimal(in.get()), 12);
  EXPECT_EQ(in.rest(), " next");
}

// The forty nines that are kept already exceed 32 bits, so the result is clamped to INT32_MAX
// instead of wrapping.
TEST(LocaleTokens, DecimalBeyondThirtyTwoBitsSaturates) {
  TextStream in(std::string(45, '9'));
  EXPECT_EQ(gl_read_decimal(in.get()), INT32_MAX);
  EXPECT_EQ(in.rest(), "");
}

TEST(LocaleTokens, HexFieldsCountStrayCharactersByTheirCode) {
  // Each character is worth its digit or, if it is no hex digit, its character code: 0G1 gives 71
  // * 16 + 1 = 1137. A ninth digit does not push out the first, as plain shifting would by leaving
  // FFFFFFF1.
  struct Case {
    const char *text;
    int32_t digits;
    uint32_t value;
  } cases[] = {
      {"0a1", 3, 161},
      {"0G1", 3, 0 * 256 + 'G' * 16 + 1},
      {"FFFFFFFF1", 12, 0xFFFFFFFF},
      {"7fff", 4, 0x7FFF},
  };
  for (const Case &c : cases) {
    TextStream in(c.text);
    EXPECT_EQ(gl_read_hex(in.get(), c.digits), c.value) << c.text;
  }
}

TEST(LocaleTokens, HexDigitAndByte) {
  TextStream in("aZ4f");
  EXPECT_EQ(gl_read_hex_digit(in.get()), 10);
  // The single-digit reader gives 0 for a stray character, unlike gl_read_hex, and still consumes
  // it, so the byte reader starts at the 4.
  EXPECT_EQ(gl_read_hex_digit(in.get()), 0);
  EXPECT_EQ(gl_read_hex_byte(in.get()), 0x4F);
}

TEST(LocaleTokens, RealReadsItsCharactersOnly) {
  TextStream in(" \t2.5e3x");
  EXPECT_DOUBLE_EQ(gl_read_real(in.get()), 2500.0);
  EXPECT_EQ(in.rest(), "x");
}

TEST(LocaleTokens, RealKeepsEightyCharactersAndLeavesTheRest) {
  // "1" and 79 zeros are read whole; an 80th zero stays in the stream.
  TextStream whole("1" + std::string(79, '0') + " next");
  EXPECT_DOUBLE_EQ(gl_read_real(whole.get()), 1e79);
  EXPECT_EQ(whole.rest(), " next");
  // Here the excess is left for the next reader, whereas gl_read_decimal swallows it.
  TextStream longer("1" + std::string(80, '0') + " next");
  EXPECT_DOUBLE_EQ(gl_read_real(longer.get()), 1e79);
  EXPECT_EQ(longer.rest(), "0 next");
}

TEST(LocaleTokens, CountedStrings) {
  // The count is in bytes, each written as two hex digits, so 3 goes with 414243. Blanks and the
  // newline after the data are consumed too.
  struct Case {
    const char *text;
    const char *bytes;  // null: refused
    int32_t error;
  } cases[] = {
      {"3 414243  \nnext", "ABC", 0},
      {"0\nnext", "", 0},
      {"3x414243", nullptr, GL_ERR_NO_FILE},
      {"-1 41", nullptr, GL_ERR_NO_FILE},
      // More bytes than the stream holds: refused before allocating.
      {"2000000000 4142", nullptr, GL_ERR_NO_FILE},
      {"3 4142", nullptr, GL_ERR_NO_FILE},
  };
  for (const Case &c : cases) {
    TextStream in(c.text);
    int32_t error = 0;
    char *block = gl_read_hex_string(in.get(), &error);
    if (!c.bytes) {
      EXPECT_EQ(block, nullptr) << c.text;
      EXPECT_EQ(error, c.error) << c.text;
      continue;
    }
    ASSERT_NE(block, nullptr) << c.text;
    size_t length = strlen(c.bytes);
    EXPECT_EQ(std::string(block, length), c.bytes);
    // Four zero bytes follow the data, even when the count is 0. The caller owns the block and
    // releases it with gl_free.
    for (size_t i = 0; i < 4; i++) EXPECT_EQ(block[length + i], 0) << c.text;
    EXPECT_EQ(in.rest(), "next");
    gl_free(block);
  }
}

TEST(LocaleTokens, IntegerListsKeepWhatFits) {
  TextStream in("2 3 2 \n4 1 2 3 4 next");
  // Entry 0 receives the number of values and the values follow, so an array needs one entry more
  // than the room passed: 4 for a room of 3.
  int32_t list[4] = {};
  EXPECT_EQ(gl_read_int_list(in.get(), list, 3), 0);
  EXPECT_EQ(list[0], 2);
  EXPECT_EQ(list[1], 3);
  EXPECT_EQ(list[2], 2);
  // Four numbers into room for three: the fourth is read and dropped.
  EXPECT_EQ(gl_read_int_list(in.get(), list, 3), 0);
  EXPECT_EQ(list[0], 3);
  EXPECT_EQ(list[3], 3);
  EXPECT_EQ(in.rest(), "next");
}

TEST(LocaleTokens, IntegerListsWithAHostileCountEndAtTheEndOfTheStream) {
  TextStream in("2147483647 1 2");
  int32_t list[16] = {};
  EXPECT_EQ(gl_read_int_list(in.get(), list, 15), 0);
  // Entry 0 tells how many numbers were really read and stored, not the count that the text
  // claims. A negative count gives an empty list.
  EXPECT_EQ(list[0], 2);
  TextStream negative("-5 1");
  EXPECT_EQ(gl_read_int_list(negative.get(), list, 15), 0);
  EXPECT_EQ(list[0], 0);
}

TEST(LocaleTokens, SkipBlanksLeavesTheNextCharacter) {
  TextStream in(" \t\r\n\v\fz");
  gl_skip_blanks(in.get());
  EXPECT_EQ(in.rest(), "z");
}

}  // namespace

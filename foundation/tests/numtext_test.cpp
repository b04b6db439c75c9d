/*
 * Checks the conversions between numbers and text: reading reals and 16-bit integers, writing
 * integers, breaking a real into digits, formatting it by a code and writing the shortest text
 * that reads back. Tables of worked cases pin the edges; random runs check bounds, agreement with
 * the standard library or the value read back. Readers move a cursor, and writers fill a
 * length-prefixed text with a NUL behind it, so written text can go straight to a reader. The
 * separators come from the global `intl`, which the fixture resets around each test; other global
 * tables are put back by the tests that change them.
 */
#include "foundation/numtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "data/messages.h"
#include "foundation/chartables.h"
#include "foundation/datetime.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "foundation/picture.h"
#include "foundation/tests/name_lists.h"
#include "foundation/tests/pstr_util.h"

namespace {

// Every test starts from the initial international settings and leaves
// them so.
class NumTextTest : public ::testing::Test {
 protected:
  // Resetting on both sides keeps a test that stops at a failed ASSERT from passing its separators
  // or currency texts on, since TearDown still runs after it.
  void SetUp() override { intl_reset(); }
  void TearDown() override { intl_reset(); }

  // Formats and checks the NUL after the text.
  std::string format(double value, uint16_t code, int *flags = nullptr) {
    // Element 0 holds the length, so 256 elements take 254 characters and a NUL at index 255.
    LenString out[256];
    // The fill makes sure that a NUL found behind the text was written by format_number and not
    // left over on the stack.
    std::memset(out, 0xAA, sizeof out);
    int f = format_number(&value, out, code, nullptr);
    if (flags != nullptr) *flags = f;
    EXPECT_EQ(0, out[out[0] + 1]) << "no NUL after the text";
    return from_pstr(out);
  }
};

// Reading reals

struct ReadCase {
  const char *text;
  // Set as `intl.decimal_char` before the read; 0 means that no character counts as the decimal
  // one.
  unsigned char decimal;
  double value;
  // Characters the cursor must have passed, counted from the start of `text`.
  int consumed;
};

TEST_F(NumTextTest, TextToRealReadsAndStops) {
  const ReadCase cases[] = {
      {" 5", '.', 0, 0},  // a leading blank stops it
      {"+.5", '.', 0.5, 3},
      {".5E1", '.', 5, 4},
      {"E5", '.', 0, 2},    // no mantissa, the exponent is consumed
      {"12E", '.', 12, 2},  // an E without digits stays unread
      {"12e+", '.', 12, 2},
      {"12e-3", '.', 0.012, 5},
      {"1,5", ',', 1.5, 3},
      {"1,5", '.', 1, 1},
      {"0.000", '.', 0, 5},
      {"-", '.', 0, 0},
      {"-0", '.', 0, 2},
      {"007x", '.', 7, 3},
      {"00x", '.', 0, 2},  // zeros are consumed even with no number
      {"1.2.3", '.', 1.2, 3},
      {"-12.5e-1", '.', -1.25, 8},
      {"3.14159abc", '.', 3.14159, 7},
      {"65535", '.', 65535, 5},
      {"2147483647", '.', 2147483647.0, 10},
      {"12", 0, 12, 2},  // no decimal character at all
      {".5", 0, 0, 0},
  };
  // A value is stored even when nothing can be read: "-" gives 0 with the cursor unmoved, while
  // "-0" passes both characters. With '.' set, "1,5" stops at the comma and gives 1.
  for (const ReadCase &c : cases) {
    intl.decimal_char = c.decimal;
    const char *cursor = c.text;
    // No case expects -99, so a 0 in the results was written by the call.
    double value = -99;
    const char *stop = text_to_real(&cursor, &value);
    EXPECT_EQ(stop, cursor) << c.text;
    EXPECT_EQ(c.consumed, cursor - c.text) << c.text;
    // The tolerance is relative, so an expected 0 must be met exactly.
    EXPECT_NEAR(c.value, value, std::fabs(c.value) * 1e-15) << c.text;
  }
}

// Every text reads as the double nearest its decimal value; beyond the
// range of doubles as an infinity, below it as zero.
TEST_F(NumTextTest, TextToRealIsCorrectlyRounded) {
  const struct {
    const char *text;
    double value;
  } cases[] = {
      {"0.1", 0.1},
      {"0.33333333333333331", 1.0 / 3},
      {"2.2250738585072014e-308", DBL_MIN},
      {"2.2250738585072011e-308", 2.2250738585072011e-308},  // largest subnormal
      {"4.9e-324", std::numeric_limits<double>::denorm_min()},
      {"2.4703282292062328e-324", std::numeric_limits<double>::denorm_min()},
      {"2.4703282292062327e-324", 0},  // below half the smallest subnormal
      {"1.7976931348623157e308", DBL_MAX},
      {"1.7976931348623158e308", DBL_MAX},  // still rounds down to the largest
      {"1.7976931348623159e308", HUGE_VAL},
      {"1e309", HUGE_VAL},
      {"1E400", HUGE_VAL},
      {"1e3080", HUGE_VAL},  // every exponent digit counts
      {"-1e400", -HUGE_VAL},
      {"1e-400", 0},
      {"123456789012345678", 123456789012345678.0},
      {"9007199254740993", 9007199254740992.0},  // a tie rounds to even
      {"9007199254740993.0000000000000000000000001", 9007199254740994.0},
      {"0.000000000000000000000000000001e30", 1},
      {"1000000000000000000000000000000e-30", 1},
      {"8.98846567431158e307", 8.98846567431158e307},
  };
  // Here the comparison is exact. 9007199254740993 is 2^53 + 1, midway between the doubles ending
  // in 992 and 994; the even one, 992, wins until a digit far behind the point lifts the text
  // above the tie. An exponent cut to three digits would turn 1e3080 into the finite 1e308.
  for (const auto &c : cases) {
    const char *cursor = c.text;
    double value = -99;
    text_to_real(&cursor, &value);
    EXPECT_EQ(0, *cursor) << c.text;
    EXPECT_EQ(c.value, value) << c.text;
  }
}

// More digits than any double needs: the dropped ones still decide the
// rounding of a text just above a tie.
TEST_F(NumTextTest, TextToRealRoundsLongTexts) {
  std::string tie = "9007199254740993";
  // One digit after 1000 zeros puts the text above the tie. A reader that forgets whether a
  // dropped digit was non-zero would give the double ending in 992.
  std::string text = tie + "." + std::string(1000, '0') + "1";
  const char *cursor = text.c_str();
  double value;
  text_to_real(&cursor, &value);
  EXPECT_EQ(9007199254740994.0, value);
  // With 1000 more zeros and e-1000 the value is exactly the tie again, so it goes to the even
  // neighbour; length alone must not push it up.
  text = tie + std::string(1000, '0') + "e-1000";
  cursor = text.c_str();
  text_to_real(&cursor, &value);
  EXPECT_EQ(9007199254740992.0, value);
  // Again just above the tie, this time with the excess at the end of a long whole part and no
  // decimal character.
  text = tie + std::string(1000, '0') + "1e-1001";
  cursor = text.c_str();
  text_to_real(&cursor, &value);
  EXPECT_EQ(9007199254740994.0, value);
  EXPECT_EQ(0, *cursor);
}

TEST_F(NumTextTest, TextToRealKeepsEveryDigit) {
  // Thirty digits overrun a 64-bit integer, which ends near 1.8e19, yet all must be consumed and
  // count towards the magnitude.
  const char *text = "123456789012345678901234567890";
  const char *cursor = text;
  double value;
  text_to_real(&cursor, &value);
  EXPECT_EQ(30, cursor - text);
  EXPECT_NEAR(1.2345678901234568e29, value, 1e29 * 1e-14);
  // Many digits after the decimal character.
  cursor = "0.000000000000000000000000000001";
  text_to_real(&cursor, &value);
  EXPECT_NEAR(1e-30, value, 1e-30 * 1e-14);
}

// Reading small integers

TEST_F(NumTextTest, ReadDigitsInt16) {
  struct {
    const char *text;
    int ok;
    int16_t value;
    int consumed;
  } const cases[] = {
      {"123abc", 1, 123, 3},
      {"", 1, 0, 0},
      {"x1", 1, 0, 0},
      {"70000", 1, 4464, 5},
      {"32768", 1, -32768, 5},
      {"99999999999", 1, static_cast<int16_t>(99999999999LL % 4294967296LL), 11},
  };
  // Finding no digit is still a success, with value 0 and the cursor unmoved. A number too large
  // keeps its low 16 bits: 70000 - 65536 = 4464, and 32768 becomes -32768. For 99999999999 the low
  // 32 bits are 1215752191, and the low 16 of those give -6145.
  for (const auto &c : cases) {
    const char *cursor = c.text;
    int16_t value = 0;
    EXPECT_EQ(c.ok, text_read_digits_int16(&cursor, &value)) << c.text;
    EXPECT_EQ(c.value, value) << c.text;
    EXPECT_EQ(c.consumed, cursor - c.text) << c.text;
  }
}

TEST_F(NumTextTest, ReadDigitsInt16RefusesNonAsciiDigit) {
  // A character-set file may class other characters as digits.
  const uint16_t saved = CharClassTable[0xB2];
  CharClassTable[0xB2] |= CC_DIGIT;
  // The literal is split because the 3 would otherwise be read as part of the hexadecimal escape.
  const char text[] =
      "1\xB2"
      "3";
  const char *cursor = text;
  int16_t value = 77;
  EXPECT_EQ(0, text_read_digits_int16(&cursor, &value));
  // A refusal undoes the whole read: even the 1 before the odd digit is not consumed, and the
  // value stays as it was.
  EXPECT_EQ(text, cursor);
  EXPECT_EQ(77, value);
  // The table is global and the fixture does not touch it. The checks above are EXPECTs, so a
  // failure among them still reaches this line.
  CharClassTable[0xB2] = saved;
}

TEST_F(NumTextTest, PstrToInt16) {
  struct {
    const char *text;
    int ok;
    int16_t value;
  } const cases[] = {
      {"1 2", 1, 12}, {"99999", 1, -31073}, {"-5", 1, -5},         {"5-", 1, -5},
      {"+ 7 ", 1, 7}, {"", 1, 0},           {"-32768", 1, -32768}, {"32767", 1, 32767},
      {"1a", 0, 0},   {"a1", 0, 0},         {"1.5", 0, 0},
  };
  // Blanks may stand between the digits, so "1 2" is 12, and the sign before or after them. Too
  // large a number wraps: 99999 - 131072 = -31073. Unlike in the digit reader, one foreign
  // character refuses the whole text, and 4242 then shows that `value` was left alone.
  for (const auto &c : cases) {
    LenString buf[256];
    int16_t value = 4242;
    EXPECT_EQ(c.ok, pstr_to_int16(to_pstr(c.text, buf), &value)) << c.text;
    EXPECT_EQ(c.ok ? c.value : 4242, value) << c.text;
  }
}

// Writing integers

TEST_F(NumTextTest, IntegersToText) {
  LenString out[256];
  // The least int32_t has no positive counterpart, so a writer that simply negated it would
  // overflow. It is spelled as a subtraction because 2147483648 does not fit an int.
  struct {
    int32_t value;
    const char *text;
  } const cases[] = {{0, "0"},
                     {7, "7"},
                     {-7, "-7"},
                     {32767, "32767"},
                     {-2147483647 - 1, "-2147483648"},
                     {2147483647, "2147483647"}};
  for (const auto &c : cases) {
    EXPECT_EQ(out, int_to_pstr(c.value, out));
    EXPECT_EQ(c.text, from_pstr(out));
    EXPECT_EQ(0, out[out[0] + 1]);
  }
  int16_to_pstr(-32768, out);
  EXPECT_EQ("-32768", from_pstr(out));
  int16_to_pstr(32767, out);
  EXPECT_EQ("32767", from_pstr(out));
}

TEST_F(NumTextTest, SqueezeBlanks) {
  struct {
    const char *in;
    const char *out;
  } const cases[] = {
      {"  a   b  ", "a b"}, {"   ", ""},         {"", ""}, {"ab", "ab"}, {"a\tb", "a\tb"},
      {" a ", "a"},         {"a  b c", "a b c"},
  };
  for (const auto &c : cases) {
    LenString buf[256];
    to_pstr(c.in, buf);
    // The squeeze works in place and returns the same buffer. Runs of blanks shrink to one, those
    // at the ends vanish, and a tab does not count as a blank.
    EXPECT_EQ(buf, pstr_squeeze_blanks(buf));
    EXPECT_EQ(c.out, from_pstr(buf)) << '"' << c.in << '"';
  }
}

// Digit generation

struct DigitsCase {
  double value;
  // In fixed mode the number of decimals, or when negative the power of ten to round to; in
  // significant mode the number of digits wanted.
  int16_t count;
  int16_t mode;
  int n;
  const char *digits;
  // The point stands before the first digit, so the value is 0.digits times 10^exponent: "268"
  // with 1 is 2.68, and "494065645841247" with -323 is about 4.94e-324.
  int exponent;
  int negative;
};

TEST_F(NumTextTest, RealToDigits) {
  const DigitsCase cases[] = {
      {2.675, 2, DIGITS_FIXED, 3, "268", 1, 0},
      {1.005, 2, DIGITS_FIXED, 3, "101", 1, 0},
      {-0.5, 0, DIGITS_FIXED, 1, "1", 1, 1},
      {0.004, 2, DIGITS_FIXED, 0, "", 0, 0},
      {1.0 / 3, 15, DIGITS_SIGNIFICANT, 15, "333333333333333", 0, 0},
      // Large values get the zeros their decimals ask for.
      {123, 15, DIGITS_SIGNIFICANT, 18, "123000000000000000", 3, 0},
      {1e15, 15, DIGITS_SIGNIFICANT, 16, "1000000000000000", 16, 0},
      {5e14, 2, DIGITS_FIXED, 17, "50000000000000000", 15, 0},
      // Rounding to units of 10^-count.
      {1234567, -3, DIGITS_FIXED, 4, "1235", 4, 0},
      {499, -2, DIGITS_FIXED, 1, "5", 1, 0},
      {400, -3, DIGITS_FIXED, 0, "", 0, 0},
      {99999.5, 0, DIGITS_FIXED, 6, "100000", 6, 0},
      {9.5, 0, DIGITS_FIXED, 2, "10", 2, 0},
      {DBL_MAX, 15, DIGITS_SIGNIFICANT, 16, "1797693134862320", 309, 0},
      {-5e-324, 15, DIGITS_SIGNIFICANT, 15, "494065645841247", -323, 1},
      {0.1, 15, DIGITS_SIGNIFICANT, 15, "100000000000000", 0, 0},
  };
  // The double for 2.675 lies a little below it, yet must round up to 268. 5e14 with two decimals
  // needs 15 + 2 = 17 digits. With a count of -3, 1234567 gives 1235 thousands, while 400 is under
  // half a thousand and leaves no digits.
  for (const DigitsCase &c : cases) {
    char digits[DIGIT_BUFFER_SIZE];
    int16_t e = 0, neg = 0;
    int n = real_to_digits(&c.value, c.count, c.mode, &e, &neg, digits);
    // An ASSERT, because a count of -1 would become a huge length in the string built next.
    ASSERT_EQ(c.n, n) << c.value;
    EXPECT_EQ(c.digits, std::string(digits, n)) << c.value;
    // Without digits the exponent has no meaning to compare; the sign is checked all the same.
    if (n > 0) {
      EXPECT_EQ(c.exponent, e) << c.value;
    }
    EXPECT_EQ(c.negative, neg) << c.value;
  }
}

TEST_F(NumTextTest, RealToDigitsSpecialValues) {
  char digits[DIGIT_BUFFER_SIZE];
  int16_t e = 5, neg = 7;
  double zero = 0;
  // A result of 0 means no digits, for a zero or a value that rounds away; -1 means that the value
  // is not finite.
  EXPECT_EQ(0, real_to_digits(&zero, 15, DIGITS_SIGNIFICANT, &e, &neg, digits));
  EXPECT_EQ(7, neg);  // untouched for zero
  const double inf = std::numeric_limits<double>::infinity();
  double v = -inf;
  EXPECT_EQ(-1, real_to_digits(&v, 2, DIGITS_FIXED, &e, &neg, digits));
  EXPECT_EQ(1, neg);
  v = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(-1, real_to_digits(&v, 2, DIGITS_FIXED, &e, &neg, digits));
  // The infinity left `neg` at 1, so this 0 was written for the NaN.
  EXPECT_EQ(0, neg);
}

// Whole numbers of up to as many digits as asked give their own digits,
// zeros after them, and show in the general format as written.
TEST_F(NumTextTest, WholeNumbersGiveTheirOwnDigits) {
  std::mt19937_64 rng(75);
  std::vector<double> values = {
      1, 9, 10, 99, 100, 7919, 999999999999999, 100000000000000, 123456789012345, 4503599627370495};
  for (int i = 0; i < 20000; i++) {
    const uint64_t digits = 1 + rng() % 15;
    // Choosing the length first keeps short numbers as frequent as long ones. `top` becomes
    // 10^digits, at most 10^15, and below 2^53 a double holds every whole number exactly.
    uint64_t top = 1;
    for (uint64_t k = 0; k < digits; k++) top *= 10;
    values.push_back(static_cast<double>(rng() % top));
  }
  for (const double whole : values) {
    for (const double v : {whole, -whole}) {
      // Zero gives no digits to compare.
      if (v == 0) continue;
      const std::string written = std::to_string(static_cast<long long>(v));
      if (std::fabs(v) < 1e15) {
        EXPECT_EQ(format(v, 15), written);
      }
      for (const int16_t count : {15, 12, 6, 1}) {
        const std::string own = written.substr(v < 0 ? 1 : 0);
        // A count smaller than the number's own length would round it.
        if (static_cast<int>(own.size()) > count) continue;
        char digits[DIGIT_BUFFER_SIZE];
        int16_t e = 0, neg = 0;
        const int n = real_to_digits(&v, count, DIGITS_SIGNIFICANT, &e, &neg, digits);
        // The count's digits, then (for a count above 1) as many zeros
        // again as the number has.
        ASSERT_EQ(n, count + (count > 1 ? static_cast<int>(own.size()) : 0)) << v;
        // For 7919 and a count of 6 that makes 6 + 4 = 10 characters, "7919000000", with exponent
        // 4.
        const std::string got(digits, static_cast<size_t>(n));
        ASSERT_EQ(got.substr(0, own.size()), own) << v << " " << count;
        ASSERT_EQ(got.find_first_not_of('0', own.size()), std::string::npos) << v << " " << count;
        ASSERT_EQ(e, static_cast<int16_t>(own.size())) << v;
        ASSERT_EQ(neg, v < 0 ? 1 : 0);
      }
    }
  }
}

// The digit buffer is never overrun, whatever count is asked for.
TEST_F(NumTextTest, RealToDigitsStaysInBuffer) {
  std::mt19937_64 rng(12345);
  std::uniform_int_distribution<int> count(-30, 40);
  for (int i = 0; i < 20000; i++) {
    // Any 64 bits are taken as a double, so infinities, NaNs and subnormals can come up too, with
    // counts from -30 to 40 and the two modes in turn.
    uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // A heap block of exactly the buffer's size lets a memory checker see a write just past its
    // end.
    std::vector<char> digits(DIGIT_BUFFER_SIZE);
    int16_t e, neg;
    int n = real_to_digits(&v, static_cast<int16_t>(count(rng)), i & 1, &e, &neg, digits.data());
    ASSERT_LE(n, DIGIT_BUFFER_SIZE);
    for (int k = 0; k < n; k++) ASSERT_TRUE(digits[k] >= '0' && digits[k] <= '9');
    if (n > 0) {
      // The exponent is counted from the first digit, so a leading zero would shift the value.
      ASSERT_NE('0', digits[0]);
    }
  }
}

// Formatting by code

struct FormatCase {
  double value;
  // The low four bits are the digit count, the next four the kind: 0 general, 1 fixed, 2 currency,
  // 3 percent, 4 scientific. 0x100 puts negatives in parentheses, 0x200 groups thousands, 0x400
  // shows a zero result as nothing, and 0x8000 makes the digit count negative.
  uint16_t code;
  const char *text;
  // In these cases 1 is always set, 2 is added when the text shows a negative number, and 8 for
  // the general kind.
  int flags;
};

TEST_F(NumTextTest, FormatNumberByCode) {
  const double third = 1.0 / 3;
  const FormatCase cases[] = {
      // Fixed: half away from zero, biased for values stored a little low.
      {2.675, 0x12, "2.68", 1},
      {1.005, 0x12, "1.01", 1},
      {0.004, 0x12, "0.00", 1},
      {-0.004, 0x12, "0.00", 1},
      {2.5, 0x10, "3", 1},
      {-0.5, 0x10, "-1", 3},
      {0.01, 0x12, "0.01", 1},
      {0, 0x13, "0.000", 1},
      {1234567.891, 0x212, "1,234,567.89", 1},
      {-1234567.891, 0x312, "(1,234,567.89)", 3},
      {-1234567.891, 0x112, "(1234567.89)", 3},
      {123, 0x210, "123", 1},
      {1234, 0x210, "1,234", 1},
      {123456, 0x210, "123,456", 1},
      {1e20, 0x12, "1.00E+20", 1},
      {5e14, 0x12, "500000000000000.00", 1},
      {5e14, 0x212, "500,000,000,000,000.00", 1},
      // General.
      {0.1, 15, "0.1", 9},
      {123, 15, "123", 9},
      {-123, 15, "-123", 11},
      {123456789012345, 15, "123456789012345", 9},
      {1234567890123456, 15, "1.23456789012346E+15", 9},
      {1e15, 15, "1.00E+15", 9},
      {1.5e-15, 15, "1.5E-15", 9},
      {0.000001234, 15, "0.000001234", 9},
      {third, 15, "0.333333333333333", 9},
      {0, 15, "0", 9},
      {1234567, 5, "1.2346E+06", 9},
      {12345, 5, "12345", 9},
      {1e-20, 15, "1E-20", 9},
      {1234.5, 0x20F, "1,234.5", 9},
      // Scientific.
      {12345, 0x42, "1.23E+04", 1},
      {0, 0x42, "0.00E+00", 1},
      {-0.0001, 0x42, "-1.00E-04", 3},
      {1e-100, 0x42, "1.00E-100", 1},
      {1e100, 0x40, "1E+100", 1},
      {9.996, 0x42, "1.00E+01", 1},
      // Percent and currency.
      {0.125, 0x32, "12.50%", 1},
      {-0.125, 0x132, "(12.50%)", 3},
      {-3, 0x22, "-$3.00", 3},
      {-3, 0x122, "($3.00)", 3},
      {1234.5, 0x220, "$1,235", 1},
      {0, 0x22, "$0.00", 1},
      {1e16, 0x22, "$1.00E+16", 1},
      // Negative digit counts: divided by 10^d, no decimals.
      {1234567, 0x8013, "1235", 1},
      {1234567, 0x8213, "1,235", 1},
      {400, 0x8013, "0", 1},
      {499, 0x8012, "5", 1},
      {-499, 0x8012, "-5", 3},
      // A value that rounds to nothing may be shown as nothing.
      {0, 0x412, "", 1},
      {0.001, 0x412, "", 1},
      {-0.001, 0x412, "", 1},
      {0.01, 0x412, "0.01", 1},
      {0, 0x442, "", 1},
  };
  // 0x8213 is fixed and grouped with -3 digits: 1234567 / 1000 rounds to 1235, shown as "1,235".
  // The sign is settled after rounding, so -0.004 with two decimals is "0.00" with flags 1. Large
  // values change to the scientific form: fixed 5e14 is written out, fixed 1e20 and currency 1e16
  // are not.
  for (const FormatCase &c : cases) {
    int flags = -1;
    EXPECT_EQ(c.text, format(c.value, c.code, &flags))
        << c.value << " code 0x" << std::hex << c.code;
    EXPECT_EQ(c.flags, flags) << c.value << " code 0x" << std::hex << c.code;
  }
}

TEST_F(NumTextTest, FormatNumberInfiniteValues) {
  const double inf = std::numeric_limits<double>::infinity();
  int flags;
  // These values have no digits, so the text is the same whatever the code's digit count; the
  // sign, parentheses or percent character still go around it.
  EXPECT_EQ("1.7e+308", format(inf, 0x12, &flags));
  EXPECT_EQ(1, flags);
  EXPECT_EQ("-1.7e+308", format(-inf, 0x12, &flags));
  EXPECT_EQ(3, flags);
  EXPECT_EQ("(1.7e+308)", format(-inf, 0x112, &flags));
  // A NaN gets the infinity's text without a sign.
  EXPECT_EQ("1.7e+308", format(std::nan(""), 15, &flags));
  EXPECT_EQ(9, flags);
  // The percent kind overflows to infinity.
  EXPECT_EQ("1.7e+308%", format(DBL_MAX, 0x32));
}

TEST_F(NumTextTest, FormatNumberUsesCurrentSeparators) {
  // Setting `intl` is enough, as the next call already formats with the new characters, in the
  // scientific and general kinds too.
  intl.thousands_char = '.';
  intl.decimal_char = ',';
  EXPECT_EQ("1.234.567,89", format(1234567.891, 0x212));
  EXPECT_EQ("1,23E+04", format(12345, 0x42));
  EXPECT_EQ("0,001", format(0.001, 15));
  // No thousands character: no grouping.
  intl.thousands_char = 0;
  EXPECT_EQ("1234567,89", format(1234567.891, 0x212));
}

TEST_F(NumTextTest, FormatNumberCurrencyTexts) {
  LenString text[256];
  ASSERT_EQ(1, intl_set_currency_prefix(to_pstr("", text)));
  // The buffer that held the empty prefix is refilled here. The expected texts have nothing in
  // front, so the first call cannot have kept a pointer to it.
  ASSERT_EQ(1, intl_set_currency_suffix(to_pstr(" DM", text)));
  EXPECT_EQ("1.234,50 DM", [&] {
    intl.thousands_char = '.';
    intl.decimal_char = ',';
    return format(1234.5, 0x222);
  }());
  // The separators set inside the lambda are still in force, hence the comma; the parentheses
  // enclose the suffix too.
  EXPECT_EQ("(3,00 DM)", format(-3, 0x122));
}

// Date and time kinds write the value by the picture of their kind.
TEST_F(NumTextTest, FormatNumberDateKinds) {
  // Room for the longest text: a length, 255 characters and the NUL, which the long picture
  // further down fills completely.
  LenString name[257];
  ASSERT_EQ(1, msg_load_core_file(to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", name)));
  // The pictures are the settings' own copies, as start-up makes them. The
  // lists are released (their slots nulled) before the array ends.
  LenString *pictures[INTL_PICTURE_SLOTS];
  TestNameLists names;
  ASSERT_TRUE(names.load(date_picture_tokens, DATE_PICTURE_TOKEN_COUNT, MSG_DATE_PICTURE_TOKENS));
  ASSERT_TRUE(names.load(pictures, INTL_PICTURE_SLOTS, MSG_DATE_TIME_PICTURES));
  for (int i = 0; i < INTL_PICTURE_SLOTS; i++) {
    if (pictures[i] != nullptr) {
      ASSERT_EQ(1, intl_set_picture(i, pictures[i]));
    }
  }
  int flags = -1;
  // Day 36585 shows as 2/29/2000, and the fraction is 47100 of a day's 86400 seconds, which is
  // 13:05.
  const double value = 36585 + (13 * 3600 + 5 * 60) / 86400.0;
  EXPECT_EQ("2/29/2000", format(value, 0x80, &flags));
  EXPECT_EQ(0, flags);
  EXPECT_EQ("13:05", format(value, 0xD0));
  EXPECT_EQ("2/29/2000 13:05", format(value, 0xF0));
  // A picture as long as a LenString still leaves room for the NUL.
  std::string long_picture(255, 'x');
  ASSERT_EQ(1, intl_set_picture(0, to_pstr(long_picture.c_str(), name)));
  // One x is cut off: the length, 254 characters and the NUL use up the 256 elements that `format`
  // provides.
  EXPECT_EQ(std::string(254, 'x'), format(value, 0x50));
  // `date_picture_tokens` is global, so its slots must not go on pointing at entries that die with
  // `names`.
  names.release();
  // The fixture resets just the international settings; the core messages have to be taken away
  // here.
  msg_set_core_sections(nullptr, 0, nullptr, 0, nullptr, 0);
}

// The picture kind hands the value to the compiled picture.
TEST_F(NumTextTest, FormatNumberPictureKind) {
  LenString name[257];
  ASSERT_EQ(1, msg_load_core_file(to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", name)));
  LenString picture[256];
  to_pstr("#,##0.00", picture);
  ASSERT_EQ(PICTURE_COMPILED, compile_format_picture(picture));
  double value = -1234.567;
  LenString out[256];
  // The 3 reports a negative number, as it does for the other kinds.
  EXPECT_EQ(3, format_number(&value, out, 0xE0, picture));
  // Just the last eight characters are compared, so how the picture shows the minus sign is left
  // open.
  EXPECT_EQ("1,234.57", from_pstr(out).substr(from_pstr(out).size() - 8));
  msg_set_core_sections(nullptr, 0, nullptr, 0, nullptr, 0);
}

// Whatever the value and code, the text fits a LenString with its NUL.
TEST_F(NumTextTest, FormatNumberOutputIsBounded) {
  // Seven characters on each side make the currency kind's texts 14 longer than the number itself.
  LenString text[256];
  to_pstr("1234567", text);
  intl_set_currency_prefix(text);
  intl_set_currency_suffix(text);
  std::mt19937_64 rng(99);
  const double specials[] = {0,    -0.0, DBL_MAX, -DBL_MAX, DBL_MIN, 5e-324,
                             1e15, 1e16, 1e-15,   1e-16,    0.5,     -0.5};
  for (int kind : {0, 1, 2, 3, 4}) {
    for (int flags = 0; flags < 8; flags++) {
      for (int d = 0; d < 16; d++) {
        // Five kinds, eight flag combinations, sixteen digit counts and both signs of the count
        // make 1280 codes, each tried with the 12 special values and 20 random bit patterns.
        uint16_t code = static_cast<uint16_t>(kind << 4 | flags << 8 | d);
        for (bool negative_digits : {false, true}) {
          uint16_t c = negative_digits ? (code | 0x8000) : code;
          for (double v : specials) ASSERT_LE(format(v, c).size(), 254u);
          for (int i = 0; i < 20; i++) {
            uint64_t bits = rng();
            double v;
            std::memcpy(&v, &bits, sizeof v);
            ASSERT_LE(format(v, c).size(), 254u);
          }
        }
      }
    }
  }
}

// Formatting and reading back agree for the general format.
TEST_F(NumTextTest, GeneralFormatReadsBack) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 5000; i++) {
    // Magnitudes up to about 1e31 and down to tiny fractions bring up both the plain and the E
    // form.
    double v = mantissa(rng) * std::pow(10.0, exponent(rng));
    std::string text = format(v, 15);
    const char *cursor = text.c_str();
    double back;
    text_to_real(&cursor, &back);
    ASSERT_EQ(0, *cursor) << text;
    // Fifteen digits can be off by half a unit in the last, a relative 5e-15 at worst, so the
    // value comes back close but not always exact.
    ASSERT_NEAR(v, back, std::fabs(v) * 1e-14) << text;
  }
}

// The shortest text that reads back as the same double.
TEST_F(NumTextTest, RealToExactText) {
  const struct {
    double value;
    unsigned char decimal;
    const char *text;
  } cases[] = {
      {0.1, '.', "0.1"},
      {1.0 / 3, '.', "0.3333333333333333"},
      {-2.5, ',', "-2,5"},
      {0, '.', "0"},
      {123456789012345.6, '.', "123456789012345.6"},
      {1e15, '.', "1E+15"},
      {123456789012345678.0, '.', "1.2345678901234568E+17"},
      {1e-7, '.', "0.0000001"},
      {1.5e-8, '.', "1.5E-08"},
      {DBL_MIN, '.', "2.2250738585072014E-308"},
      {std::numeric_limits<double>::denorm_min(), '.', "5E-324"},
      {DBL_MAX, '.', "1.7976931348623157E+308"},
      {1.5, 0, "15E-01"},  // no decimal character
      {0.1, 0, "1E-01"},
      {1200, 0, "1200"},
      {1e20, 0, "1E+20"},
      {HUGE_VAL, '.', "1.7e+308"},  // as display writes it
      {-0.0, '.', "-0"},
      {999999999999999, '.', "999999999999999"},
      {0.000001, ',', "0,000001"},
      {-1234.5678, '.', "-1234.5678"},
      {1.0000001, '.', "1.0000001"},  // more decimals than the scaled digits try
      {0.1 + 0.2, '.', "0.30000000000000004"},
      // Either side of the single six-decimal scaling's bound.
      {999999999.999999, '.', "999999999.999999"},
      {999999999.9999995, '.', "999999999.9999995"},
      {1e9 + 0.5, '.', "1000000000.5"},
      {0.000123, ',', "0,000123"},
      {-123456.7, '.', "-123456.7"},
  };
  LenString out[PSTR_MAX_LEN + 2];
  // The form depends on the size: 999999999999999 and 1e-7 are written plainly, 1e15 and 1.5e-8
  // with an exponent. Without a decimal character the digits are written as a whole number and the
  // exponent makes up for it, so 1.5 becomes 15E-01.
  for (const auto &c : cases) {
    intl.decimal_char = c.decimal;
    EXPECT_EQ(from_pstr(real_to_exact_pstr(out, c.value)), c.text) << c.text;
    // To the reader the infinity's text is an ordinary finite number, so it cannot come back as an
    // infinity.
    if (!std::isfinite(c.value)) continue;
    const char *cursor = reinterpret_cast<const char *>(out + 1);
    double back = -99;
    text_to_real(&cursor, &back);
    EXPECT_EQ(0, *cursor) << c.text;
    // Since == takes -0 and 0 as equal, the sign of a zero is not checked here.
    EXPECT_EQ(c.value, back) << c.text;
  }
}

// Random doubles of every magnitude read back bit for bit. A longer soak:
// VORLA_FUZZ_SECONDS=n.
TEST_F(NumTextTest, RealToExactTextReadsBack) {
  const char *seconds = std::getenv("VORLA_FUZZ_SECONDS");
  // Without the variable the span is 0 and the loop ends after 20000 rounds; a number of seconds
  // can lengthen the run but not shorten it.
  const auto stop = std::chrono::steady_clock::now() +
                    std::chrono::seconds(seconds != nullptr ? std::atoi(seconds) : 0);
  std::mt19937_64 rng(11);
  LenString out[PSTR_MAX_LEN + 2];
  for (int i = 0; i < 20000 || std::chrono::steady_clock::now() < stop; i++) {
    uint64_t bits = rng();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    // Writer and reader use the same setting, so each text is read back under the decimal
    // character it was written with, including none at all.
    intl.decimal_char = i % 3 == 0 ? ',' : i % 3 == 1 ? '.' : 0;
    real_to_exact_pstr(out, value);
    const char *cursor = reinterpret_cast<const char *>(out + 1);
    double back;
    text_to_real(&cursor, &back);
    ASSERT_EQ(0, *cursor) << from_pstr(out);
    // Comparing the bytes is stricter than ==, which would let a lost minus sign on a zero pass.
    ASSERT_EQ(0, std::memcmp(&value, &back, sizeof value)) << from_pstr(out);
  }
}

// Numbers of few decimals, as files of numbers hold them: the text has
// the decimals written and no more, as many digits as the shortest text
// from to_chars, and reads back.
TEST_F(NumTextTest, ShortDecimalsGiveTheirOwnDigits) {
  std::mt19937_64 rng(106);
  LenString out[PSTR_MAX_LEN + 2];
  intl.decimal_char = '.';
  for (int i = 0; i < 20000; i++) {
    const int decimals = static_cast<int>(rng() % 8);
    // The shift by 0 to 49 bits spreads the sizes from a single digit up to sixteen.
    const int64_t whole = static_cast<int64_t>(rng() % 10000000000000000ULL) >> (rng() % 50);
    std::string digits = std::to_string(whole);
    // Pads with zeros so that a digit is left before the point: 45 with four decimals becomes
    // "00045" and then "0.0045".
    if (digits.size() <= static_cast<size_t>(decimals))
      digits.insert(0, decimals + 1 - digits.size(), '0');
    std::string text = decimals == 0 ? digits
                                     : digits.substr(0, digits.size() - decimals) + "." +
                                           digits.substr(digits.size() - decimals);
    if (rng() % 2) text.insert(0, "-");
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    real_to_exact_pstr(out, value);
    const std::string written = from_pstr(out);
    char shortest[64];
    const char *end =
        std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific)
            .ptr;
    // Cutting the scientific form at its e leaves the shortest digits with their point and sign.
    const std::string mantissa(static_cast<const char *>(shortest),
                               std::find(static_cast<const char *>(shortest), end, 'e'));
    // Reduces a text to its significant digits, without sign, point, exponent, or leading and
    // trailing zeros: "-0.0045", "45E-04" and "4.5" all give "45". A zero gives "0".
    const auto significant = [](const std::string &t) {
      std::string d;
      for (char c : t.substr(0, t.find_first_of("eE"))) {
        if (c >= '0' && c <= '9' && !(d.empty() && c == '0')) d += c;
      }
      while (d.size() > 1 && d.back() == '0') d.pop_back();
      return d.empty() ? std::string("0") : d;
    };
    // The digits are held against to_chars and not against `text`, because a sixteen-digit number
    // may have a shorter text that reads as the same double.
    ASSERT_EQ(significant(written), significant(mantissa)) << text << " " << written;
    const char *cursor = reinterpret_cast<const char *>(out + 1);
    double back = -1;
    text_to_real(&cursor, &back);
    ASSERT_EQ(0, *cursor) << written;
    ASSERT_EQ(value, back) << text << " " << written;  // "-0" reads as 0
  }
}

// Decimal texts of up to 17 digits, at any place of the point and with an
// exponent, read as std::from_chars reads them: the short ones take the
// exact product or quotient, the long ones the full conversion.
TEST_F(NumTextTest, ShortDecimalTextsReadCorrectlyRounded) {
  std::mt19937_64 rng(107);
  intl.decimal_char = '.';
  for (int i = 0; i < 20000; i++) {
    std::string text;
    // A double holds every whole number up to 2^53, about 9.007e15. Texts of 16 and 17 digits can
    // pass that, so lengths up to 17 cover both sides of the limit.
    const int n = 1 + static_cast<int>(rng() % 17);
    for (int k = 0; k < n; k++) text += static_cast<char>('0' + rng() % 10);
    // The point may also come first or last, as in ".25" or "25.".
    text.insert(rng() % (n + 1), ".");
    // About a quarter of the texts get an exponent, from -25 to 24.
    if (rng() % 4 == 0) text += "e" + std::to_string(static_cast<int>(rng() % 50) - 25);
    if (text == "." || text.rfind(".e", 0) == 0) continue;
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const char *cursor = text.c_str();
    double value = -1;
    text_to_real(&cursor, &value);
    // The bits must be the same, since the nearest double is a single definite value and leaves no
    // room for a tolerance.
    ASSERT_EQ(0, std::memcmp(&value, &expected, sizeof value)) << text;
  }
}

}  // namespace

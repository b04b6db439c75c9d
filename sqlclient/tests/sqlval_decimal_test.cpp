// Decimal arithmetic, rounding, conversions, text and stored forms.
#include "sqlclient/values/sqlval_decimal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "sqlclient/tests/value_locale_ready.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_numeric.h"

namespace {

SqlDecimal dec(const char *text) {
  SqlDecimal d;
  EXPECT_EQ(sqlval_decimal_from_text(text, -1, &d), 0) << text;
  return d;
}

// A decimal that lives until sixteen later calls.
const SqlDecimal *P(const char *text) {
  // The functions under test take pointers, and the address of a temporary cannot be taken, so
  // values live in static slots. A pointer kept across many calls would see its slot reused.
  static SqlDecimal ring[16];
  static int next = 0;
  SqlDecimal *slot = &ring[next++ % 16];
  *slot = dec(text);
  return slot;
}

// Writes the base-100 digits with a point after each, so that 1 and 23 cannot be mistaken for 12
// and 3.
std::string digits_of(const SqlDecimal &d) {
  std::string s;
  for (int i = 0; i < d.digit_count; i++) s += std::to_string(d.digits[i]) + ".";
  return s;
}

std::string fixed(const SqlDecimal &d, int width, int decimals, int *result) {
  // The field is exactly as wide as asked, with no terminator expected. The question marks make a
  // byte that was never written visible in the comparison.
  std::string field(size_t(width), '?');
  *result = sqlval_decimal_to_text(&d, field.data(), width, decimals);
  return field;
}

class DecimalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ready_value_locale();
    ValueContext *context = sqlval_context();
    ASSERT_NE(context, nullptr);
    context->dbmoney = nullptr;
    context->decimal_point = nullptr;
    context->thousands_sep = nullptr;
    // Must follow the changes to the context, so that symbols worked out under another test's
    // separators are not used again.
    sqlval_numeric_symbols_reset();
  }
};

TEST_F(DecimalTest, RoundsHalfAwayFromZeroAndTruncatesTowardZero) {
  SqlDecimal d = dec("0.5");
  sqlval_decimal_round(&d, 0);
  EXPECT_EQ(sqlval_decimal_compare(&d, P("1")), 0);
  d = dec("-0.5");
  sqlval_decimal_round(&d, 0);
  EXPECT_EQ(sqlval_decimal_compare(&d, P("-1")), 0);
  d = dec("0.4");
  sqlval_decimal_trunc(&d, 0);
  // Truncating 0.4 leaves a zero, which has no digits and a positive sign.
  EXPECT_EQ(d.digit_count, 0);
  EXPECT_EQ(d.sign, 1);
  d = dec("123.456");
  sqlval_decimal_round(&d, 2);
  EXPECT_EQ(sqlval_decimal_compare(&d, P("123.46")), 0);
  d = dec("-123.456");
  sqlval_decimal_trunc(&d, 1);
  EXPECT_EQ(sqlval_decimal_compare(&d, P("-123.4")), 0);
}

TEST_F(DecimalTest, ArithmeticEdges) {
  SqlDecimal sum;
  ASSERT_EQ(sqlval_decimal_add(P("1"), P("-1"), &sum), 0);
  // The one form of zero: lowest exponent, positive sign, no digits, even when a negative operand
  // took part.
  EXPECT_EQ(sum.exponent, -64);
  EXPECT_EQ(sum.sign, 1);
  EXPECT_EQ(sum.digit_count, 0);

  SqlDecimal third;
  ASSERT_EQ(sqlval_decimal_div(P("1"), P("3"), &third), 0);
  // Sixteen base-100 digits are 32 decimal ones, the full length of a value, so 1/3 is 33 sixteen
  // times.
  ASSERT_EQ(third.digit_count, 16);
  for (int i = 0; i < 16; i++) EXPECT_EQ(third.digits[i], 33);

  SqlDecimal out;
  EXPECT_EQ(sqlval_decimal_div(P("1"), P("0"), &out), SQLVAL_ERR_DIVIDE_BY_ZERO);
  EXPECT_EQ(out.digit_count, 0);

  // 34 significant digits round half up to 32.
  ASSERT_EQ(sqlval_decimal_add(P("1234567890123456789012345678901200"), P("50"), &sum), 0);
  // The last pair, 50, is dropped and raises the pair before it from 12 to 13.
  EXPECT_EQ(sqlval_decimal_compare(&sum, P("1234567890123456789012345678901300")), 0);

  SqlDecimal null_value, result;
  sqlval_decimal_set_null(&null_value);
  EXPECT_EQ(sqlval_decimal_mul(&null_value, P("2"), &result), 0);
  // A sign of -1 marks NULL. It passes through arithmetic without an error, and comparing it gives
  // -2 even against another NULL.
  EXPECT_EQ(result.sign, -1);
  EXPECT_EQ(sqlval_decimal_compare(&null_value, &result), -2);

  EXPECT_EQ(sqlval_decimal_sub(P("10.25"), P("0.5"), &result), 0);
  EXPECT_EQ(sqlval_decimal_compare(&result, P("9.75")), 0);
  // 1e200 would need exponent 101 and 1e-200 exponent -99, both outside the range of -64 to 63.
  EXPECT_EQ(sqlval_decimal_mul(P("1e100"), P("1e100"), &result), SQLVAL_ERR_OVERFLOW);
  EXPECT_EQ(sqlval_decimal_mul(P("1e-100"), P("1e-100"), &result), SQLVAL_ERR_UNDERFLOW);
}

// Exponents run from -64 to 63: at either end the value is made, one past
// it is clipped to that end with its digits kept, and reported.
TEST_F(DecimalTest, ExponentsHoldAtTheirEndsAndReportOnePast) {
  struct Case {
    int exponent, result, stored;
  } cases[] = {
      {63, 0, 63},
      {64, SQLVAL_ERR_OVERFLOW, 63},
      {-64, 0, -64},
      {-65, SQLVAL_ERR_UNDERFLOW, -64},
  };
  // Two digits without a leading zero, so the exponent passed in is the one checked and the kept
  // digits are easy to see.
  const uint8_t digits[] = {12, 34};
  for (const Case &c : cases) {
    SqlDecimal d{};
    EXPECT_EQ(sqlval_decimal_make(&d, 1, c.exponent, digits, 2), c.result) << c.exponent;
    EXPECT_EQ(d.exponent, c.stored) << c.exponent;
    EXPECT_EQ(digits_of(d), "12.34.") << c.exponent;
  }
  // Leading zero bytes lower the exponent before the check.
  const uint8_t padded[] = {0, 12};
  SqlDecimal d{};
  EXPECT_EQ(sqlval_decimal_make(&d, 1, 64, padded, 2), 0);
  EXPECT_EQ(d.exponent, 63);
}

// Products and quotients against Python's exact fractions.
TEST_F(DecimalTest, RandomProductsAndQuotientsMatchExactFractions) {
  // A line holds the first operand, the operator, the second operand and the expected result,
  // separated by blanks.
  std::ifstream in(VORLA_SOURCE_DIR "/sqlclient/tests/data/decimal_cases.txt");
  ASSERT_TRUE(in);
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string a, op, b, want;
    fields >> a >> op >> b >> want;
    SqlDecimal x = dec(a.c_str()), y = dec(b.c_str()), expected = dec(want.c_str()), got;
    int err = op == "*" ? sqlval_decimal_mul(&x, &y, &got) : sqlval_decimal_div(&x, &y, &got);
    ASSERT_EQ(err, 0) << line;
    // Exponent, sign and digits are compared one by one, which checks the stored form and the last
    // rounded digit, not just equality by value.
    EXPECT_EQ(got.exponent, expected.exponent) << line;
    EXPECT_EQ(got.sign, expected.sign) << line;
    EXPECT_EQ(digits_of(got), digits_of(expected)) << line;
    cases++;
  }
  // Without this an empty data file would let the test pass unnoticed.
  EXPECT_GT(cases, 0);
}

TEST_F(DecimalTest, IntegerConversions) {
  SqlDecimal d;
  int32_t i = 0;
  ASSERT_EQ(sqlval_decimal_from_int(2147483647, &d), 0);
  ASSERT_EQ(sqlval_decimal_to_int(&d, &i), 0);
  EXPECT_EQ(i, 2147483647);
  // One past the largest int overflows, while the fraction in the next case is cut off, not
  // rounded: -2147483647.9 still fits.
  EXPECT_EQ(sqlval_decimal_to_int(P("2147483648"), &i), SQLVAL_ERR_OVERFLOW);
  EXPECT_EQ(sqlval_decimal_to_int(P("-2147483647.9"), &i), 0);
  EXPECT_EQ(i, -2147483647);
  sqlval_decimal_set_null(&d);
  ASSERT_EQ(sqlval_decimal_to_int(&d, &i), 0);
  // NULL becomes INT32_MIN, so that number is not available as an ordinary value.
  EXPECT_EQ(i, INT32_MIN);
  int16_t s = 0;
  EXPECT_EQ(sqlval_decimal_to_smallint(P("32768"), &s), SQLVAL_ERR_OVERFLOW);
  ASSERT_EQ(sqlval_decimal_to_smallint(P("-32767"), &s), 0);
  EXPECT_EQ(s, -32767);
  ASSERT_EQ(sqlval_decimal_from_smallint(INT16_MIN, &d), 0);
  // The same rule in reverse: the smallest smallint is read as NULL.
  EXPECT_EQ(d.sign, -1);
}

TEST_F(DecimalTest, BinaryFloatingPoint) {
  SqlDecimal d;
  ASSERT_EQ(sqlval_decimal_from_double(0.1, &d), 0);
  // 0.1 has no exact binary form, so the conversion must give the short decimal and not the digits
  // of the nearest double.
  EXPECT_EQ(sqlval_decimal_compare(&d, P("0.1")), 0);
  ASSERT_EQ(sqlval_decimal_from_double(-12345.678, &d), 0);
  EXPECT_EQ(sqlval_decimal_compare(&d, P("-12345.678")), 0);
  ASSERT_EQ(sqlval_decimal_from_float(0.001f, &d), 0);
  EXPECT_EQ(sqlval_decimal_compare(&d, P("0.001")), 0);
  double x = 0;
  ASSERT_EQ(sqlval_decimal_to_double(P("-123.5e-7"), &x), 0);
  EXPECT_DOUBLE_EQ(x, -123.5e-7);
  ASSERT_EQ(sqlval_decimal_to_double(P("42e30"), &x), 0);
  EXPECT_DOUBLE_EQ(x, 42e30);
  sqlval_decimal_set_null(&d);
  ASSERT_EQ(sqlval_decimal_to_double(&d, &x), 0);
  // A NULL double has all bits set, which is a NaN. A NaN does not equal itself, so the bits are
  // compared instead.
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  EXPECT_EQ(bits, ~uint64_t(0));
  double ones;
  std::memset(&ones, 0xff, sizeof ones);
  // The same bit pattern must turn back into NULL.
  ASSERT_EQ(sqlval_decimal_from_double(ones, &d), 0);
  EXPECT_EQ(d.sign, -1);
}

TEST_F(DecimalTest, TextReading) {
  sqlval_context()->thousands_sep = ",";
  // The separator takes effect only once the symbols are worked out again.
  sqlval_numeric_symbols_reset();
  SqlDecimal d;
  // Blanks around the number and the separators inside it are skipped: -1234.50 times 100 is
  // -123450.
  EXPECT_EQ(sqlval_decimal_from_text(" -1,234.50e2 ", -1, &d), 0);
  EXPECT_EQ(sqlval_decimal_compare(&d, P("-123450")), 0);
  EXPECT_EQ(sqlval_decimal_from_text("1.2.3", -1, &d), SQLVAL_ERR_NOT_NUMBER);
  // A refused text leaves zero, not NULL; NULL is what blank and empty texts give, without an
  // error.
  EXPECT_EQ(d.digit_count, 0);
  EXPECT_EQ(d.sign, 1);
  EXPECT_EQ(sqlval_decimal_from_text("0x1F", -1, &d), 0);
  EXPECT_EQ(sqlval_decimal_compare(&d, P("31")), 0);
  EXPECT_EQ(sqlval_decimal_from_text("   ", -1, &d), 0);
  EXPECT_EQ(d.sign, -1);
  EXPECT_EQ(sqlval_decimal_from_text("", -1, &d), 0);
  EXPECT_EQ(d.sign, -1);
  // Covers missing digits, stray characters and a doubled sign. 1e200 is well formed but out of
  // range, and the text reader reports it with the same code as the others.
  struct Bad {
    const char *text;
  } bad[] = {{"12a"}, {"."}, {"1e"}, {"e5"}, {"0x"}, {"0x1G"}, {"1e200"}, {"--1"}};
  for (const Bad &b : bad)
    EXPECT_EQ(sqlval_decimal_from_text(b.text, -1, &d), SQLVAL_ERR_NOT_NUMBER) << b.text;
  // Digits beyond 32 only move the exponent; the length bounds the text.
  EXPECT_EQ(sqlval_decimal_from_text("123456789012345678901234567890123456", -1, &d), 0);
  // The 36 digits before the point make 18 pairs, though only 16 pairs are kept.
  EXPECT_EQ(d.exponent, 18);
  // The length limits reading to the first two characters, whereas -1 in the other calls reads up
  // to the terminator.
  EXPECT_EQ(sqlval_decimal_from_text("12345", 2, &d), 0);
  EXPECT_EQ(sqlval_decimal_compare(&d, P("12")), 0);
}

TEST_F(DecimalTest, FixedTextFallsBackToFewerDecimalsThenExponentForm) {
  SqlDecimal d = dec("12345.678");
  // In these rows the plain form keeps one blank at the end. 12345.68 would fill a width of 8, so
  // a decimal is given up and 12345.7 is written. A width of 5 cannot hold 12346 and a blank, so
  // the exponent form is used, and at 4 the field is filled with stars and the result is -1.
  struct Case {
    int width, decimals;
    const char *want;
    int result;
  } cases[] = {
      {6, 2, "12346 ", 0},        {5, 2, "1e04 ", 0},        {4, 2, "****", -1},
      {12, 2, "12345.68    ", 0}, {10, -1, "12345.678 ", 0}, {8, 3, "12345.7 ", 0},
  };
  for (const Case &c : cases) {
    int result;
    EXPECT_EQ(fixed(d, c.width, c.decimals, &result), c.want) << c.width;
    EXPECT_EQ(result, c.result) << c.width;
  }
  int result;
  EXPECT_EQ(fixed(dec("-0.05"), 8, 3, &result), "-0.050  ");
  EXPECT_EQ(fixed(dec("0.00001234"), 6, 2, &result), "0.00  ");
  EXPECT_EQ(fixed(dec("0.00001234"), 3, 2, &result), "***");
  EXPECT_EQ(result, -1);
  // The plain text would fill all 8 places, so the exponent form is taken, and that one may use
  // the full width.
  EXPECT_EQ(fixed(dec("-1234567"), 8, 0, &result), "-1.23e06");
  SqlDecimal null_value;
  sqlval_decimal_set_null(&null_value);
  EXPECT_EQ(fixed(null_value, 3, 2, &result), "   ");
  char field[12];
  // Up to 16 decimals are allowed, but the zeros after the last digit are replaced by blanks. The
  // field has no terminator, so the string is built with its length.
  EXPECT_EQ(sqlval_decimal_to_text_trim(P("0.000125"), field, 11, 16), 0);
  EXPECT_EQ(std::string(field, 11), "0.000125   ");
  // Widths and decimals beyond any value's digits stay inside the field.
  std::string wide(300, '?');
  EXPECT_EQ(sqlval_decimal_to_text_trim(P("-0.000125"), wide.data(), 300, 250), 0);
  EXPECT_EQ(wide.substr(0, 10), "-0.000125 ");
  EXPECT_EQ(sqlval_decimal_to_text(P("1e-100"), wide.data(), 300, 250), 0);
  EXPECT_EQ(wide.substr(0, 4), "0.00");
  // The digit 1 is the 100th decimal. After the leading 0 and the point it stands at index 101,
  // the middle of the three characters taken here.
  EXPECT_EQ(wide.substr(100, 3), "010");
}

TEST_F(DecimalTest, DigitStrings) {
  int dexp, negative;
  const char *s = sqlval_decimal_digits_e(P("-99.96"), 3, &dexp, &negative);
  ASSERT_NE(s, nullptr);
  // Rounding 99.96 to three digits carries into a new place, so the digits are 100 and the point
  // goes after the third. The sign is reported separately.
  EXPECT_STREQ(s, "100");
  EXPECT_EQ(dexp, 3);
  EXPECT_EQ(negative, 1);
  s = sqlval_decimal_digits_f(P("0.0456"), 3, &dexp, &negative);
  // Here 3 counts decimals, not digits: 0.0456 rounds to 0.046. The digits start at the 4, and -1
  // puts one zero between the point and them.
  EXPECT_STREQ(s, "46");
  EXPECT_EQ(dexp, -1);
  char small[3];
  // Five digits do not fit into three bytes, while the two digits of 1.5 and their terminator just
  // do.
  EXPECT_EQ(sqlval_decimal_digits_e_into(P("123"), 5, &dexp, &negative, small, 3),
            SQLVAL_ERR_NO_ROOM);
  EXPECT_EQ(sqlval_decimal_digits_f_into(P("1.5"), 1, &dexp, &negative, small, 3), 0);
  EXPECT_STREQ(small, "15");
}

TEST_F(DecimalTest, StoredForm) {
  uint8_t bytes[8];
  // Negative values are stored as complements: the digit 1 becomes 100 - 1 = 99. The first byte is
  // then below the 0x80 of zero, so comparing the bytes puts -1 before zero.
  sqlval_decimal_to_stored(P("-1"), bytes, 3);
  EXPECT_EQ(bytes[0], 62);
  EXPECT_EQ(bytes[1], 99);
  EXPECT_EQ(bytes[2], 0);
  sqlval_decimal_to_stored(P("0"), bytes, 4);
  EXPECT_EQ(bytes[0], 0x80);
  EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0);
  SqlDecimal d;
  sqlval_decimal_set_null(&d);
  sqlval_decimal_to_stored(&d, bytes, 4);
  // NULL is all zero bytes and differs from zero only in the first byte.
  EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0);
  sqlval_decimal_from_stored(&d, bytes, 4);
  EXPECT_EQ(d.sign, -1);
  const char *round_trips[] = {"-1", "123.45", "-123.45", "0.0001", "-99999999.99", "1"};
  for (const char *text : round_trips) {
    sqlval_decimal_to_stored(P(text), bytes, 8);
    sqlval_decimal_from_stored(&d, bytes, 8);
    EXPECT_EQ(sqlval_decimal_compare(&d, P(text)), 0) << text;
  }
  // Rounding on the first dropped digit carries into the exponent.
  sqlval_decimal_to_stored(P("99.995"), bytes, 3);
  sqlval_decimal_from_stored(&d, bytes, 3);
  // Three bytes hold the exponent and two digits, 99 and 99. The dropped 50 rounds them up to
  // 100.00, which needs a higher exponent.
  EXPECT_EQ(sqlval_decimal_compare(&d, P("100")), 0);
  // The argument is the precision times 256 plus the scale. Pairs are counted from the point
  // outwards, so 5 digits with 3 decimals take one pair before it and two after, and with the
  // exponent byte that makes 4.
  EXPECT_EQ(sqlval_decimal_stored_size(4 * 256 + 2), 3);
  EXPECT_EQ(sqlval_decimal_stored_size(5 * 256 + 3), 4);
}

TEST_F(DecimalTest, PrecisionAndFit) {
  EXPECT_EQ(sqlval_decimal_precision(P("123.45")), 5 * 256 + 2);
  // Zeros before the point count towards the precision, but the leading zero of 0.5 does not.
  EXPECT_EQ(sqlval_decimal_precision(P("100")), 3 * 256);
  EXPECT_EQ(sqlval_decimal_precision(P("0.5")), 1 * 256 + 1);
  SqlDecimal d = dec("123.456");
  EXPECT_EQ(sqlval_decimal_fit(&d, 5 * 256 + 2), 0);
  EXPECT_EQ(sqlval_decimal_compare(&d, P("123.46")), 0);
  d = dec("123.456");
  // Four digits with two decimals leave two places before the point, and 123 needs three.
  EXPECT_EQ(sqlval_decimal_fit(&d, 4 * 256 + 2), -1);
  d = dec("123.456");
  // A scale of 255 sets no number of decimals, so only the four digits count and 123.456 becomes
  // 123.5.
  EXPECT_EQ(sqlval_decimal_fit(&d, 4 * 256 + 255), 0);
  EXPECT_EQ(sqlval_decimal_compare(&d, P("123.5")), 0);
  d = dec("99.995");
  // The value is checked after rounding: 99.995 has two places before the point but becomes
  // 100.00, which needs three.
  EXPECT_EQ(sqlval_decimal_fit(&d, 4 * 256 + 2), -1);
}

TEST_F(DecimalTest, DivmodSmall) {
  SqlDecimal d = dec("1234567");
  int remainder = 0;
  // The quotient replaces d and the rest goes to remainder: 1234567 is 20576 * 60 + 7.
  sqlval_decimal_divmod_small(&d, 60, &remainder);
  EXPECT_EQ(remainder, 1234567 % 60);
  EXPECT_EQ(sqlval_decimal_compare(&d, P("20576")), 0);
}

}  // namespace

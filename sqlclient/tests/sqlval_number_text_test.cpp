// Number reading, money text under DBMONEY, and values in character fields.
#include "sqlclient/values/sqlval_number_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_field.h"
#include "sqlclient/values/sqlval_locale.h"
#include "sqlclient/values/sqlval_numeric.h"

namespace {

class NumberTextTest : public ::testing::Test {
 protected:
  void SetUp() override { settings(nullptr, nullptr, nullptr); }
  void TearDown() override { settings(nullptr, nullptr, nullptr); }
  // The symbols as set by hand, without a client locale.
  static void settings(const char *dbmoney, const char *decimal, const char *thousands) {
    // Without a client locale, the symbols depend on the three context fields set below.
    sqlval_set_client_locale(nullptr);
    ValueContext *context = sqlval_context();
    context->dbmoney = dbmoney;
    context->decimal_point = decimal;
    context->thousands_sep = thousands;
    // Comes after the fields are set, so that the symbols are worked out anew from them and not
    // kept from an earlier test.
    sqlval_numeric_symbols_reset();
  }
};

SqlValue integer_value(int32_t v) {
  // The zeroed indicator marks the value as present; a negative one means null.
  SqlValue value = {};
  value.type = SQL_TYPE_INTEGER;
  value.integer = v;
  return value;
}

// The precision word holds the digits in its high byte and the decimals in its low byte: 5 * 256 +
// 2 is five digits, two of them decimals. The text is read with the decimal separator in force, so
// settings() must run first: "12,5" needs the comma of "DM,".
SqlValue decimal_value(int type, const char *text, int precision_word) {
  SqlValue value = {};
  value.type = int16_t(type);
  value.precision = int16_t(precision_word);
  EXPECT_EQ(sqlval_decimal_from_text(text, -1, &value.decimal), 0);
  return value;
}

std::string field_of(const SqlValue &value, int width, int left, int *result) {
  char field[90];
  // The '?' filling makes any place left unwritten show up in the comparison.
  std::memset(field, '?', sizeof field);
  *result = sqlval_value_to_field(&value, field, width, left);
  // Width 0 gives a zero-terminated text of its natural length; any other width fills exactly that
  // many places, so the length must be given here.
  return width == 0 ? std::string(field) : std::string(field, size_t(width));
}

TEST_F(NumberTextTest, DbmoneySettings) {
  // The last separator in the setting is the decimal one: what stands before it leads the amount,
  // what stands after it follows, and the other of '.' and ',' separates thousands.
  settings("DM,", nullptr, nullptr);
  const NumericSymbols *s = sqlval_numeric_symbols();
  EXPECT_STREQ(s->currency_prefix, "DM");
  EXPECT_STREQ(s->decimal_sep, ",");
  EXPECT_STREQ(s->thousands_sep, ".");
  EXPECT_EQ(s->load_state, 1);
  settings(".FF", nullptr, nullptr);
  s = sqlval_numeric_symbols();
  EXPECT_STREQ(s->currency_prefix, "");
  EXPECT_STREQ(s->currency_suffix, "FF");
  EXPECT_STREQ(s->decimal_sep, ".");
  EXPECT_STREQ(s->thousands_sep, ",");
  settings("US1$.", nullptr, nullptr);
  // A digit in the symbol is replaced by '*', so it cannot be taken for part of the amount.
  EXPECT_STREQ(sqlval_numeric_symbols()->currency_prefix, "US*$");
  settings(nullptr, nullptr, nullptr);
  s = sqlval_numeric_symbols();
  EXPECT_STREQ(s->currency_prefix, "$");
  EXPECT_EQ(s->load_state, 2);
  EXPECT_EQ(sqlval_frac_digits(), 2);
}

TEST_F(NumberTextTest, ReadDouble) {
  struct Case {
    const char *text;
    int result;
    double want;
  } cases[] = {
      {"1.5e3", 0, 1500},         {"0x1A", 0, 26},       {"-0x10", 0, -16},
      {"1e400", -1223, 0},        {"12abc", -1213, 0},   {"abc", -1213, 0},
      {"  -0.0025 ", 0, -0.0025}, {"1e+", -1216, 0},     {".5", 0, 0.5},
      {"000123.4500", 0, 123.45}, {"1e99999", -1216, 0}, {"1.0e-5\n", 0, 1e-5},
  };
  // "1e400" has a readable exponent but is too large for a double, giving -1223; "1e99999" fails
  // on the exponent itself, with the same -1216 as "1e+", which has no exponent digits.
  for (const Case &c : cases) {
    double x = 0;
    EXPECT_EQ(sqlval_read_double(c.text, &x), c.result) << c.text;
    if (c.result == 0) {
      EXPECT_DOUBLE_EQ(x, c.want) << c.text;
    }
  }
  double x;
  ASSERT_EQ(sqlval_read_double("   ", &x), 0);
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  // Blank text reads as null, a double with every bit set. That pattern is a NaN, which equals
  // nothing, not even itself, so the bits are compared.
  EXPECT_EQ(bits, ~uint64_t(0));
  int e = 0;
  EXPECT_EQ(sqlval_read_exponent(" -12 ", &e), 0);
  EXPECT_EQ(e, -12);
  EXPECT_EQ(sqlval_read_exponent("40000", &e), SQLVAL_ERR_EXPONENT_RANGE);
  EXPECT_EQ(sqlval_read_exponent("1x", &e), SQLVAL_ERR_NOT_NUMBER);
  EXPECT_EQ(sqlval_read_exponent("", &e), 0);
  // An empty exponent is no error either, but gives -32768.
  EXPECT_EQ(e, -32768);
}

// Numbers of more digits than a double keeps read as the nearest double,
// to the last bit.
TEST_F(NumberTextTest, ReadDoubleGivesTheNearestDouble) {
  struct Case {
    const char *text;
    double want;
  } cases[] = {
      {"9223372036854775807", 9223372036854775808.0},
      {"-9223372036854775808", -9223372036854775808.0},
      {"9007199254740993", 9007199254740992.0},
      {"8.9884656743115795e307", 8.9884656743115795e307},
      {"2.2250738585072014E-308", 2.2250738585072014e-308},
      {"0.30000000000000004", 0.30000000000000004},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
  };
  for (const Case &c : cases) {
    double x = 0;
    ASSERT_EQ(sqlval_read_double(c.text, &x), 0) << c.text;
    // Compared exactly, since EXPECT_DOUBLE_EQ lets a few last places differ. 9007199254740993 is
    // 2^53 + 1, halfway between two doubles, and goes to the even one, 9007199254740992.
    EXPECT_EQ(x, c.want) << c.text;
  }
}

TEST_F(NumberTextTest, ReadDoubleUnderCommaDecimal) {
  settings("DM,", nullptr, nullptr);
  double x = 0;
  EXPECT_EQ(sqlval_read_double("12,3456789012345678", &x), 0);
  EXPECT_EQ(x, 12.3456789012345678);
  EXPECT_EQ(sqlval_read_double("12,25", &x), 0);
  EXPECT_DOUBLE_EQ(x, 12.25);
  // The comma replaces the point and does not join it, so a point is now refused.
  EXPECT_EQ(sqlval_read_double("12.25", &x), SQLVAL_ERR_NOT_NUMBER);
}

TEST_F(NumberTextTest, MoneyText) {
  settings("DM,", nullptr, nullptr);
  char out[40];
  sqlval_money_decorate("12,50", out, sizeof out);
  EXPECT_STREQ(out, "DM12,50");
  // Blanks, symbol and thousands points go, but the decimal comma stays; normalising below also
  // turns it into a point.
  sqlval_money_undecorate("  DM1.234,50", 12, out, sizeof out);
  EXPECT_STREQ(out, "1234,50");
  EXPECT_EQ(sqlval_normalise_number_text("1.234,5", out, 10), 0);
  EXPECT_STREQ(out, "1234.5");
  // "1234.5" needs six places, so a size of 3 is refused.
  EXPECT_EQ(sqlval_normalise_number_text("1.234,5", out, 3), SQLVAL_ERR_NO_ROOM);
  EXPECT_EQ(sqlval_currency_prefix_len(), 2);
  EXPECT_EQ(sqlval_currency_suffix_len(), 0);
  char number[] = "1.5e+200  ";
  sqlval_insert_decimal_sep(number, 10);
  EXPECT_STREQ(number, "1,5e+200  ");
}

TEST_F(NumberTextTest, MultiByteDecimalSeparatorMovesTheRest) {
  settings(nullptr, "::", nullptr);
  // The two-character separator needs one place more, which the trailing blank provides.
  char number[] = "1.5e+20 ";
  sqlval_insert_decimal_sep(number, 8);
  EXPECT_STREQ(number, "1::5e+20");
  // With no blank to give up, the text is cut before the separator and blanked, so no digits are
  // lost from its end unnoticed.
  char tight[] = "1.5e+20";
  sqlval_insert_decimal_sep(tight, 7);
  EXPECT_STREQ(tight, "1      ");
}

TEST_F(NumberTextTest, ValuesIntoFields) {
  int result;
  EXPECT_EQ(field_of(integer_value(12345), 3, 0, &result), "***");
  EXPECT_EQ(result, SQLVAL_ERR_FIELD_TOO_SMALL);
  EXPECT_EQ(field_of(integer_value(12345), 8, 0, &result), "   12345");
  EXPECT_EQ(field_of(integer_value(12345), 8, 1, &result), "12345   ");
  // A field exactly as wide as the value holds it whole.
  EXPECT_EQ(field_of(integer_value(12345), 5, 0, &result), "12345");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(field_of(integer_value(-12345), 6, 1, &result), "-12345");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(field_of(integer_value(-7), 0, 0, &result), "-7");
  SqlValue null_value = integer_value(0);
  null_value.indicator = -1;
  EXPECT_EQ(field_of(null_value, 8, 0, &result), "        ");
  // Rounded to the two decimals of the precision word, 123.456 gives 123.46.
  EXPECT_EQ(field_of(decimal_value(SQL_TYPE_DECIMAL, "123.456", 5 * 256 + 2), 10, 1, &result),
            "123.46    ");
  SqlValue text = {};
  text.type = SQL_TYPE_CHAR;
  text.text = "abcdef";
  text.text_length = 6;
  // Characters are cut where a number would turn into '*', and they stay at the left although left
  // is 0.
  EXPECT_EQ(field_of(text, 4, 0, &result), "abcd");
  EXPECT_EQ(field_of(text, 8, 0, &result), "abcdef  ");
  SqlValue dbl = {};
  dbl.type = SQL_TYPE_FLOAT;
  dbl.dbl = 1.5;
  // Seventeen significant digits, enough to tell any two doubles apart; the very large value below
  // changes to exponent form.
  EXPECT_EQ(field_of(dbl, 0, 0, &result), "1.5000000000000000");
  dbl.dbl = 2e130;
  EXPECT_EQ(field_of(dbl, 0, 0, &result), "2.000000e+130");
}

TEST_F(NumberTextTest, MoneyCarriesTheDbmoneySymbols) {
  settings("DM,", nullptr, nullptr);
  int result;
  EXPECT_EQ(field_of(decimal_value(SQL_TYPE_MONEY, "12,5", 8 * 256 + 2), 12, 1, &result),
            "DM12,50     ");
  // The low byte 255 names no fixed number of decimals, yet the money text still shows two.
  settings(".FF", nullptr, nullptr);
  EXPECT_EQ(field_of(decimal_value(SQL_TYPE_MONEY, "12.5", 8 * 256 + 255), 12, 0, &result),
            "     12.50FF");
  // Without DBMONEY the locale's symbol leads; a field too small is all '*'.
  settings(nullptr, nullptr, nullptr);
  // The minus stands between symbol and digits; "$-12.50" takes seven of the eight places.
  EXPECT_EQ(field_of(decimal_value(SQL_TYPE_MONEY, "-12.5", 8 * 256 + 2), 8, 0, &result),
            " $-12.50");
  EXPECT_EQ(field_of(decimal_value(SQL_TYPE_MONEY, "123456.5", 8 * 256 + 2), 4, 0, &result),
            "****");
  EXPECT_EQ(result, SQLVAL_ERR_FIELD_TOO_SMALL);
}

TEST_F(NumberTextTest, StoredForms) {
  // Stored integers have their high byte first: ff fe is -2.
  const uint8_t smallint[] = {0xff, 0xfe};
  char field[12];
  EXPECT_EQ(sqlval_stored_to_text(smallint, SQL_TYPE_SMALLINT, 2, field, 4, 0), 0);
  EXPECT_EQ(std::string(field, 4), "  -2");
  // The lowest integer, 80 00 00 00, stands for null.
  const uint8_t null_int[] = {0x80, 0, 0, 0};
  SqlValue value;
  sqlval_stored_to_value(null_int, SQL_TYPE_INTEGER, 4, &value);
  EXPECT_LT(value.indicator, 0);
  uint8_t packed[4];
  SqlDecimal d;
  sqlval_decimal_from_text("-123.45", -1, &d);
  sqlval_decimal_to_stored(&d, packed, 4);
  // The third argument depends on the type: the byte count for integers, the precision word for
  // decimals.
  EXPECT_EQ(sqlval_stored_to_text(packed, SQL_TYPE_DECIMAL, 5 * 256 + 2, field, 8, 0), 0);
  EXPECT_EQ(std::string(field, 8), " -123.45");
  // The first byte is the length of the text behind it.
  const uint8_t varchar[] = {3, 'a', 'b', 'c'};
  EXPECT_EQ(sqlval_stored_to_text(varchar, SQL_TYPE_VARCHAR, 0, field, 0, 0), 0);
  EXPECT_STREQ(field, "abc");
  // Length 1 with a single zero byte is the null varchar, distinct from a text of length 0.
  const uint8_t null_varchar[] = {1, 0};
  sqlval_stored_to_value(null_varchar, SQL_TYPE_VARCHAR, 0, &value);
  EXPECT_LT(value.indicator, 0);
}

}  // namespace

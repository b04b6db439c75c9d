/*
 * Checks gl_strfmon against a locale with dollar conventions. The helper money formats one value
 * and returns the text, or the error number on failure, so expected results of both sorts are
 * plain strings. Each test builds its own locale, so the later ones can overwrite signs and layout
 * entries without affecting the others.
 */
#include "locale/money.h"

#include <gtest/gtest.h>

#include <string>

#include "locale/gl_errors.h"
#include "locale/tests/locale_data_fixture.h"

namespace {

std::unique_ptr<LocaleData> dollar_locale() {
  auto data = make_en_locale();
  set_dollar_money(*data);
  return data;
}

// The returned count must match the text without its terminator. A result may fill maximum
// exactly, with the terminator one byte further, so maximum has to stay below the 300 bytes of
// out.
std::string money(LocaleData &data, const char *format, double value, int32_t maximum = 60) {
  char out[300];
  data.ctx().error = 0;
  const int32_t n = gl_strfmon(&data.ctx(), out, maximum, format, value);
  if (n < 0) return "error " + std::to_string(data.ctx().error);
  EXPECT_EQ(n, static_cast<int32_t>(std::string(out).size()));
  return out;
}

TEST(Money, TheDollarLocaleLaysOutItsValues) {
  auto data = dollar_locale();
  // With #5, 123.45 is filled to ***123.45: two missing digits and the comma that five digits
  // would carry. The leading blank of a positive value stands where a negative one has its minus.
  struct Case {
    const char *format;
    double value;
    const char *expected;
  } cases[] = {
      {"%n", 1234.567, "$1,234.57"},
      {"%n", -1234.567, "-$1,234.57"},
      {"%(n", -1234.567, "($1,234.57)"},
      {"%(n", 1234.567, "$1,234.57"},
      {"%^n", 1234.567, "$1234.57"},
      {"%=*#5n", 123.45, " $***123.45"},
      {"%=*#5n", -123.45, "-$***123.45"},
      {"%11n|", 1234.567, "  $1,234.57|"},
      {"%-11n|", 1234.567, "$1,234.57  |"},
      {"%.0n", 2.5, "$3"},
      {"%n", 0.004, "$0.00"},
      {"%n", 999.995, "$1,000.00"},
      {"%!n", 12.0, "12.00"},
      {"%i", 1.5, "USD 1.50"},
      {"%.3n", 0.0005, "$0.001"},
      {"%#6n", 1234567.0, " $1,234,567.00"},
      {"%#3n", 12345.0, " $12,345.00"},
      {"%=0#5.1n", 7.0, " $000007.0"},
      {"a %% %n b", 1.0, "a % $1.00 b"},
  };
  for (const auto &c : cases) EXPECT_EQ(money(*data, c.format, c.value), c.expected) << c.format;
}

TEST(Money, SignPositionsAndSpacesFollowTheTable) {
  auto data = dollar_locale();
  int32_t *n = data->ctx().info.monetary_numbers;
  data->ctx().info.positive_sign = data->gltext("+");
  // A separation of 1 puts the blank between symbol and amount, 2 between symbol and sign where
  // they touch. Position 0 means parentheses unless the format has a plus. Layout numbers out of
  // range drop the amount and leave only padding and literal text.
  struct Case {
    int32_t precedes, separated, position;
    const char *format;
    double value;
    const char *expected;
  } cases[] = {{0, 1, 1, "%n", -5, "-5.00 $"},         {0, 0, 2, "%n", -5, "5.00$-"},
               {1, 2, 2, "%n", -5, "$5.00-"},          {0, 2, 2, "%n", -5, "5.00$ -"},
               {1, 1, 3, "%n", -5, "-$ 5.00"},         {0, 2, 3, "%n", -5, "5.00- $"},
               {1, 2, 4, "%n", -5, "$ -5.00"},         {0, 1, 4, "%n", -5, "5.00 $-"},
               {1, 0, 0, "%n", -5, "($5.00)"},         {1, 1, 0, "%+n", 5, "+$ 5.00"},
               {1, 2, 1, "%n", -5, "- $5.00"},         {5, 0, 1, "%6n|", -5, "      |"},
               {2147483647, 0, 1, "%4n|", 5, "    |"}, {1, 0, 7, "%n|", 5, "|"}};
  for (const auto &c : cases) {
    n[2] = n[4] = c.precedes;
    n[3] = n[5] = c.separated;
    n[6] = n[7] = c.position;
    EXPECT_EQ(money(*data, c.format, c.value), c.expected)
        << c.precedes << " " << c.separated << " " << c.position;
  }
}

TEST(Money, FailuresAreNumbered) {
  auto data = dollar_locale();
  EXPECT_EQ(money(*data, "%x", 1.0), "error 20");
  EXPECT_EQ(money(*data, "%n", 1234.5, 8), "error 14");
  // The text has nine characters, so 9 is the smallest maximum that takes it.
  EXPECT_EQ(money(*data, "%n", 1234.5, 9), "$1,234.50");
  EXPECT_EQ(money(*data, "abc", 1.0, 3), "error 14");
  EXPECT_EQ(money(*data, "%n", 1e300, 250), "error 14");
  EXPECT_EQ(money(*data, "%300n", 1.0, 250), "error 14");
  EXPECT_EQ(money(*data, "%#300n", 1.0, 250), "error 14");
  // Width and precisions hold up to 255: 256 is one past the working area.
  EXPECT_EQ(money(*data, "%255n", 1.0, 299), std::string(250, ' ') + "$1.00");
  EXPECT_EQ(money(*data, "%256n", 1.0, 299), "error 14");
  EXPECT_EQ(money(*data, "%#256n", 1.0, 299), "error 14");
  EXPECT_EQ(money(*data, "%.256n", 1.0, 299), "error 14");
  data->ctx().info.monetary_numbers[1] = -1;
  EXPECT_EQ(money(*data, "%n", 1.0), "$1.00");
}

}  // namespace

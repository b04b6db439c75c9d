/*
 * Checks how typed text becomes numbers, date fields and percentages. The scanners read through
 * the shared date_text_cursor, which must be set to a string before each series of scans; the
 * parsers take a length-prefixed string and report by result code. A parsed date lands in the
 * global date_fields, a percentage in an out parameter. Date order, decimal character and
 * two-digit-year base are globals too, so the tests that change them run in a fixture that puts
 * them back.
 */
#include "foundation/date_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>

#include "foundation/datetime.h"
#include "foundation/intl.h"
#include "foundation/tests/pstr_util.h"

namespace {

// Saves and restores the settings that entries are read with.
class DateEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_order_ = intl.date_order;
    saved_decimal_ = intl.decimal_char;
    saved_base_ = two_digit_year_base;
    // Order 0 reads month, day, year; the table below also uses 1 for day first and 2 for year
    // first.
    intl.date_order = 0;
    intl.decimal_char = '.';
    two_digit_year_base = 1900;
  }
  void TearDown() override {
    intl.date_order = saved_order_;
    intl.decimal_char = saved_decimal_;
    two_digit_year_base = saved_base_;
  }

  int16_t saved_order_ = 0;
  unsigned char saved_decimal_ = 0;
  int16_t saved_base_ = 0;
};

TEST(DateTextCursor, ScansUnsignedNumbers) {
  LenString buf[256];
  date_text_cursor_set(to_pstr("ab12cd", buf));
  EXPECT_EQ(12, text_scan_uint16());
  EXPECT_EQ(2, date_text_cursor.left);
  EXPECT_EQ('c', *date_text_cursor.next);
  // A scan without digits still consumes the rest of the text, so a result of 0 alone does not
  // tell a missing number from a written zero.
  EXPECT_EQ(0, text_scan_uint16());  // no digits left
  EXPECT_EQ(0, date_text_cursor.left);

  date_text_cursor_set(to_pstr("70000", buf));
  // The plain scan keeps 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(4464, text_scan_uint16());

  // Everything before a digit is skipped, the minus sign included, so "-456" scans as 456.
  date_text_cursor_set(to_pstr("1/23:-456", buf));
  EXPECT_EQ(1, text_scan_uint16());
  EXPECT_EQ(23, text_scan_uint16());
  EXPECT_EQ(456, text_scan_uint16());
}

TEST(DateTextCursor, DateFieldsAboveSixteenBitsAreRefused) {
  struct {
    const char *text;
    int ok;
    uint16_t value;
  } cases[] = {
      {"65535", 1, 65535}, {"0000065535", 1, 65535}, {"65536", 0, 0},
      {"65537", 0, 1},     {"1000000", 0, 16960},    {"", 1, 0},
  };
  for (const auto &c : cases) {
    LenString buf[256];
    date_text_cursor_set(to_pstr(c.text, buf));
    // The starting value shows that v is written even when the number is refused: 65537 leaves 1,
    // and 1000000 leaves 1000000 - 15 * 65536 = 16960. Empty text succeeds with 0.
    uint16_t v = 0xBEEF;
    EXPECT_EQ(c.ok, text_scan_date_field(&v)) << c.text;
    EXPECT_EQ(c.value, v) << c.text;
  }
}

TEST_F(DateEntryTest, NumericDatesByDateOrder) {
  struct {
    int order;
    const char *text;
    int result, year, month, day;
  } cases[] = {
      {0, "12/31/99", 1, 1999, 12, 31},
      {1, "31/12/99", 1, 1999, 12, 31},
      {2, "2001-2-3", 1, 2001, 2, 3},
      {0, "12.31.1999", 1, 1999, 12, 31},
      {0, "12-31-1999", 1, 1999, 12, 31},
      {0, "3/1/1900", 1, 1900, 3, 1},
      {0, "2/29/2000", 1, 2000, 2, 29},
      {0, "1/2/0", 1, 1900, 1, 2},
      {0, "01/02/2999", 1, 2999, 1, 2},
      {1, "12/31/99", 0, 0, 0, 0},  // month 31
      {0, "2/29/1900", 0, 0, 0, 0},
      {0, "13/1/2000", 0, 0, 0, 0},
      {0, "1/2/3000", 0, 0, 0, 0},
      {0, "0/1/2000", 0, 0, 0, 0},
      {0, "1/2/3/4", 0, 0, 0, 0},  // text after the third number
      {0, "1/2", 0, 0, 0, 0},
      {0, "1//2", 0, 0, 0, 0},
      {0, "1/2/", 0, 0, 0, 0},
      {0, " 1/2/3", 0, 0, 0, 0},
      {0, "1/2/3 ", 0, 0, 0, 0},
      {0, "1/2/3x", 0, 0, 0, 0},
      {0, "1 2 3", 0, 0, 0, 0},
      {0, "", 0, 0, 0, 0},
      // Fields above 65535 are refused rather than wrapped into a date.
      {0, "65537/1/2000", 0, 0, 0, 0},
      {0, "1/65537/2000", 0, 0, 0, 0},
      {0, "1/1/67536", 0, 0, 0, 0},
      {0, "1/1/40000", 0, 0, 0, 0},
  };
  for (const auto &c : cases) {
    LenString buf[256];
    intl.date_order = static_cast<int16_t>(c.order);
    ASSERT_EQ(c.result, parse_numeric_date(to_pstr(c.text, buf))) << c.text;
    // A refused text promises nothing about date_fields, so the zeros in those rows are not
    // compared.
    if (!c.result) continue;
    EXPECT_EQ(c.year, date_fields.year) << c.text;
    EXPECT_EQ(c.month, date_fields.month) << c.text;
    EXPECT_EQ(c.day, date_fields.day) << c.text;
  }
}

TEST_F(DateEntryTest, NumericDateWidensByTheBase) {
  LenString buf[256];
  // Base 1950 makes the window 1950 to 2049, so 49 must go to the next century while 50 is the
  // base year itself.
  two_digit_year_base = 1950;
  ASSERT_EQ(1, parse_numeric_date(to_pstr("1/2/49", buf)));
  EXPECT_EQ(2049, date_fields.year);
  ASSERT_EQ(1, parse_numeric_date(to_pstr("1/2/50", buf)));
  EXPECT_EQ(1950, date_fields.year);
  ASSERT_EQ(1, parse_numeric_date(to_pstr("1/2/0100", buf)));
  EXPECT_EQ(100, date_fields.year) << "100 is a full year";
}

TEST_F(DateEntryTest, Percentages) {
  struct {
    unsigned char decimal;
    const char *text;
    int result;
    double value;
  } cases[] = {
      {'.', "12.5%", 1, 0.125},  {',', "12,5%", 1, 0.125}, {'.', "12 %", 1, 0.12},
      {'.', "12.5 %", 1, 0.125}, {'.', "100%", 1, 1.0},    {'.', ".5%", 1, 0.005},
      {'.', "%", 1, 0.0},        {'.', "1 2%", 0, 0},      {'.', "-5%", 0, 0},
      {'.', "+5%", 0, 0},        {'.', "12", 0, 0},        {'.', "1.2.3%", 0, 0},
      {'.', "12%%", 0, 0},       {'.', "1,000%", 0, 0},    {'.', "1e5%", 0, 0},
      {'.', "12  %", 0, 0},      {'.', "", 0, 0},          {',', "12.5%", 0, 0},
      {0, "12.5%", 0, 0},        {0, "12%", 1, 0.12},
  };
  for (const auto &c : cases) {
    LenString buf[256];
    intl.decimal_char = c.decimal;
    // No row yields -1, so finding it afterwards proves that a refused text leaves the output
    // untouched.
    double v = -1;
    ASSERT_EQ(c.result, parse_percent_text(to_pstr(c.text, buf), &v)) << c.text;
    if (c.result)
      EXPECT_DOUBLE_EQ(c.value, v) << c.text;
    else
      EXPECT_EQ(-1, v) << c.text;
  }
}

}  // namespace

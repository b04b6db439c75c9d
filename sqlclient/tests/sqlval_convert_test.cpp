// Column value conversions into stored forms and plain values, and host
// variables to and from values, under the hand-filled en_US locale.
#include "sqlclient/values/sqlval_convert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "locale/tests/locale_data_fixture.h"
#include "sqlclient/esql/esql_convert.h"
#include "sqlclient/esql/esql_hostvar.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/values/sqlval_calendar.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_locale.h"
#include "sqlclient/values/sqlval_numeric.h"

namespace {

// Gives each test the same locale, money and date settings, and takes them back afterwards. The
// settings live in a context shared by the whole process, so a test that changes them would
// otherwise affect the next one.
class SqlvalConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = make_en_locale();
    // The library is handed the address of a context inside data_, so TearDown withdraws it while
    // data_ still exists.
    sqlval_set_client_locale(&data_->ctx());
    settings(nullptr);
  }
  void TearDown() override {
    settings(nullptr);
    sqlval_set_strict_char(0);
    sqlval_set_client_locale(nullptr);
  }
  // Puts the context into a known state: dates are written as 1999-12-31, and dbmoney is null or a
  // money format such as DM with a decimal comma.
  static void settings(const char *dbmoney) {
    ValueContext *vc = sqlval_context();
    vc->dbmoney = dbmoney;
    vc->dbdate = "Y4MD-";
    vc->date = DateSettings{};
    vc->dbdate_mask[0] = '\0';
    // Symbols worked out under the previous dbmoney must not outlive it, as one test switches
    // formats halfway.
    sqlval_numeric_symbols_reset();
  }
  std::unique_ptr<LocaleData> data_;
};

// The value points at the caller's text without copying it, so the text must outlive the value. A
// null text gets length 0.
SqlValue text_value(const char *text, int type = SQL_TYPE_CHAR) {
  SqlValue value = {};
  value.type = int16_t(type);
  value.text = text;
  value.text_length = int16_t(text ? std::strlen(text) : 0);
  return value;
}

// Smallints and dates travel in the same integer member, and type alone tells them apart.
SqlValue int_value(int32_t v, int type = SQL_TYPE_INTEGER) {
  SqlValue value = {};
  value.type = int16_t(type);
  value.integer = v;
  return value;
}

SqlValue double_value(double v) {
  SqlValue value = {};
  value.type = SQL_TYPE_FLOAT;
  value.dbl = v;
  return value;
}

// The indicator of -1 is what makes a value null; the type stays set beside it.
SqlValue null_value(int type) {
  SqlValue value = {};
  value.type = int16_t(type);
  value.indicator = -1;
  return value;
}

std::string hex(const uint8_t *bytes, int n) {
  std::string out;
  char two[3];
  for (int i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02x", bytes[i]);
    out += two;
  }
  return out;
}

// Builds the expected bytes with the library's own packing. The cases using it therefore check the
// rounding and the choice of size, not the packed format itself.
std::string packed(const char *number, int precision_word) {
  SqlDecimal d;
  EXPECT_EQ(sqlval_decimal_from_text(number, -1, &d), 0);
  uint8_t bytes[32];
  const int n = sqlval_decimal_stored_size(precision_word);
  sqlval_decimal_to_stored(&d, bytes, n);
  return hex(bytes, n);
}

// The high byte holds the total number of digits and the low byte those after the point: 5 << 8 |
// 2 is 0x0502.
constexpr int DEC_5_2 = 5 << 8 | 2;
constexpr int DEC_4_2 = 4 << 8 | 2;

TEST_F(SqlvalConvert, IntoStoredForms) {
  const SqlValue text_123 = text_value("123.456");
  const SqlValue empty = text_value("");
  const SqlValue blank = text_value("   ");
  const SqlValue seventy = int_value(70000);
  const SqlValue huge = double_value(1e39);
  const SqlValue zero = double_value(0);
  const SqlValue abcde = text_value("abcde");
  // n is a precision word for decimals and money and a length in bytes for the other types.
  // 123.456 rounds to 123.46 in five digits, but four digits with two after the point leave no
  // room for 123. 70000 is 0x00011170, stored high byte first, and too large for a smallint. A
  // varchar starts with its length, so abcde in four bytes becomes 04 and abcd.
  const struct {
    const SqlValue *value;
    int type;
    int n;
    int result;
    std::string bytes;  // hex; empty when not compared
  } cases[] = {
      {&text_123, SQL_TYPE_DECIMAL, DEC_5_2, 0, packed("123.46", DEC_5_2)},
      {&text_123, SQL_TYPE_DECIMAL, DEC_4_2, -1226, ""},
      {&text_123, SQL_TYPE_MONEY, DEC_5_2, 0, packed("123.46", DEC_5_2)},
      {&empty, SQL_TYPE_CHAR | 0x100, 5, -1225, ""},
      {&empty, SQL_TYPE_CHAR, 5, 0, "2020202020"},
      {&blank, SQL_TYPE_FLOAT, 8, 0, "ffffffffffffffff"},
      {&seventy, SQL_TYPE_SMALLINT, 2, -1214, ""},
      {&seventy, SQL_TYPE_INTEGER, 4, 0, "00011170"},
      {&huge, SQL_TYPE_SMALLFLOAT, 4, -1222, ""},
      {&zero, SQL_TYPE_SMALLFLOAT, 4, 0, "00000000"},
      {&abcde, SQL_TYPE_CHAR, 3, 0, "616263"},
      {&abcde, SQL_TYPE_VARCHAR, 4, 0, "0461626364"},
      {&seventy, SQL_TYPE_CHAR, 6, 0, "373030303020"},
      {&seventy, SQL_TYPE_VARCHAR, 8, 0, "053730303030"},
      {&abcde, SQL_TYPE_INTEGER, 4, -1215, ""},
      {&abcde, SQL_TYPE_BYTE, 56, -608, ""},
      {&seventy, SQL_TYPE_CHAR, 0, 0, "eeee"},  // an empty column takes nothing
      {&abcde, SQL_TYPE_CHAR, -3, 0, "eeee"},
  };
  for (const auto &c : cases) {
    uint8_t out[64];
    // The 0xee filling shows which bytes were written; in the two cases without a usable length it
    // must remain.
    std::memset(out, 0xee, sizeof out);
    EXPECT_EQ(sqlval_value_to_stored(c.value, out, c.type, c.n), c.result) << c.type << " " << c.n;
    if (!c.bytes.empty()) {
      EXPECT_EQ(hex(out, int(c.bytes.size() / 2)), c.bytes) << c.type;
    }
  }
  // By default abcde is cut to abc without an error. In strict mode losing a character gives
  // -1279, while losing trailing blanks is still accepted.
  sqlval_set_strict_char(1);
  uint8_t out[8];
  EXPECT_EQ(sqlval_value_to_stored(&abcde, out, SQL_TYPE_CHAR, 3), -1279);
  const SqlValue padded = text_value("abc   ");
  EXPECT_EQ(sqlval_value_to_stored(&padded, out, SQL_TYPE_CHAR, 3), 0);
}

TEST_F(SqlvalConvert, NullPatterns) {
  // A char null is a zero byte followed by blanks, and a varchar null is a length of 1 followed by
  // a zero byte.
  const struct {
    int type;
    int n;
    std::string bytes;
  } cases[] = {
      {SQL_TYPE_SMALLINT, 2, "8000"},
      {SQL_TYPE_INTEGER, 4, "80000000"},
      {SQL_TYPE_DATE, 4, "80000000"},
      {SQL_TYPE_SMALLFLOAT, 4, "ffffffff"},
      {SQL_TYPE_FLOAT, 8, "ffffffffffffffff"},
      {SQL_TYPE_DECIMAL, DEC_5_2, "00000000"},
      {SQL_TYPE_CHAR, 3, "002020"},
      {SQL_TYPE_VARCHAR, 10, "0100"},
  };
  for (const auto &c : cases) {
    // The source is a char null in every case, so the pattern is chosen by the target type alone.
    const SqlValue value = null_value(SQL_TYPE_CHAR);
    uint8_t out[16];
    std::memset(out, 0xee, sizeof out);
    EXPECT_EQ(sqlval_value_to_stored(&value, out, c.type, c.n), 0) << c.type;
    EXPECT_EQ(hex(out, int(c.bytes.size() / 2)), c.bytes) << c.type;
    EXPECT_EQ(sqlval_value_to_stored(&value, out, c.type | SQLVAL_NOT_NULL_FLAG, c.n), -1225);
  }
}

TEST_F(SqlvalConvert, PlainReaders) {
  const SqlValue seventy = int_value(70000);
  // The reader returns 70000 in full although it does not fit, so the failure shows only in
  // sqlval_status, which must be read before the next conversion.
  EXPECT_EQ(sqlval_value_to_smallint(&seventy), 70000);
  EXPECT_EQ(sqlval_status(), -1214);
  // -32768 is the stored form of a null smallint, so it is refused as an ordinary value. INT32_MIN
  // is treated the same way below.
  const SqlValue small_null = int_value(-32768, SQL_TYPE_SMALLINT);
  EXPECT_EQ(sqlval_value_to_smallint(&small_null), -32768);
  EXPECT_EQ(sqlval_status(), -1214);
  const SqlValue stored_null = int_value(INT32_MIN);
  EXPECT_EQ(sqlval_value_to_int(&stored_null), INT32_MIN);
  EXPECT_EQ(sqlval_status(), -1215);
  // The fraction is cut off, not rounded.
  const SqlValue decimal_text = text_value("12.9");
  EXPECT_EQ(sqlval_value_to_int(&decimal_text), 12);
  EXPECT_EQ(sqlval_status(), 0);
  // A real null also returns INT32_MIN, as the refused value above did; the status of 0 is what
  // tells them apart.
  const SqlValue null_int = null_value(SQL_TYPE_INTEGER);
  EXPECT_EQ(sqlval_value_to_int(&null_int), INT32_MIN);
  EXPECT_EQ(sqlval_status(), 0);

  int32_t today = 0;
  ASSERT_EQ(sqlval_today(&today), 0);
  const SqlValue today_text = text_value("today");
  EXPECT_EQ(sqlval_value_to_date(&today_text), today);
  const SqlValue date_text = text_value("1999-12-31");
  EXPECT_EQ(sqlval_value_to_date(&date_text), 36524);
  // One day past 9999-12-31, which is day 2958464.
  const SqlValue far = int_value(2958465);
  EXPECT_EQ(sqlval_value_to_date(&far), 2958465);
  EXPECT_EQ(sqlval_status(), -1210);

  const SqlValue number = text_value(" 1.5e2 ");
  EXPECT_EQ(sqlval_value_to_double(&number), 150.0);
  const SqlValue blob = null_value(SQL_TYPE_BYTE);
  SqlValue live_blob = blob;
  // With the indicator at 0 the value is no longer null, so the conversion has to look at the type
  // and refuse it.
  live_blob.indicator = 0;
  sqlval_value_to_double(&live_blob);
  EXPECT_EQ(sqlval_status(), -608);
  int null_flag = 0;
  const SqlValue blank = text_value("  ");
  sqlval_value_to_double_or_null(&blank, &null_flag);
  EXPECT_EQ(null_flag, 1);
}

TEST_F(SqlvalConvert, DecimalsDatetimesIntervals) {
  SqlDecimal d;
  // DM stands before the amount and the comma is the decimal point, so the dot in 1.234,50 merely
  // groups digits.
  settings("DM,");
  const SqlValue money_text = text_value("DM1.234,50");
  EXPECT_EQ(sqlval_value_to_money(&money_text, &d), 0);
  double v = 0;
  sqlval_decimal_to_double(&d, &v);
  EXPECT_EQ(v, 1234.5);
  settings(nullptr);
  const SqlValue not_number = text_value("12abc");
  EXPECT_EQ(sqlval_value_to_decimal(&not_number, &d), -1213);
  const SqlValue date_value = int_value(36524, SQL_TYPE_DATE);
  EXPECT_EQ(sqlval_value_to_decimal(&date_value, &d), 0);

  SqlDateTime dt;
  // The first argument counts digits: four for the year and two for each of the five other fields
  // make 14, while year to day makes 8.
  const SqlQualifier year_to_second = sqlval_qualifier(14, SQLVAL_YEAR, SQLVAL_SECOND);
  const SqlValue dt_text = text_value("1999-12-31 23:59:58");
  EXPECT_EQ(sqlval_value_to_datetime(&dt_text, &dt, year_to_second), 0);
  char out[40];
  ASSERT_EQ(sql_datetime_to_text(&dt, out, sizeof out), 0);
  EXPECT_STREQ(out, "1999-12-31 23:59:58");
  EXPECT_EQ(
      sqlval_value_to_datetime(&date_value, &dt, sqlval_qualifier(8, SQLVAL_YEAR, SQLVAL_DAY)), 0);
  ASSERT_EQ(sql_datetime_to_text(&dt, out, sizeof out), 0);
  EXPECT_STREQ(out, "1999-12-31");
  // Text that cannot be read as a datetime gives -1262, and a source type that cannot become one
  // gives -1260.
  EXPECT_EQ(sqlval_value_to_datetime(&not_number, &dt, year_to_second), -1262);
  const SqlValue float_source = double_value(1.0);
  EXPECT_EQ(sqlval_value_to_datetime(&float_source, &dt, year_to_second), -1260);
  // The last success left a year to day qualifier, so a failed call stores the requested one too.
  EXPECT_EQ(dt.qualifier, year_to_second);

  SqlInterval inv;
  const SqlValue inv_text = text_value("5 10:30");
  const SqlQualifier day_to_minute = sqlval_qualifier(7, SQLVAL_DAY, SQLVAL_MINUTE);
  EXPECT_EQ(sqlval_value_to_interval(&inv_text, &inv, day_to_minute), 0);
  ASSERT_EQ(sql_interval_to_text(&inv, out, sizeof out), 0);
  // Of the 7 digits two go to hours and two to minutes, leaving three for the days. The day is
  // written one place wider, so 5 gets three blanks in front.
  EXPECT_STREQ(out, "   5 10:30");
}

TEST_F(SqlvalConvert, SetNullByHostAndSqlType) {
  int16_t s = 0;
  int32_t l = 0;
  double f = 0;
  SqlDecimal d{};
  char text[4] = "abc";
  EXPECT_EQ(sqlval_set_null(SQL_TYPE_SMALLINT, &s), 0);
  EXPECT_EQ(s, INT16_MIN);
  EXPECT_EQ(sqlval_set_null(HOST_INT, &l), 0);
  EXPECT_EQ(l, INT32_MIN);
  sqlval_set_null(HOST_DOUBLE, &f);
  EXPECT_TRUE(esql_host_is_null(HOST_DOUBLE, &f));
  sqlval_set_null(SQL_TYPE_MONEY, &d);
  // A decimal has no spare bit pattern for null; the sign of -1 marks it.
  EXPECT_EQ(d.sign, -1);
  sqlval_set_null(HOST_STRING, text);
  EXPECT_EQ(text[0], '\0');
  l = 5;
  // An unknown type leaves the variable as it was.
  sqlval_set_null(99, &l);
  EXPECT_EQ(l, 5);
}

TEST_F(SqlvalConvert, HostVariablesToValuesAndBack) {
  SqlValue value;
  EXPECT_EQ(esql_host_to_value("", HOST_CHAR, &value, 5, nullptr), 0);
  EXPECT_EQ(value.indicator, -1);  // a string of length 0 is NULL
  const int16_t null_indicator = -1;
  const int32_t forty = 40;
  // The indicator wins over the variable, so the 40 is not used.
  EXPECT_EQ(esql_host_to_value(&forty, HOST_INT, &value, 4, &null_indicator), 0);
  EXPECT_EQ(value.indicator, -1);
  EXPECT_EQ(esql_host_to_value(&forty, HOST_INT, &value, 4, nullptr), 0);
  EXPECT_EQ(value.type, SQL_TYPE_INTEGER);
  // Ten digits and none after the point, in the same layout as the decimal precision words.
  EXPECT_EQ(value.precision, 0x0A00);
  EXPECT_EQ(esql_host_to_value(&forty, 99, &value, 4, nullptr), -1);
  SqlDecimal wide{};
  wide.sign = 1;
  wide.digit_count = 17;
  EXPECT_EQ(esql_host_to_value(&wide, HOST_DECIMAL, &value, DEC_5_2, nullptr), -1);

  const SqlValue abc = text_value("abc");
  char out[8];
  int16_t indicator = 0;
  // The length of 3 includes the terminator, so two characters fit. The call still returns 0, and
  // the caller learns of the cut from the indicator, which receives the full length.
  EXPECT_EQ(esql_value_to_host(&abc, out, HOST_CHAR, 3, &indicator), 0);
  EXPECT_STREQ(out, "ab");
  EXPECT_EQ(indicator, 3);
  const SqlValue huge = double_value(1e39);
  float real = 1;
  EXPECT_EQ(esql_value_to_host(&huge, &real, HOST_FLOAT, 4, &indicator), -1222);
  // The overflow replaces the 3 left from the call above.
  EXPECT_EQ(indicator, 1);
  const SqlValue zero = double_value(0);
  EXPECT_EQ(esql_value_to_host(&zero, &real, HOST_FLOAT, 4, &indicator), 0);
  EXPECT_EQ(real, 0.0f);
  int32_t as_102 = 0, as_103 = 0;
  const SqlValue twelve = text_value("12");
  EXPECT_EQ(esql_value_to_host(&twelve, &as_102, HOST_INT, 4, nullptr), 0);
  EXPECT_EQ(esql_value_to_host(&twelve, &as_103, HOST_LONG, 4, nullptr), 0);
  // Both types fill a 32-bit variable here, whatever the size of the platform's long.
  EXPECT_EQ(as_102, as_103);
  EXPECT_EQ(esql_value_to_host(&twelve, out, HOST_LOCATOR, 64, nullptr), -1269);
  char buffer[4];
  // This host type gets no terminator and is not cut: three characters do not fit in 2 bytes, and
  // in 4 they are padded with a blank.
  EXPECT_EQ(esql_value_to_host(&abc, buffer, HOST_TEXTBUF, 2, nullptr), -1235);
  EXPECT_EQ(esql_value_to_host(&abc, buffer, HOST_TEXTBUF, 4, nullptr), 0);
  EXPECT_EQ(std::string(buffer, 4), "abc ");
  const SqlValue null_int = null_value(SQL_TYPE_INTEGER);
  int16_t s = 0;
  // An SQL type number is accepted in place of a host type, and the null arrives both in the
  // indicator and as the variable's own null value.
  EXPECT_EQ(esql_value_to_host(&null_int, &s, SQL_TYPE_SMALLINT, 2, &indicator), 0);
  EXPECT_EQ(indicator, -1);
  EXPECT_EQ(s, INT16_MIN);
}

TEST_F(SqlvalConvert, ConvertBetweenValueKinds) {
  EsqlState *state = esql_current_connection();
  esql_clear_errors(state);
  SqlDecimal d{};
  sqlval_decimal_from_text("12.5", -1, &d);
  char text[12];
  // The source's precision word decides the digits shown, so 12.5 is written with two after the
  // point.
  EXPECT_EQ(esql_convert(&d, HOST_DECIMAL, DEC_5_2, text, HOST_STRING, sizeof text), 0);
  EXPECT_STREQ(text, "12.50");
  int32_t day = 36524;
  EXPECT_EQ(esql_convert(&day, HOST_DATE, 4, text, HOST_STRING, sizeof text), 0);
  EXPECT_STREQ(text, "1999-12-31");
  // With a length of 0 the text is still read in full, up to its terminator.
  EXPECT_EQ(esql_convert("2000-01-01", HOST_CHAR, 0, &day, HOST_DATE, 4), 0);
  EXPECT_EQ(day, 36525);
  SqlDateTime dt{sqlval_qualifier(4, SQLVAL_HOUR, SQLVAL_MINUTE), {}};
  // For a datetime target the last argument is the qualifier, not a size. On the way back the 0
  // leaves it to the qualifier held in dt.
  EXPECT_EQ(esql_convert("10:30", HOST_CHAR, 0, &dt, HOST_DATETIME, dt.qualifier), 0);
  EXPECT_EQ(esql_convert(&dt, HOST_DATETIME, 0, text, HOST_STRING, sizeof text), 0);
  EXPECT_STREQ(text, "10:30");
  EXPECT_EQ(esql_convert("x", HOST_CHAR, 0, &d, HOST_MONEY, DEC_5_2), -1213);
  // The refused conversion just above was deliberate, and its error must not stay in the shared
  // state.
  esql_clear_errors(state);
}

TEST_F(SqlvalConvert, DisplayWidths) {
  // A decimal needs its digits, a sign and a point: 5 + 2 = 7. With two digits that both follow
  // the point a leading zero is added, giving 5. Money takes one place more than the same decimal.
  // A datetime of 14 digits has 5 separators, 19 in all, and one of 17 digits has 6, which makes
  // 23.
  const struct {
    int type;
    // The meaning depends on the type: a precision word, a qualifier or a byte count. For a
    // varchar only the low byte counts, so 0x1234 gives 0x34, or 52.
    int length;
    int width;
  } cases[] = {
      {SQL_TYPE_SMALLINT, 0, 6},
      {SQL_TYPE_SERIAL, 0, 11},
      {SQL_TYPE_SMALLFLOAT, 0, 14},
      {SQL_TYPE_DECIMAL, DEC_5_2, 7},
      {SQL_TYPE_DECIMAL, 2 << 8 | 2, 5},
      {SQL_TYPE_MONEY, DEC_5_2, 8},
      {SQL_TYPE_DATETIME, sqlval_qualifier(14, SQLVAL_YEAR, SQLVAL_SECOND), 19},
      {SQL_TYPE_DATETIME, sqlval_qualifier(17, SQLVAL_YEAR, 13), 23},
      {SQL_TYPE_DATETIME, sqlval_qualifier(3, 12, 13), 4},
      {SQL_TYPE_INTERVAL, sqlval_qualifier(7, SQLVAL_DAY, SQLVAL_MINUTE), 10},
      {SQL_TYPE_INTERVAL, sqlval_qualifier(3, 12, 13), 5},
      {SQL_TYPE_VARCHAR, 0x1234, 0x34},
      {SQL_TYPE_DATE, 0, 10},
      {9, 5, 0},
      {20, 5, 0},
      {SQL_TYPE_CHAR, 17, 17},
  };
  for (const auto &c : cases)
    EXPECT_EQ(esql_display_width(c.type, c.length), c.width) << c.type << " " << c.length;
}

}  // namespace

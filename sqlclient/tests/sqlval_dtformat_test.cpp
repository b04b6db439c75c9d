/*
 * Exercises format strings for datetimes and intervals: the qualifier a format implies, the
 * rewriting of DBTIME-style formats, and reading and writing text with them. Datetimes accept a
 * null format and then use the one in the shared context, whereas intervals need an explicit one.
 * The context outlives a test, so the settings a test puts there have to be removed again. The two
 * kinds also differ in padding and in the errors for text left over.
 */
#include "sqlclient/values/sqlval_dtformat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "locale/datefmt.h"
#include "locale/tests/locale_data_fixture.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

constexpr SqlQualifier HOUR_TO_SECOND = sqlval_qualifier(6, SQLVAL_HOUR, SQLVAL_SECOND);
constexpr SqlQualifier DAY3_TO_HOUR = sqlval_qualifier(5, SQLVAL_DAY, SQLVAL_HOUR);
constexpr SqlQualifier YEAR_TO_DAY = sqlval_qualifier(8, SQLVAL_YEAR, SQLVAL_DAY);

class SqlvalDtFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    sqlval_set_client_locale(&data_->ctx());
    // Starts from no DBTIME format, whatever ran before in this process.
    sqlval_context()->dbtime = nullptr;
  }
  void TearDown() override {
    sqlval_context()->dbtime = nullptr;
    sqlval_set_client_locale(nullptr);
  }
  std::unique_ptr<LocaleData> data_ = make_en_locale();
};

// `writing` selects the direction, 1 for output and 0 for input; the same format can be rewritten
// differently for each.
std::string rewrite(const char *format, int writing) {
  char out[64];
  const int error = sqlval_dbtime_rewrite(format, writing, out, sizeof out);
  return error ? "error " + std::to_string(error) : std::string(out);
}

TEST_F(SqlvalDtFormat, FormatsSpanTheirDirectives) {
  struct Case {
    const char *format;
    int error;
    SqlQualifier q;
  };
  // The qualifier runs from the largest directive to the smallest, and the digits add up: "%S%F4"
  // is 2 + 4 = 6 digits, ending in 14 for fraction(4). A %F without a digit counts as two places.
  // Text without any directive is no error and gives the qualifier 0.
  const Case cases[] = {
      {"%H:%M:%S", 0, HOUR_TO_SECOND},
      {"%Y-%m-%d %H:%M:%S", 0, sqlval_qualifier(14, SQLVAL_YEAR, SQLVAL_SECOND)},
      {"%d %H", 0, sqlval_qualifier(4, SQLVAL_DAY, SQLVAL_HOUR)},
      {"%S%F", 0, sqlval_qualifier(4, SQLVAL_SECOND, 12)},
      {"%S%F4", 0, sqlval_qualifier(6, SQLVAL_SECOND, 14)},
      {"%F3", 0, sqlval_qualifier(3, SQLVAL_FRACTION, 13)},
      {"%F7", -1275, 0},
      {"no fields %%", 0, 0},
      {"%H:%", -1276, 0},
      {"%5:", -1275, 0},
  };
  for (const Case &c : cases) {
    // -1 is not an expected qualifier here, so a successful call that forgot to store one would
    // show up, even in the case that expects 0.
    SqlQualifier q = -1;
    EXPECT_EQ(sqlval_format_qualifier(c.format, &q), c.error) << c.format;
    if (!c.error) {
      EXPECT_EQ(q, c.q) << c.format;
    }
  }
}

TEST_F(SqlvalDtFormat, DbtimeFormatsAreRewritten) {
  EXPECT_EQ(rewrite("%Y/%m/%d", 1), "%04Y/%02m/%02d");
  EXPECT_EQ(rewrite("%H:%M:%S%F3", 0), "%02H:%02M:%02S%iF3");
  EXPECT_EQ(rewrite("%S.%F", 0), "%02S.%iF2");
  // Reading turns the precision ".3" into a width of 3; the next case shows that writing keeps it
  // as it stands.
  EXPECT_EQ(rewrite("%.3S %5d", 0), "%3S %5d");
  EXPECT_EQ(rewrite("%.3S", 1), "%.3S");
  // The ending C1 or J2 is not text to print. It is dropped, and it turns the year into an era
  // year: C1 puts %Eg before it, J2 puts %EC.
  EXPECT_EQ(rewrite("%Y-%m-%dC1", 1), "%Eg%04.4Ey-%m-%d");
  EXPECT_EQ(rewrite("%y/%m/%dJ2", 0), "%EC%Ey/%m/%d");
  EXPECT_EQ(rewrite("%H%", 0), "error -1276");
}

// The rewritten "%04Y/%02m/%02d" is 14 characters: it fits 15 bytes with
// its NUL, and 14 bytes are one short.
TEST_F(SqlvalDtFormat, ARewriteFitsItsBufferOrFails) {
  struct Case {
    size_t size;
    int error;
  } cases[] = {{16, 0}, {15, 0}, {14, -1211}, {1, -1211}, {0, -1211}};
  for (const Case &c : cases) {
    char out[16];
    EXPECT_EQ(sqlval_dbtime_rewrite("%Y/%m/%d", 1, out, c.size), c.error) << c.size;
    if (c.error == 0) {
      EXPECT_STREQ(out, "%04Y/%02m/%02d") << c.size;
    }
  }
}

TEST_F(SqlvalDtFormat, IntervalsRoundTripThroughAFormat) {
  SqlvalDtFields v{};
  v.qualifier = HOUR_TO_SECOND;
  ASSERT_EQ(sqlval_inv_from_formatted_text("04:05:06", "%H:%M:%S", &v), 0);
  EXPECT_EQ(v.field[3], 4);
  EXPECT_EQ(v.field[4], 5);
  EXPECT_EQ(v.field[5], 6);
  char out[9];
  // Eight characters and the NUL fill the nine bytes exactly; with a size of 8 the same call fails
  // with -1273 instead of cutting the text.
  ASSERT_EQ(sqlval_inv_to_formatted_text(&v, out, sizeof out, "%H:%M:%S"), 0);
  EXPECT_STREQ(out, "04:05:06");
  EXPECT_EQ(sqlval_inv_to_formatted_text(&v, out, 8, "%H:%M:%S"), -1273);
  char wide[16];
  ASSERT_EQ(sqlval_inv_to_formatted_text(&v, wide, sizeof wide, "%5H h"), 0);
  // The explicit width gives "    4", filled with blanks and not zeros. The 7 characters of text
  // are then padded with blanks to 15, the buffer size less its NUL.
  EXPECT_EQ(std::string(wide), "    4 h        ");
  ASSERT_EQ(sqlval_inv_to_formatted_text(&v, wide, sizeof wide, "plain"), 0);
  EXPECT_EQ(std::string(wide, 5), "plain");
}

TEST_F(SqlvalDtFormat, IntervalTextsAndTheirErrors) {
  struct Case {
    const char *text;
    const char *format;
    SqlQualifier q;
    int error;
  };
  // The text must match the format to its end: a differing literal ("x" for "y") and leftover text
  // ("9") both give -1277. A fraction without its point is -1271, as in the unformatted parse. A
  // month name is not allowed in an interval, so %b is refused with -1276.
  const Case cases[] = {
      {"123 04", "%d %H", DAY3_TO_HOUR, 0},
      {"123 045", "%d %H", DAY3_TO_HOUR, -1263},
      {"123", "%F3", sqlval_qualifier(3, SQLVAL_FRACTION, 13), -1271},
      {"1.2", "%F7", sqlval_qualifier(3, SQLVAL_FRACTION, 13), -1275},
      {"Jan", "%b", sqlval_qualifier(2, SQLVAL_MONTH, SQLVAL_MONTH), -1276},
      {"12 x 04", "%d y %H", DAY3_TO_HOUR, -1277},
      {"12 04 9", "%d %H", DAY3_TO_HOUR, -1277},
      {"1-2-3 4:5:6", nullptr, HOUR_TO_SECOND, -1268},
      {"", "%d %H", DAY3_TO_HOUR, -1272},
  };
  for (const Case &c : cases) {
    SqlvalDtFields v{};
    v.qualifier = c.q;
    EXPECT_EQ(sqlval_inv_from_formatted_text(c.text, c.format, &v), c.error) << c.text;
  }
  SqlvalDtFields v{};
  v.qualifier = DAY3_TO_HOUR;
  ASSERT_EQ(sqlval_inv_from_formatted_text("123 04", "%d %H", &v), 0);
  // %d takes three digits here because the qualifier's 5 digits, less 2 for the hour, leave 3 for
  // the day.
  EXPECT_EQ(v.field[2], 123);
  EXPECT_EQ(v.field[3], 4);
  char out[32];
  EXPECT_EQ(sqlval_inv_to_formatted_text(&v, out, sizeof out, nullptr), -1268);
}

TEST_F(SqlvalDtFormat, DatetimesGoThroughTheLocale) {
  // The null formats below pick up this setting, for reading and for writing.
  sqlval_context()->dbtime = "%Y/%m/%d";
  SqlvalDtFields v{};
  v.qualifier = YEAR_TO_DAY;
  ASSERT_EQ(sqlval_dt_from_formatted_text("1999/12/31", nullptr, &v), 0);
  EXPECT_EQ(v.field[0], 1999);
  EXPECT_EQ(v.field[1], 12);
  EXPECT_EQ(v.field[2], 31);
  char out[32];
  ASSERT_EQ(sqlval_dt_to_formatted_text(&v, out, sizeof out, nullptr), 0);
  EXPECT_STREQ(out, "1999/12/31");
  ASSERT_EQ(sqlval_dt_to_formatted_text(&v, out, sizeof out, "%d %b %Y"), 0);
  EXPECT_STREQ(out, "31 Dec 1999");
  ASSERT_EQ(sqlval_dt_to_formatted_text(&v, out, sizeof out, "no fields"), 0);
  EXPECT_STREQ(out, "no fields");
  EXPECT_EQ(sqlval_dt_from_formatted_text("", nullptr, &v), -1272);
  // Leftover text after a datetime is -1263, where an interval gives -1277.
  EXPECT_EQ(sqlval_dt_from_formatted_text("1999/12/31 x", nullptr, &v), -1263);
}

}  // namespace

namespace {

TEST_F(SqlvalDtFormat, GlDatetimeChoosesTheFormattedForm) {
  SqlvalDtFields v{};
  v.qualifier = YEAR_TO_DAY;
  ASSERT_EQ(sqlval_dt_parse(SQLVAL_KIND_DATETIME, "1999-12-31", &v), 0);
  sqlval_context()->gl_datetime = "%d.%m.%iY";
  char out[32];
  const int error = sqlval_dt_format(SQLVAL_KIND_DATETIME, &v, out, sizeof out);
  // Reset before the assertion, because a failed ASSERT_EQ leaves the test at once and TearDown
  // resets only dbtime.
  sqlval_context()->gl_datetime = nullptr;
  ASSERT_EQ(error, 0);
  EXPECT_STREQ(out, "31.12.1999");
  ASSERT_EQ(sqlval_dt_format(SQLVAL_KIND_DATETIME, &v, out, sizeof out), 0);
  EXPECT_STREQ(out, "1999-12-31");
}

}  // namespace

namespace {

TEST_F(SqlvalDtFormat, BrokenDownTimes) {
  SqlvalDtFields v{};
  v.qualifier = sqlval_qualifier(8, SQLVAL_MONTH, SQLVAL_MINUTE);
  ASSERT_EQ(sqlval_dt_parse(SQLVAL_KIND_DATETIME, "12-31 23:59", &v), 0);
  DateTimeValue t{};
  ASSERT_EQ(sqlval_dt_to_fields(&v, &t), 0);
  EXPECT_EQ(t.year, 0);
  // Months count from 0 in the broken-down form, so December is 11; field[1] holds 12 again after
  // the way back.
  EXPECT_EQ(t.month, 11);
  EXPECT_EQ(t.day, 31);
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 59);
  EXPECT_EQ(t.weekday, 1);  // 1900 stands in: its 31 December was a Monday
  // Years count from 1900, so -1900 means year 0. That fails for a qualifier that includes the
  // year, but the same value converts once the qualifier starts at the month.
  t.year = -1900;
  SqlvalDtFields back{};
  back.qualifier = YEAR_TO_DAY;
  EXPECT_EQ(sqlval_fields_to_dt(&t, &back), -1);
  back.qualifier = v.qualifier;
  ASSERT_EQ(sqlval_fields_to_dt(&t, &back), 0);
  EXPECT_EQ(back.field[1], 12);
  EXPECT_EQ(back.field[4], 59);
}

}  // namespace

namespace {

// Era names read by the locale library: one it does not know is its
// missing-era error.
TEST_F(SqlvalDtFormat, AnUnknownEraIsRefused) {
  data_->add_era(1, 1, 2000, 1, 8, 0, 0, 0, 1, "Newer", "%EC %Ey");
  sqlval_set_client_locale(&data_->ctx());
  SqlvalDtFields value{};
  value.qualifier = YEAR_TO_DAY;
  ASSERT_EQ(sqlval_dt_from_formatted_text("Newer 02-01-05", "%EC %Ey-%m-%d", &value), 0);
  char out[32];
  ASSERT_EQ(sqlval_dt_to_formatted_text(&value, out, sizeof out, "%Y-%m-%d"), 0);
  // The era year 02 of "Newer" is 2002, so the value read holds the calendar year and can be
  // written without its era.
  EXPECT_STREQ(out, "2002-01-05");
  value.qualifier = YEAR_TO_DAY;
  EXPECT_EQ(sqlval_dt_from_formatted_text("Heisei 02-01-05", "%EC %Ey-%m-%d", &value), -1236);
}

}  // namespace

/*
 * Exercises the field form of DATETIME and INTERVAL values: reading text, writing it back,
 * arithmetic, changes of qualifier and conversion to and from day numbers. A value carries its own
 * qualifier, and value_of sets it before the parse, because the qualifier decides which fields the
 * text has to hold. Results are checked either as text through text_of or directly in the field
 * array, where index 0 is the year and index 4 the minute. The tables of cases fold an error into
 * the expected text as "error N", so one string comparison covers success and failure.
 */
#include "sqlclient/values/sqlval_dtfields.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "locale/tests/locale_data_fixture.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_datetime.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

constexpr int DT = SQLVAL_KIND_DATETIME;
constexpr int INV = SQLVAL_KIND_INTERVAL;
// The first argument is the digit count over all the fields: 4 for the year, 2 each for month,
// day, hour, minute and second, and 3 for the fraction make 17. An end code of 10 + n stands for a
// fraction of n digits, so 13 is fraction(3).
constexpr SqlQualifier YEAR_TO_FRACTION3 = sqlval_qualifier(17, SQLVAL_YEAR, 13);
constexpr SqlQualifier YEAR_TO_SECOND = sqlval_qualifier(14, SQLVAL_YEAR, SQLVAL_SECOND);
constexpr SqlQualifier YEAR_TO_DAY = sqlval_qualifier(8, SQLVAL_YEAR, SQLVAL_DAY);
constexpr SqlQualifier MONTH_TO_DAY = sqlval_qualifier(4, SQLVAL_MONTH, SQLVAL_DAY);
constexpr SqlQualifier DAY3_TO_DAY = sqlval_qualifier(3, SQLVAL_DAY, SQLVAL_DAY);
// In an interval the spare digits belong to the first field: 7 digits from day to minute leave 7 -
// 2 - 2 = 3 for the day, and the 6 of HOUR4_TO_MINUTE leave 4 for the hour.
constexpr SqlQualifier DAY3_TO_MINUTE = sqlval_qualifier(7, SQLVAL_DAY, SQLVAL_MINUTE);
constexpr SqlQualifier HOUR_TO_MINUTE = sqlval_qualifier(4, SQLVAL_HOUR, SQLVAL_MINUTE);
constexpr SqlQualifier HOUR4_TO_MINUTE = sqlval_qualifier(6, SQLVAL_HOUR, SQLVAL_MINUTE);
constexpr SqlQualifier MINUTE4 = sqlval_qualifier(4, SQLVAL_MINUTE, SQLVAL_MINUTE);

// gtest builds a new fixture for each test, so data_ exists before SetUp and is destroyed after
// TearDown. Resetting the client locale in TearDown keeps it from pointing at a destroyed
// LocaleData.
class SqlvalDtFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override { sqlval_set_client_locale(&data_->ctx()); }
  void TearDown() override { sqlval_set_client_locale(nullptr); }
  std::unique_ptr<LocaleData> data_ = make_en_locale();
};

// A failed parse is reported only through `error`. A caller that leaves it null gets the fields as
// the parse left them, with no sign of the failure.
SqlvalDtFields value_of(int kind, SqlQualifier q, const char *text, int *error = nullptr) {
  SqlvalDtFields v{};
  v.qualifier = q;
  const int e = sqlval_dt_parse(kind, text, &v);
  if (error) *error = e;
  return v;
}

// The text written back, or "error N".
std::string text_of(int kind, const SqlvalDtFields &v) {
  char out[64];
  const int e = sqlval_dt_format(kind, &v, out, sizeof out);
  return e ? "error " + std::to_string(e) : std::string(out);
}

// The parse's error, or its text written back.
std::string round_trip(int kind, SqlQualifier q, const char *text) {
  int error = 0;
  const SqlvalDtFields v = value_of(kind, q, text, &error);
  return error ? "error " + std::to_string(error) : text_of(kind, v);
}

TEST_F(SqlvalDtFieldsTest, FixedTextsReadAndWrite) {
  struct Case {
    int kind;
    SqlQualifier q;
    const char *text;
    const char *expected;
  };
  // "02-29" is accepted without a year, since no year rules it out, while 1900 was not a leap
  // year. The first field of an interval is right-aligned behind a place for the sign, so day(3)
  // is four wide and -5 becomes "  -5". A fraction on its own needs its decimal point: "123"
  // fails, and "0.12" is filled up to ".120". An interval from year to day is refused, as months
  // have no fixed number of days.
  const Case cases[] = {
      {DT, YEAR_TO_FRACTION3, "1999-12-31 23:59:58.123", "1999-12-31 23:59:58.123"},
      {DT, YEAR_TO_FRACTION3, " 1999-12-31 23:59:58.1 ", "1999-12-31 23:59:58.100"},
      {DT, YEAR_TO_SECOND, "1999-12-31 23:59:58.123", "error -1264"},
      {DT, MONTH_TO_DAY, "12-31", "12-31"},
      {DT, MONTH_TO_DAY, "02-30", "error -1263"},
      {DT, MONTH_TO_DAY, "02-29", "02-29"},
      {DT, MONTH_TO_DAY, "2- 9", "02-09"},
      {DT, YEAR_TO_DAY, "2000-02-29", "2000-02-29"},
      {DT, YEAR_TO_DAY, "1900-02-29", "error -1263"},
      {DT, YEAR_TO_DAY, "12345-01-01", "error -1261"},
      {DT, YEAR_TO_DAY, "1999/12/31", "error -1262"},
      {DT, YEAR_TO_DAY, "1999-12-31 x", "error -1264"},
      {DT, sqlval_qualifier(3, SQLVAL_FRACTION, 13), "123", "error -1271"},
      {DT, sqlval_qualifier(3, SQLVAL_FRACTION, 13), "0.12", ".120"},
      {DT, sqlval_qualifier(25, SQLVAL_YEAR, SQLVAL_SECOND), "1999", "error -1268"},
      {INV, DAY3_TO_DAY, " -5", "  -5"},
      {INV, DAY3_TO_MINUTE, "0 04:05", "   0 04:05"},
      {INV, DAY3_TO_MINUTE, "-123 04:05", "-123 04:05"},
      {INV, HOUR_TO_MINUTE, "10:60", "error -1263"},
      {INV, sqlval_qualifier(4, SQLVAL_YEAR, SQLVAL_DAY), "1", "error -1268"},
  };
  for (const Case &c : cases) EXPECT_EQ(round_trip(c.kind, c.q, c.text), c.expected) << c.text;
  // Blank text is not an error: it parses, and the value is written back as empty text.
  EXPECT_EQ(round_trip(DT, YEAR_TO_DAY, "   "), "");
}

TEST_F(SqlvalDtFieldsTest, TwoDigitYearsTakeTheCurrentCentury) {
  const SqlvalDtFields v = value_of(DT, YEAR_TO_DAY, "99-12-31");
  const time_t now = time(nullptr);
  struct tm local = {};
  localtime_r(&now, &local);
  // The integer division drops the year within the century: in 2026 this is 2026 / 100 * 100 + 99
  // = 2099.
  EXPECT_EQ(v.field[0], (local.tm_year + 1900) / 100 * 100 + 99);
}

TEST_F(SqlvalDtFieldsTest, IntervalsChangeQualifier) {
  SqlvalDtFields target{};
  target.qualifier = MINUTE4;
  const SqlvalDtFields source = value_of(INV, HOUR_TO_MINUTE, "10:30");
  ASSERT_EQ(sqlval_inv_convert(&source, &target), 0);
  // 10 hours and 30 minutes are 10 * 60 + 30 = 630 minutes, which fits the four digits of MINUTE4.
  EXPECT_EQ(target.field[4], 630);
  target.qualifier = HOUR_TO_MINUTE;
  const SqlvalDtFields wide = value_of(INV, HOUR4_TO_MINUTE, "9999:00");
  // 9999 hours do not fit the two hour digits of the target. The failure also marks the target
  // null, so a caller that ignores the result does not find a shortened value.
  EXPECT_EQ(sqlval_inv_convert(&wide, &target), -1265);
  EXPECT_TRUE(target.is_null);
  // Hours cannot be expressed in months whatever their size, so this is -1266 and not the overflow
  // error above.
  target.qualifier = sqlval_qualifier(2, SQLVAL_MONTH, SQLVAL_MONTH);
  EXPECT_EQ(sqlval_inv_convert(&source, &target), -1266);
}

TEST_F(SqlvalDtFieldsTest, DatetimePlusInterval) {
  struct Case {
    SqlQualifier dt_q;
    const char *dt;
    SqlQualifier inv_q;
    const char *inv;
    const char *expected;
  };
  const SqlQualifier month1 = sqlval_qualifier(1, SQLVAL_MONTH, SQLVAL_MONTH);
  const SqlQualifier day1 = sqlval_qualifier(1, SQLVAL_DAY, SQLVAL_DAY);
  const SqlQualifier second1 = sqlval_qualifier(1, SQLVAL_SECOND, SQLVAL_SECOND);
  // A month step onto a day that the month lacks fails instead of moving to the month's last day:
  // 31 January plus one month is an error. A carry into a field the datetime does not have gives
  // -1267: 12-31 plus a day would need a year, 23:30 plus 0:30 a day. An interval with finer
  // fields than the datetime, here hours added to a date, gives -1266.
  const Case cases[] = {
      {YEAR_TO_DAY, "2000-01-31", month1, "1", "error -1267"},
      {YEAR_TO_DAY, "2000-01-30", month1, "-1", "1999-12-30"},
      {YEAR_TO_DAY, "2000-02-28", day1, "1", "2000-02-29"},
      {YEAR_TO_SECOND, "1999-12-31 23:59:59", second1, "1", "2000-01-01 00:00:00"},
      {YEAR_TO_SECOND, "2000-03-01 00:00:00", HOUR_TO_MINUTE, "-0:01", "2000-02-29 23:59:00"},
      {MONTH_TO_DAY, "12-31", day1, "1", "error -1267"},
      {YEAR_TO_DAY, "9999-12-31", day1, "1", "error -1204"},
      {HOUR_TO_MINUTE, "23:30", HOUR_TO_MINUTE, "0:30", "error -1267"},
      {YEAR_TO_DAY, "2000-01-01", HOUR_TO_MINUTE, "1:00", "error -1266"},
  };
  for (const Case &c : cases) {
    const SqlvalDtFields dt = value_of(DT, c.dt_q, c.dt);
    const SqlvalDtFields inv = value_of(INV, c.inv_q, c.inv);
    // The result starts without a qualifier, and text_of needs one, so the add has to set it.
    SqlvalDtFields result{};
    const int error = sqlval_dt_add(&dt, &inv, &result);
    EXPECT_EQ(error ? "error " + std::to_string(error) : text_of(DT, result), c.expected) << c.dt;
  }
}

TEST_F(SqlvalDtFieldsTest, ExtendFillsMissingFields) {
  const SqlvalDtFields now = value_of(DT, YEAR_TO_SECOND, "2026-07-04 12:00:00");
  SqlvalDtFields target{};
  target.qualifier = YEAR_TO_DAY;
  const SqlvalDtFields month =
      value_of(DT, sqlval_qualifier(6, SQLVAL_YEAR, SQLVAL_MONTH), "1999-05");
  ASSERT_EQ(sqlval_dt_extend_core(&month, &now, &target), 0);
  // Fields after the source's last one take their lowest value: the day is 01, not the 04 of
  // `now`.
  EXPECT_EQ(text_of(DT, target), "1999-05-01");
  target.qualifier = sqlval_qualifier(12, SQLVAL_YEAR, SQLVAL_MINUTE);
  const SqlvalDtFields clock = value_of(DT, HOUR_TO_MINUTE, "10:30");
  ASSERT_EQ(sqlval_dt_extend_core(&clock, &now, &target), 0);
  // Fields before the source's first one come from `now`, so the clock time gets its date.
  EXPECT_EQ(text_of(DT, target), "2026-07-04 10:30");
}

TEST_F(SqlvalDtFieldsTest, QualifierTexts) {
  struct Case {
    int kind;
    SqlQualifier q;
    const char *expected;
  };
  // The precision of the first field is what remains after two digits for each later one: 11 - 3 *
  // 2 = 5 gives day(5). A two-digit hour shows no precision, but a two-digit year is written out
  // as year(2).
  const Case cases[] = {
      {INV, sqlval_qualifier(11, SQLVAL_DAY, SQLVAL_SECOND), "day(5) to second"},
      {DT, YEAR_TO_FRACTION3, "year to fraction(3)"},
      {INV, DAY3_TO_DAY, "day(3) to day"},
      {INV, HOUR_TO_MINUTE, "hour to minute"},
      {INV, sqlval_qualifier(4, SQLVAL_YEAR, SQLVAL_MONTH), "year(2) to month"},
  };
  for (const Case &c : cases) {
    char out[40];
    const int n = sqlval_qualifier_text(c.kind, c.q, out, sizeof out);
    EXPECT_EQ(std::string(out, n), c.expected);
  }
  char out[40];
  // The function returns a length, so failure is 0 and the error number has to be read from
  // sqlval_status().
  EXPECT_EQ(sqlval_qualifier_text(INV, sqlval_qualifier(8, SQLVAL_YEAR, SQLVAL_HOUR), out, 40), 0);
  EXPECT_EQ(sqlval_status(), -1268);
}

}  // namespace

namespace {

TEST_F(SqlvalDtFieldsTest, DatetimeMinusDatetime) {
  struct Case {
    SqlQualifier q;
    const char *a;
    const char *b;
    SqlQualifier result_q;
    const char *expected;
  };
  const SqlQualifier day3 = DAY3_TO_DAY;
  const SqlQualifier day2_to_second = sqlval_qualifier(8, SQLVAL_DAY, SQLVAL_SECOND);
  // The caller chooses the unit through the result's qualifier: 36 hours in MINUTE4 are 36 * 60 =
  // 2160. The sign is kept even when the first field is zero, as in " -0 00:00:01". A thousand
  // years are about 365,000 days, too many for day(3).
  const Case cases[] = {
      {YEAR_TO_DAY, "2000-03-01", "2000-02-01", day3, "  29"},
      {YEAR_TO_DAY, "2000-02-01", "2000-03-01", day3, " -29"},
      {YEAR_TO_SECOND, "1999-12-31 23:59:59", "2000-01-01 00:00:00", day2_to_second,
       " -0 00:00:01"},
      {YEAR_TO_SECOND, "2000-01-02 12:00:00", "2000-01-01 00:00:00", MINUTE4, " 2160"},
      {YEAR_TO_DAY, "2000-01-01", "1000-01-01", day3, "error -1265"},
  };
  for (const Case &c : cases) {
    const SqlvalDtFields a = value_of(DT, c.q, c.a);
    const SqlvalDtFields b = value_of(DT, c.q, c.b);
    SqlvalDtFields result{};
    result.qualifier = c.result_q;
    const int error = sqlval_dt_sub_fields(&a, &b, &result);
    EXPECT_EQ(error ? "error " + std::to_string(error) : text_of(INV, result), c.expected) << c.a;
  }
}

TEST_F(SqlvalDtFieldsTest, FixedTimeAndDates) {
  const SqlvalDtFields fixed =
      value_of(DT, sqlval_qualifier(19, SQLVAL_YEAR, 15), "2001-02-03 04:05:06.12345");
  SqlDateTime fixed_value{fixed.qualifier, {}};
  ASSERT_EQ(sqlval_fields_to_decimal(&fixed, &fixed_value.value), 0);
  sqlval_set_fixed_time(&fixed_value);
  SqlvalDtFields now{};
  now.qualifier = sqlval_qualifier(12, SQLVAL_YEAR, SQLVAL_MINUTE);
  ASSERT_EQ(sqlval_dt_current_fields(&now), 0);
  EXPECT_EQ(text_of(DT, now), "2001-02-03 04:05");
  SqlvalDtFields bad{};
  // With -1 as its qualifier the target comes back as year to fraction(3), so .12345 shows as
  // .123.
  bad.qualifier = -1;
  ASSERT_EQ(sqlval_dt_current_fields(&bad), 0);
  EXPECT_EQ(text_of(DT, bad), "2001-02-03 04:05:06.123");
  sqlval_set_fixed_time(nullptr);

  int32_t day = 0;
  ASSERT_EQ(sqlval_dt_fields_to_date(&fixed, &day), 0);
  // Day 0 is 31 December 1899. Day 36524 is 31 December 1999; the 366 days of 2000 and 34 more up
  // to 3 February give 36924. The time of day plays no part.
  EXPECT_EQ(day, 36924);
  SqlvalDtFields date{};
  date.qualifier = YEAR_TO_DAY;
  ASSERT_EQ(sqlval_date_to_dt_fields(36524, &date), 0);
  EXPECT_EQ(text_of(DT, date), "1999-12-31");
}

TEST_F(SqlvalDtFieldsTest, IntervalOverInterval) {
  const SqlvalDtFields day = value_of(INV, DAY3_TO_DAY, "1");
  const SqlvalDtFields half = value_of(INV, HOUR_TO_MINUTE, "-12:00");
  double ratio = 0;
  ASSERT_EQ(sqlval_inv_div_inv_fields(&day, &half, &ratio), 0);
  // The two qualifiers may differ as long as both measure days and time: 24 hours over -12 hours
  // is -2. A month has no such ratio to a day and gives -1268.
  EXPECT_EQ(ratio, -2.0);
  const SqlvalDtFields month = value_of(INV, sqlval_qualifier(2, SQLVAL_MONTH, SQLVAL_MONTH), "1");
  EXPECT_EQ(sqlval_inv_div_inv_fields(&day, &month, &ratio), -1268);
  const SqlvalDtFields zero = value_of(INV, DAY3_TO_DAY, "0");
  EXPECT_EQ(sqlval_inv_div_inv_fields(&day, &zero, &ratio), -1202);
}

}  // namespace

/*
 * Checks datetime and interval column values, which pair a qualifier with a decimal whose base-100
 * digits are the fields. Texts are read into such values, arithmetic and conversions work on them,
 * and most results are checked by writing them back as text. A target's qualifier usually has to
 * be set before the call, since it decides which fields are kept and how wide the text is. Reading
 * also needs the client locale that the fixture installs.
 */
#include "sqlclient/values/sqlval_datetime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "locale/tests/locale_data_fixture.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

class SqlvalDatetime : public ::testing::Test {
 protected:
  void SetUp() override { sqlval_set_client_locale(&data_->ctx()); }
  void TearDown() override { sqlval_set_client_locale(nullptr); }
  // Created with the fixture object, so it exists before SetUp and outlives TearDown.
  std::unique_ptr<LocaleData> data_ = make_en_locale();
};

double number_of(const SqlDecimal &d) {
  double v = 0;
  EXPECT_EQ(sqlval_decimal_to_double(&d, &v), 0);
  return v;
}

TEST_F(SqlvalDatetime, FieldsAreTheDecimalsDigits) {
  SqlDateTime dt{sqlval_qualifier(17, SQLVAL_YEAR, 13), {}};
  ASSERT_EQ(sql_datetime_from_text("1999-12-31 23:59:58.123", &dt), 0);
  // The exponent counts the base-100 digits before the point: two for the year and one each for
  // month, day, hour, minute and second. The fraction .123 follows as 12 and 30, filled up with a
  // zero.
  EXPECT_EQ(dt.value.exponent, 7);
  const uint8_t digits[] = {19, 99, 12, 31, 23, 59, 58, 12, 30};
  ASSERT_EQ(dt.value.digit_count, 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(dt.value.digits[i], digits[i]);
  char out[32];
  ASSERT_EQ(sql_datetime_to_text(&dt, out, sizeof out), 0);
  EXPECT_STREQ(out, "1999-12-31 23:59:58.123");
  // The text has 23 characters, so a size of 23 leaves no room for the terminator.
  EXPECT_EQ(sql_datetime_to_text(&dt, out, 23), -1273);

  SqlDateTime day{sqlval_qualifier(8, SQLVAL_YEAR, SQLVAL_DAY), {}};
  ASSERT_EQ(sql_datetime_from_text("1999-12-31", &day), 0);
  // Fields below the qualifier are stored as zeros, keeping seconds at the units: the date is
  // followed by 00 00 00.
  EXPECT_EQ(number_of(day.value), 19991231000000.0);

  SqlInterval inv{sqlval_qualifier(4, SQLVAL_HOUR, SQLVAL_MINUTE), {}};
  ASSERT_EQ(sql_interval_from_text("-5:30", &inv), 0);
  // An interval uses the same places, so 5 hours 30 minutes is 5 30 00, and the sign applies to
  // the whole number.
  EXPECT_EQ(number_of(inv.value), -53000.0);
  ASSERT_EQ(sql_interval_to_text(&inv, out, sizeof out), 0);
  // The first field is right-aligned in its digits plus one place for the sign, here three places
  // for the hours.
  EXPECT_STREQ(out, " -5:30");
}

TEST_F(SqlvalDatetime, NullsAndBadDecimals) {
  SqlDateTime dt{sqlval_qualifier(14, SQLVAL_YEAR, SQLVAL_SECOND), {}};
  ASSERT_EQ(sql_datetime_from_text("  ", &dt), 0);
  EXPECT_TRUE(sqlval_decimal_is_null(&dt.value));
  char out[32] = "x";
  ASSERT_EQ(sql_datetime_to_text(&dt, out, sizeof out), 0);
  EXPECT_STREQ(out, "");
  // A month of 13 is refused, and the target becomes NULL.
  EXPECT_EQ(sql_datetime_from_text("1999-13-01 00:00:00", &dt), -1263);
  EXPECT_TRUE(sqlval_decimal_is_null(&dt.value));

  // At exponent 40 this is 99 followed by 78 zeros, far beyond the year's place, so writing it
  // must fail.
  const uint8_t huge[] = {99};
  ASSERT_EQ(sqlval_decimal_make(&dt.value, 1, 40, huge, 1), 0);
  EXPECT_EQ(sql_datetime_to_text(&dt, out, sizeof out), -1263);
  SqlInterval zero{sqlval_qualifier(3, SQLVAL_DAY, SQLVAL_DAY), {}};
  // Zero is a value of its own and is written as 0, unlike NULL, which gives an empty text.
  sqlval_decimal_set_zero(&zero.value);
  ASSERT_EQ(sql_interval_to_text(&zero, out, sizeof out), 0);
  EXPECT_STREQ(out, "   0");

  sqlval_set_client_locale(nullptr);
  sqlval_context()->last_error = 0;
  EXPECT_EQ(sql_datetime_from_text("1999-12-31 00:00:00", &dt), -23108);
}

}  // namespace

namespace {

// The interval's text after an operation, or its error.
std::string after(int (*op)(const SqlInterval *, double, SqlInterval *), const char *text,
                  SqlQualifier q, double number, SqlQualifier result_q) {
  SqlInterval inv{q, {}};
  EXPECT_EQ(sql_interval_from_text(text, &inv), 0) << text;
  // The result's qualifier is set before the operation and may differ from the operand's, which
  // converts the interval on the way.
  SqlInterval result{result_q, {}};
  const int error = op(&inv, number, &result);
  if (error) return "error " + std::to_string(error);
  char out[40];
  EXPECT_EQ(sql_interval_to_text(&result, out, sizeof out), 0);
  return out;
}

// The product is formed from the whole interval, not field by field: 1:30 times 1.5 is 135
// minutes, or 2:15, and 1-06 times 3 is 54 months, or 4-06. 90:00 times 2 needs three hour digits
// where the qualifier has two, hence -1265. 10 days over 4 is 2.5, and the part below a day is
// dropped.
TEST_F(SqlvalDatetime, IntervalsTimesAndOverNumbers) {
  const SqlQualifier hour_minute = sqlval_qualifier(4, SQLVAL_HOUR, SQLVAL_MINUTE);
  const SqlQualifier day3 = sqlval_qualifier(3, SQLVAL_DAY, SQLVAL_DAY);
  const SqlQualifier minute4 = sqlval_qualifier(4, SQLVAL_MINUTE, SQLVAL_MINUTE);
  const SqlQualifier year_month = sqlval_qualifier(6, SQLVAL_YEAR, SQLVAL_MONTH);
  EXPECT_EQ(after(sqlval_inv_mul_double, "1:30", hour_minute, 2, hour_minute), "  3:00");
  EXPECT_EQ(after(sqlval_inv_mul_double, "1:30", hour_minute, 1.5, hour_minute), "  2:15");
  EXPECT_EQ(after(sqlval_inv_mul_double, "1:30", hour_minute, -1, hour_minute), " -1:30");
  EXPECT_EQ(after(sqlval_inv_mul_double, "-1:30", hour_minute, 2, minute4), " -180");
  EXPECT_EQ(after(sqlval_inv_mul_double, "90:00", hour_minute, 2, hour_minute), "error -1265");
  EXPECT_EQ(after(sqlval_inv_mul_double, "1-06", year_month, 3, year_month), "    4-06");
  EXPECT_EQ(after(sqlval_inv_div_double, "10", day3, 4, day3), "   2");
  EXPECT_EQ(after(sqlval_inv_div_double, "10", day3, 0, day3), "error -1202");
  EXPECT_EQ(after(sqlval_inv_div_double, "1:00", hour_minute, 3, hour_minute), "  0:20");
}

}  // namespace

namespace {

// Returns an error as text, so a failed conversion shows up in the comparison itself.
std::string datetime_text(const SqlDateTime &dt) {
  char out[40];
  const int error = sql_datetime_to_text(&dt, out, sizeof out);
  return error ? "error " + std::to_string(error) : std::string(out);
}

TEST_F(SqlvalDatetime, ColumnValuesAddSubtractAndConvert) {
  const SqlQualifier year_day = sqlval_qualifier(8, SQLVAL_YEAR, SQLVAL_DAY);
  // sum has no qualifier yet; adding or subtracting an interval has to give it the one of a.
  SqlDateTime a{year_day, {}}, b{year_day, {}}, sum{};
  ASSERT_EQ(sql_datetime_from_text("2000-02-28", &a), 0);
  ASSERT_EQ(sql_datetime_from_text("2000-03-28", &b), 0);
  SqlInterval day{sqlval_qualifier(1, SQLVAL_DAY, SQLVAL_DAY), {}};
  ASSERT_EQ(sql_interval_from_text("1", &day), 0);
  ASSERT_EQ(sqlval_dt_add_interval(&a, &day, &sum), 0);
  EXPECT_EQ(datetime_text(sum), "2000-02-29");
  ASSERT_EQ(sqlval_dt_sub_interval(&a, &day, &sum), 0);
  EXPECT_EQ(datetime_text(sum), "2000-02-27");

  SqlInterval difference{sqlval_qualifier(3, SQLVAL_DAY, SQLVAL_DAY), {}};
  ASSERT_EQ(sqlval_dt_sub(&b, &a, &difference), 0);
  char out[40];
  ASSERT_EQ(sql_interval_to_text(&difference, out, sizeof out), 0);
  // From 28 February to 28 March is 29 days, as 2000 has a 29 February; in hours that is 29 * 24 =
  // 696.
  EXPECT_STREQ(out, "  29");
  double ratio = 0;
  ASSERT_EQ(sqlval_inv_div_inv(&difference, &day, &ratio), 0);
  EXPECT_EQ(ratio, 29.0);
  SqlInterval hours{sqlval_qualifier(4, SQLVAL_HOUR, SQLVAL_HOUR), {}};
  ASSERT_EQ(sqlval_inv_extend(&difference, &hours), 0);
  ASSERT_EQ(sql_interval_to_text(&hours, out, sizeof out), 0);
  EXPECT_STREQ(out, "  696");

  int32_t number = 0;
  ASSERT_EQ(sqlval_dt_to_date(&a, &number), 0);
  // The count has 1 January 1900 as day 1. 1 January 2000 is then 36525, and 58 days later is 28
  // February.
  EXPECT_EQ(number, 36583);
  SqlDateTime back{sqlval_qualifier(14, SQLVAL_YEAR, SQLVAL_SECOND), {}};
  ASSERT_EQ(sqlval_date_to_dt(number, &back), 0);
  // Fields that the source does not have are filled with zeros.
  EXPECT_EQ(datetime_text(back), "2000-02-28 00:00:00");
  SqlDateTime extended{sqlval_qualifier(12, SQLVAL_YEAR, SQLVAL_MINUTE), {}};
  ASSERT_EQ(sqlval_dt_extend(&a, &extended), 0);
  EXPECT_EQ(datetime_text(extended), "2000-02-28 00:00");

  // The expected date is worked out with localtime_r, so the check holds in whatever time zone the
  // test runs.
  const time_t epoch = 86400 * 365;
  struct tm local = {};
  localtime_r(&epoch, &local);
  char expected[16];
  strftime(expected, sizeof expected, "%Y-%m-%d", &local);
  SqlDateTime then{};
  ASSERT_EQ(sqlval_dt_from_time(epoch, year_day, &then), 0);
  EXPECT_EQ(datetime_text(then), expected);
  SqlDateTime now{sqlval_qualifier(4, SQLVAL_YEAR, SQLVAL_YEAR), {}};
  ASSERT_EQ(sqlval_dt_current(&now), 0);
  EXPECT_GE(std::stoi(datetime_text(now)), 2024);
}

}  // namespace

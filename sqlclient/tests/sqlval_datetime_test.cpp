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
  EXPECT_EQ(dt.value.exponent, 7);
  const uint8_t digits[] = {19, 99, 12, 31, 23, 59, 58, 12, 30};
  ASSERT_EQ(dt.value.digit_count, 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(dt.value.digits[i], digits[i]);
  char out[32];
  ASSERT_EQ(sql_datetime_to_text(&dt, out, sizeof out), 0);
  EXPECT_STREQ(out, "1999-12-31 23:59:58.123");
  EXPECT_EQ(sql_datetime_to_text(&dt, out, 23), -1273);

  SqlDateTime day{sqlval_qualifier(8, SQLVAL_YEAR, SQLVAL_DAY), {}};
  ASSERT_EQ(sql_datetime_from_text("1999-12-31", &day), 0);
  EXPECT_EQ(number_of(day.value), 19991231000000.0);

  SqlInterval inv{sqlval_qualifier(4, SQLVAL_HOUR, SQLVAL_MINUTE), {}};
  ASSERT_EQ(sql_interval_from_text("-5:30", &inv), 0);
  EXPECT_EQ(number_of(inv.value), -53000.0);
  ASSERT_EQ(sql_interval_to_text(&inv, out, sizeof out), 0);
  EXPECT_STREQ(out, " -5:30");
}

TEST_F(SqlvalDatetime, NullsAndBadDecimals) {
  SqlDateTime dt{sqlval_qualifier(14, SQLVAL_YEAR, SQLVAL_SECOND), {}};
  ASSERT_EQ(sql_datetime_from_text("  ", &dt), 0);
  EXPECT_TRUE(sqlval_decimal_is_null(&dt.value));
  char out[32] = "x";
  ASSERT_EQ(sql_datetime_to_text(&dt, out, sizeof out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(sql_datetime_from_text("1999-13-01 00:00:00", &dt), -1263);
  EXPECT_TRUE(sqlval_decimal_is_null(&dt.value));

  const uint8_t huge[] = {99};
  ASSERT_EQ(sqlval_decimal_make(&dt.value, 1, 40, huge, 1), 0);
  EXPECT_EQ(sql_datetime_to_text(&dt, out, sizeof out), -1263);
  SqlInterval zero{sqlval_qualifier(3, SQLVAL_DAY, SQLVAL_DAY), {}};
  sqlval_decimal_set_zero(&zero.value);
  ASSERT_EQ(sql_interval_to_text(&zero, out, sizeof out), 0);
  EXPECT_STREQ(out, "   0");

  sqlval_set_client_locale(nullptr);
  sqlval_context()->last_error = 0;
  EXPECT_EQ(sql_datetime_from_text("1999-12-31 00:00:00", &dt), -23108);
}

}  // namespace

/*
 * Checks how dates are read from text, along with the choice of century and the day numbers. The
 * parse helper clears the context's error, parses into a copy of a starting record and gathers the
 * outcome in a Parsed. The fixture sets today to 15 June 1997, so two-digit years resolve the same
 * way whenever the tests run. The last two tests feed the formatter's output to the parser, first
 * over a range of real dates and then with random formats and fields.
 */
#include "locale/dateparse.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "foundation/day_count.h"
#include "locale/gl_errors.h"
#include "locale/numspec.h"
#include "locale/tests/date_samples.h"
#include "locale/tests/locale_data_fixture.h"

namespace {

struct Parsed {
  bool ok;
  int32_t error;
  DateTimeValue value;
  size_t consumed;
};

// The record goes in and comes out through p.value, so after a failure a test can see whether
// `start` was touched. consumed is the distance to the returned end pointer, and 0 on failure.
Parsed parse(LocaleData &data, const char *input, const char *format, int32_t rule = 'R',
             DateTimeValue start = DateTimeValue{}) {
  data.ctx().error = 0;
  Parsed p{false, 0, start, 0};
  const char *end = gl_parse_datetime(&data.ctx(), input, format, &p.value, rule);
  p.ok = end != nullptr;
  p.error = data.ctx().error;
  p.consumed = end ? static_cast<size_t>(end - input) : 0;
  return p;
}

class DateParse : public ::testing::Test {
 protected:
  void SetUp() override { gl_set_today(15, 6, 1997); }
  // The day is set without a context, so it would outlast the test's locale if it were not cleared
  // here.
  void TearDown() override { gl_clear_today(); }
};

// For 1 January of year 12, 'F' takes the next such date, 2012, 'P' the last one, 1912, and 'C'
// the nearer, 2012. 'R' and an unknown letter stay in today's century. 'F' and 'P' both exclude
// today itself: 15 June 97 gives 2097 and 1897.
TEST_F(DateParse, TheCenturyRuleWeighsTheDateAgainstToday) {
  auto data = make_en_locale();
  LocaleContext *ctx = &data->ctx();
  EXPECT_EQ(gl_resolve_century(ctx, 1, 1, 12, 'F'), 20);
  EXPECT_EQ(gl_resolve_century(ctx, 1, 1, 12, 'P'), 19);
  EXPECT_EQ(gl_resolve_century(ctx, 1, 1, 12, 'C'), 20);
  EXPECT_EQ(gl_resolve_century(ctx, 1, 1, 12, 'R'), 19);
  EXPECT_EQ(gl_resolve_century(ctx, 1, 1, 12, 'x'), 19);
  EXPECT_EQ(gl_resolve_century(ctx, 6, 15, 97, 'F'), 20);
  EXPECT_EQ(gl_resolve_century(ctx, 6, 15, 97, 'P'), 18);
  EXPECT_EQ(gl_resolve_century(ctx, 6, 16, 97, 'P'), 18);
  EXPECT_EQ(gl_resolve_century(ctx, 6, 14, 97, 'P'), 19);
  // A year that already has its century keeps it whatever the rule.
  EXPECT_EQ(gl_resolve_century(ctx, 1, 1, 1850, 'F'), 18);
  // No year ending in 01 is a leap year, so 29 February fits no century.
  EXPECT_EQ(gl_resolve_century(ctx, 2, 29, 1, 'C'), -1);
  EXPECT_EQ(ctx->error, GL_ERR_DAY);
  EXPECT_EQ(parse(*data, "12", "%y", 'F').value.year, 112);
  EXPECT_EQ(parse(*data, "12", "%y", 'P').value.year, 12);
  data->ctx().time.calendar = 2;
  // Today falls in the Hebrew year 5757, so the next year ending in 58 is 5758.
  EXPECT_EQ(gl_resolve_century(ctx, 1, 1, 58, 'F'), 57);
}

TEST_F(DateParse, DayNumbersCountFromTheLastDayOf1899) {
  auto data = make_en_locale();
  struct Case {
    int16_t month, day, year;
    int32_t number;
  } cases[] = {{1, 1, 1900, 1}, {3, 1, 1900, 60}, {1, 1, 2000, 36525}, {12, 31, 1899, 0}};
  for (const Case &c : cases) {
    // Starts at a value no case expects, so that the 0 for 31 December 1899 proves the call stored
    // it.
    int32_t n = -7;
    const DateRecord date{c.month, c.day, c.year};
    ASSERT_EQ(gl_day_number(&data->ctx(), &date, &n), 0);
    EXPECT_EQ(n, c.number) << c.year << "-" << c.month << "-" << c.day;
  }
  int32_t n = 0;
  // An all-zero date is accepted and has its own number, INT32_MIN, while an impossible one such
  // as 29 February 1900 fails.
  DateRecord zero{0, 0, 0};
  EXPECT_EQ(gl_day_number(&data->ctx(), &zero, &n), 0);
  EXPECT_EQ(n, INT32_MIN);
  DateRecord bad{2, 29, 1900};
  EXPECT_EQ(gl_day_number(&data->ctx(), &bad, &n), -1);
  EXPECT_EQ(data->ctx().error, GL_ERR_DAY);
  EXPECT_EQ(gl_leap_year(2000) + gl_leap_year(1900) + gl_leap_year(1996), 2);
}

// With %y, 30 February is stored as read; with %Y the same date is refused. The four-digit form
// also works out the weekday, which the format never mentions.
TEST_F(DateParse, DatesAreCheckedOnlyWithAFourDigitYear) {
  auto data = make_en_locale();
  Parsed p = parse(*data, "02/30/97", "%m/%d/%y");
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.value.month, 1);
  EXPECT_EQ(p.value.day, 30);
  EXPECT_EQ(p.value.year, 97);
  p = parse(*data, "02/30/1997", "%m/%d/%Y");
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, GL_ERR_NO_DAY);
  p = parse(*data, "02/05/1997", "%m/%d/%Y");
  EXPECT_EQ(p.value.weekday, 3);  // a Wednesday
}

// The marker adjusts the hour read by %I: 12 am becomes 0, 12 PM stays 12 and 3 pm becomes 3 + 12
// = 15. Without a marker 12 stays 12.
TEST_F(DateParse, TwelveOClockTurnsByTheMarker) {
  auto data = make_en_locale();
  EXPECT_EQ(parse(*data, "12 PM", "%I %p").value.hour, 12);
  EXPECT_EQ(parse(*data, "12 am", "%I %p").value.hour, 0);
  EXPECT_EQ(parse(*data, "12", "%I").value.hour, 12);
  EXPECT_EQ(parse(*data, "3 pm", "%I %p").value.hour, 15);
}

// A blank in the format also matches no blank at all, and blanks in the input are passed over even
// where the format has none.
TEST_F(DateParse, BlanksInTheFormatMatchAnyBlanksInTheInput) {
  auto data = make_en_locale();
  EXPECT_TRUE(parse(*data, "ab", "a b").ok);
  EXPECT_TRUE(parse(*data, "a   b", "a b").ok);
  EXPECT_TRUE(parse(*data, "a  b", "ab").ok);
  const Parsed p = parse(*data, "ac", "ab");
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, GL_ERR_MISMATCH);
  EXPECT_EQ(parse(*data, "x7", "x%d").consumed, 2u);
}

TEST_F(DateParse, FieldsFailWithTheirNumbers) {
  auto data = make_en_locale();
  // A field that is missing and one out of range have different errors: "x" for %d is
  // GL_ERR_NO_DAY, 32 is GL_ERR_DAY. A minus sign counts as missing, and so do two digits where
  // the precision asks for three.
  struct Case {
    const char *input, *format;
    int32_t error;
  } cases[] = {{"x", "%d", GL_ERR_NO_DAY},        {"32", "%d", GL_ERR_DAY},
               {"24", "%H", GL_ERR_HOUR},         {"13", "%I", GL_ERR_HOUR},
               {"0", "%m", GL_ERR_MONTH},         {"Foo", "%B", GL_ERR_NO_MONTH_NAME},
               {"Xday", "%A", GL_ERR_NO_WEEKDAY}, {"-5", "%d", GL_ERR_NO_DAY},
               {"1", "%q", GL_ERR_FORMAT},        {"", "%F", GL_ERR_NO_FRACTION},
               {"5", "%iF", GL_ERR_NO_POINT},     {"5", "%F7", GL_ERR_FORMAT},
               {"x", "%%", GL_ERR_FORMAT},        {"1", "%.*d", GL_ERR_FORMAT},
               {"", "%n", GL_ERR_MISMATCH},       {"7", "%w", GL_ERR_BAD_ARG},
               {"XM", "%p", GL_ERR_MISMATCH},     {"99", "%.3d", GL_ERR_NO_DAY}};
  for (const Case &c : cases) {
    const Parsed p = parse(*data, c.input, c.format);
    EXPECT_FALSE(p.ok) << c.format;
    EXPECT_EQ(p.error, c.error) << c.input << " by " << c.format;
  }
  // The core is called without the helper, so the error of the last case has to be cleared by
  // hand.
  data->ctx().error = 0;
  DateParseState state{};
  EXPECT_EQ(gl_parse_datetime_core(&data->ctx(), nullptr, nullptr, &state, 'R'), nullptr);
  EXPECT_EQ(data->ctx().error, GL_ERR_FORMAT_END);
}

TEST_F(DateParse, AFailedParseLeavesTheRecord) {
  auto data = make_en_locale();
  DateTimeValue start{1, 2, 3, 4, 5, 6, 7, 1, 9, {10, 11, 12}};
  // Month 11 is valid and read before 99 fails as a day, yet the record must not show it. The
  // second parse succeeds and changes the month alone.
  const Parsed p = parse(*data, "11 99", "%m %d", 'R', start);
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(memcmp(&p.value, &start, sizeof start), 0);
  const Parsed q = parse(*data, "11", "%m", 'R', start);
  EXPECT_EQ(q.value.month, 10);
  EXPECT_EQ(q.value.day, 5);
  EXPECT_EQ(q.value.extra[2], 12);
}

// Digits count from the left of the fraction: "001" is 1000 microseconds and ".5" is 500000.
// Digits past the sixth are dropped, not rounded.
TEST_F(DateParse, FractionsScaleToMicroseconds) {
  auto data = make_en_locale();
  EXPECT_EQ(parse(*data, "001234", "%F").value.fraction, 1234);
  EXPECT_EQ(parse(*data, "0019", "%F3").value.fraction, 1000);
  EXPECT_EQ(parse(*data, ".5", "%iF").value.fraction, 500000);
  EXPECT_EQ(parse(*data, "12345678", "%F").value.fraction, 123456);
  EXPECT_EQ(parse(*data, "85", "%iy", 'R').value.year, 85);
  EXPECT_EQ(parse(*data, "985", "%iY").value.year, 985 - 1900);
}

// With ten names B is 1 and D is 3, so "BD" is 13 and out of range for a month. Lower case is read
// as well, and a width of 1 does not shorten the field: "BFC" still gives 15.
TEST_F(DateParse, AlternativeDigitsReadInTheirBase) {
  auto data = make_en_locale();
  data->set_alt_digits({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"});
  EXPECT_EQ(parse(*data, "B", "%Om").value.month, 0);
  const Parsed p = parse(*data, "BD", "%Om");
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, GL_ERR_MONTH);
  EXPECT_EQ(parse(*data, "X", "%Om").error, GL_ERR_NO_MONTH);
  EXPECT_EQ(parse(*data, "bf", "%Od").value.day, 15);
  EXPECT_EQ(parse(*data, "BFC", "%1Od").value.day, 15);
  EXPECT_EQ(parse(*data, "1", "%Oj").error, GL_ERR_FORMAT);
}

TEST_F(DateParse, AHebrewTwoDigitYearTakesItsOwnCentury) {
  auto data = make_en_locale();
  data->ctx().time.calendar = 2;
  // 1 Tishrei 5758 is 2 October 1997.
  const Parsed p = parse(*data, "01/01/58", "%d/%m/%y", 'F');
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.value.year, 97);
  EXPECT_EQ(p.value.month, 9);
  EXPECT_EQ(p.value.day, 2);
}

// Year 2 of the newer era runs from 8 January 2001 to 7 January 2002, so 5 January lies in 2002
// but 9 January in 2001. Older 200 would be 2099, long after that era ended.
TEST_F(DateParse, EraNamesAndYearsGiveTheGregorianYear) {
  auto data = make_en_locale();
  data->add_era(1, 1, 2000, 1, 8, 0, 0, 0, 1, "Newer", "%EC %Ey");
  data->add_era(1, 1, 1900, 1, 1, 2000, 1, 7, 0, "Older", "%EC %Ey");
  Parsed p = parse(*data, "Newer 02 01/05", "%EC %Ey %m/%d");
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.value.year, 2002 - 1900);
  p = parse(*data, "newer 02 01/09", "%EY %m/%d");
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.value.year, 2001 - 1900);
  p = parse(*data, "Older 200 01/09", "%EC %Ey %m/%d");
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, GL_ERR_NO_ERA);
  EXPECT_EQ(parse(*data, "Later", "%EC").error, GL_ERR_NO_ERA);
}

TEST_F(DateParse, FormattedDatesParseBack) {
  auto data = make_en_locale();
  const char *format = "%a %A %b %B %d %m %Y %H %M %S %p|%x|%X|%c";
  // A step of 97 is six days over whole weeks, so the samples go through all the weekdays.
  for (int64_t day = 1; day < 47500; day += 97) {
    const DateTimeValue v = date_sample(day_count_of_date(1899, 12, 31) + day, day);
    char text[200];
    ASSERT_GT(gl_format_datetime(&data->ctx(), text, sizeof text, format, &v), 0);
    DateTimeValue back{};
    // The format has no day of the year to read back, so it is copied for the comparison of whole
    // records.
    back.year_day = v.year_day;
    ASSERT_NE(gl_parse_datetime(&data->ctx(), text, format, &back, 'R'), nullptr) << text;
    EXPECT_EQ(memcmp(&back, &v, sizeof v), 0) << text;
  }
}

}  // namespace

namespace {

// Random formats and inputs, with eras and alternative digits present,
// stay within their buffers and fail with numbered errors.
TEST_F(DateParse, RandomFormatsAndInputsStayInBounds) {
  auto data = make_en_locale();
  data->add_era(1, 1, 2000, 1, 8, 0, 0, 0, 1, "Newer", "%EC %Ey");
  data->add_era(-1, 1, 1999, 12, 31, 0, 0, 0, -1, "Before", "%Ey %EC");
  data->set_alt_digits({"A", "B", "C"});
  const char alphabet[] = "%%%%EOi-0.12679*$aAbBcCdDeFgHIjmMnprRStTuwxXyYzq /:";
  // A fixed seed gives the same rounds on every run, so a failure can be repeated. The low eight
  // bits are dropped because they repeat soonest in this kind of generator.
  uint32_t seed = 1997;
  auto next = [&seed]() { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
  for (int round = 0; round < 3000; round++) {
    char format[16];
    // At most 13 characters, which leaves room for the terminator.
    const int n = static_cast<int>(next() % 14);
    for (int i = 0; i < n; i++) format[i] = alphabet[next() % (sizeof alphabet - 1)];
    format[n] = 0;
    DateTimeValue v{};
    // The ranges go a little past the valid ones, such as months -1 to 12 and hours 0 to 25, so
    // both good and bad fields occur.
    v.year = static_cast<int32_t>(next() % 300) - 100;
    v.month = static_cast<int32_t>(next() % 14) - 1;
    v.day = static_cast<int32_t>(next() % 33);
    v.hour = static_cast<int32_t>(next() % 26);
    v.weekday = static_cast<int32_t>(next() % 8);
    v.fraction = static_cast<int32_t>(next() % 1100000);
    // The size passed to the formatter is between 1 and 40, never more than this buffer holds.
    char text[40];
    data->ctx().error = 0;
    const int32_t written =
        gl_format_datetime(&data->ctx(), text, static_cast<int32_t>(1 + next() % 40), format, &v);
    ASSERT_GE(written, 0);
    if (written == 0) continue;
    DateTimeValue back = v;
    // The fields need not come back equal, since a random format may leave some out; a failure
    // must only set an error.
    if (!gl_parse_datetime(&data->ctx(), text, format, &back, 'C')) {
      EXPECT_GT(data->ctx().error, 0) << format << " " << text;
    }
  }
}

}  // namespace

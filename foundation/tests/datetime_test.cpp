/*
 * Checks the conversions between day serials, calendar fields, times of day and text. A serial
 * counts days from 1899-12-30, with the time as its fraction; the serial functions split it, and
 * the parsers and picture formatter meet in the shared date_fields. Tests that need month or
 * weekday names, or that change the year base or date order, use a fixture that loads the core
 * messages first and cuts the name lists from them. The purely arithmetic tests run without it.
 */
#include "foundation/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "data/messages.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "foundation/tests/name_lists.h"
#include "foundation/tests/pstr_util.h"

namespace {

// Ties a global array of name pointers to its capacity and to the message its entries are cut
// from, so that SetUp can fill the lists in one loop.
struct NameListSlot {
  LenString **entries;
  int capacity;
  int message;
};

const NameListSlot name_lists[] = {
    {date_month_names, DATE_MONTH_LIST_LEN, MSG_MONTH_NAMES},
    {date_month_abbrevs, DATE_MONTH_LIST_LEN, MSG_MONTH_ABBREVS},
    {date_weekday_names, DATE_WEEKDAY_LIST_LEN, MSG_WEEKDAY_NAMES},
    {date_weekday_abbrevs, DATE_WEEKDAY_LIST_LEN, MSG_WEEKDAY_ABBREVS},
    {date_picture_tokens, DATE_PICTURE_TOKEN_COUNT, MSG_DATE_PICTURE_TOKENS},
    {date_ampm_texts, DATE_AMPM_COUNT, MSG_AMPM_TEXTS},
};

// The core messages of the build and the name lists cut from them, as
// start-up leaves them; the two-digit-year base and date order restored.
class DateTimeTest : public ::testing::Test {
 protected:
  TestNameLists names_;
  void SetUp() override {
    LenString name[256];
    // The messages have to be in place before the loop below, which cuts the name lists out of
    // them.
    ASSERT_EQ(1, msg_load_core_file(to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", name)));
    for (const NameListSlot &l : name_lists)
      ASSERT_TRUE(names_.load(l.entries, l.capacity, l.message));
    saved_base_ = two_digit_year_base;
    saved_order_ = intl.date_order;
  }
  void TearDown() override {
    names_.release();
    msg_set_core_sections(nullptr, 0, nullptr, 0, nullptr, 0);
    two_digit_year_base = saved_base_;
    intl.date_order = saved_order_;
  }

  // Sets date_fields from a serial and writes them by `picture`.
  std::string format(double serial, const char *picture) {
    // Both calls are needed, as one fills the date half and the other the time half of
    // date_fields, and the formatter takes its values from there rather than from the serial.
    serial_to_date_fields(&serial);
    serial_to_time_fields(&serial);
    LenString pic[256], out[256];
    int n = format_date_picture(out, to_pstr(picture, pic));
    // Byte 0 of the output holds its length, which must agree with the returned count.
    EXPECT_EQ(n, out[0]);
    return from_pstr(out);
  }

  int16_t saved_base_ = 0;
  int16_t saved_order_ = 0;
};

struct Ymd {
  int year, month, day;
};

Ymd date_of(double serial) {
  int32_t y, m, d;
  serial_to_date(&serial, &y, &m, &d);
  return {y, m, d};
}

void expect_date(double serial, Ymd want) {
  Ymd got = date_of(serial);
  EXPECT_EQ(want.year, got.year) << serial;
  EXPECT_EQ(want.month, got.month) << serial;
  EXPECT_EQ(want.day, got.day) << serial;
}

// Writes the time as text with hundredths, so that one comparison covers four fields and a failure
// shows them together. Whole days in the serial have no effect: 401768.75 gives 18:00.
std::string time_of(double serial) {
  int16_t h, m, s, c;
  fraction_to_time_fields(&serial, &h, &m, &s, &c);
  char buf[32];
  snprintf(buf, sizeof buf, "%02d:%02d:%02d.%02d", h, m, s, c);
  return buf;
}

TEST(DateSerial, KnownDates) {
  struct {
    int year, month, day;
    int32_t serial;
  } cases[] = {
      {1899, 12, 30, 0},   {1899, 12, 31, 1},     {1900, 1, 1, 2},      {1900, 2, 28, 60},
      {1900, 3, 1, 61},    {2000, 2, 29, 36585},  {100, 1, 1, -657434}, {2999, 12, 31, 401768},
      {1970, 1, 1, 25569}, {1600, 3, 1, -109511},
  };
  for (const auto &c : cases) {
    // The arguments run day, month, year, the reverse of date_valid. The rows for 1900 pin the
    // missing leap day: February 28 is 60 and March 1 is 61.
    EXPECT_EQ(c.serial, date_to_serial(c.day, c.month, c.year)) << c.year << "-" << c.month;
    expect_date(c.serial, {c.year, c.month, c.day});
  }
}

// Walks through each day of the supported range, so an error at any month end or century shows up.
// ASSERT stops at the first bad day instead of reporting all that follow.
TEST(DateSerial, InvertsExactlyOverTheWholeRange) {
  for (int32_t n = DATE_SERIAL_MIN; n <= DATE_SERIAL_MAX; n++) {
    double s = n;
    int32_t y, m, d;
    serial_to_date(&s, &y, &m, &d);
    ASSERT_EQ(1, date_valid(y, m, d)) << n;
    ASSERT_EQ(n, date_to_serial(d, m, y)) << n;
  }
}

TEST(DateSerial, ClampsAndRounds) {
  expect_date(-1, {1899, 12, 29});
  // A negative serial rounds down to its day: -0.25 is 18:00 on day -1, not a time on day 0.
  expect_date(-0.25, {1899, 12, 29});
  expect_date(500000, {2999, 12, 31});
  expect_date(-700000, {100, 1, 1});
  expect_date(std::numeric_limits<double>::infinity(), {2999, 12, 31});
  expect_date(-std::numeric_limits<double>::infinity(), {100, 1, 1});
  // Not-a-number has no nearer end of the range; it is expected to give the first day.
  expect_date(std::nan(""), {100, 1, 1});
  // Less than half a hundredth before midnight is the next day.
  expect_date(1 - 1e-9, {1899, 12, 31});
  // Half a hundredth of a second is 1/17280000, about 5.8e-8 of a day. The 1e-9 above is inside
  // that margin and rounds up, while 1e-7 is outside it and stays on the day.
  expect_date(1 - 1e-7, {1899, 12, 30});
}

TEST_F(DateTimeTest, TwoDigitYearsWidenIntoTheBaseWindow) {
  struct {
    int base, year, widened;
  } cases[] = {
      {1900, 5, 1905},  {1900, 0, 1900},  {1900, 99, 1999}, {1950, 49, 2049},
      {1950, 50, 1950}, {1930, 29, 2029}, {1930, 30, 1930}, {2000, 7, 2007},
  };
  for (const auto &c : cases) {
    // The window is the hundred years from the base on: with 1930, year 30 is 1930 itself, but 29
    // lies below it and becomes 2029.
    two_digit_year_base = static_cast<int16_t>(c.base);
    EXPECT_EQ(c.widened, widen_two_digit_year(c.year)) << c.base << " " << c.year;
  }
  two_digit_year_base = 1900;
  // date_to_serial widens short years itself, so callers may pass 5 for 1905.
  EXPECT_EQ(date_to_serial(1, 1, 1905), date_to_serial(1, 1, 5));
}

TEST(DateRules, LeapYearsAndValidity) {
  EXPECT_EQ(1, is_leap_year(2000));
  EXPECT_EQ(0, is_leap_year(1900));
  EXPECT_EQ(0, is_leap_year(2100));
  EXPECT_EQ(1, is_leap_year(2004));
  EXPECT_EQ(0, is_leap_year(2001));

  struct {
    int year, month, day, valid;
  } cases[] = {
      {1900, 2, 29, 0}, {2100, 2, 29, 0}, {2000, 2, 29, 1}, {3000, 1, 1, 0},  {2999, 12, 31, 1},
      {0, 1, 1, 1},     {-1, 1, 1, 0},    {2000, 0, 1, 0},  {2000, 13, 1, 0}, {2000, 4, 31, 0},
      {2000, 4, 30, 1}, {2000, 1, 0, 0},  {2000, 1, 32, 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.valid, date_valid(c.year, c.month, c.day))
        << c.year << "-" << c.month << "-" << c.day;
}

TEST(DateRules, MonthOutsideTheYearCarries) {
  EXPECT_EQ(date_to_serial(1, 1, 2001), date_to_serial(1, 13, 2000));
  EXPECT_EQ(date_to_serial(1, 12, 1999), date_to_serial(1, 0, 2000));
  // Month 0 is December of the year before, so -12 is December 1998 and -13 is November 1998.
  EXPECT_EQ(date_to_serial(1, 11, 1998), date_to_serial(1, -13, 2000));
}

TEST(TimeOfDay, SplitsTheFraction) {
  EXPECT_EQ("12:00:00.00", time_of(0.5));
  EXPECT_EQ("06:00:00.00", time_of(0.25));
  // A day has 8640000 hundredths of a second, so 123 of them are 1.23 seconds.
  EXPECT_EQ("00:00:01.23", time_of(123 / 8640000.0));
  EXPECT_EQ("18:00:00.00", time_of(401768.75));
  EXPECT_EQ("23:59:59.99", time_of(1 - 1.0 / 8640000));
  // Within half a hundredth of midnight: midnight (of the next day).
  EXPECT_EQ("00:00:00.00", time_of(1 - 1e-9));
  // Negative serials count back from the end of their day.
  EXPECT_EQ("18:00:00.00", time_of(-0.25));
  // A whole negative serial is midnight of its own day and must not turn into 24:00.
  EXPECT_EQ("00:00:00.00", time_of(-1));
  // Exactly half a hundredth before day 0 rounds to midnight of day 0, the
  // date serial_to_date gives it.
  EXPECT_EQ("00:00:00.00", time_of(-1.0 / 17280000));
  expect_date(-1.0 / 17280000, {1899, 12, 30});
  EXPECT_EQ("00:00:00.00", time_of(std::nan("")));
  EXPECT_EQ("00:00:00.00", time_of(std::numeric_limits<double>::infinity()));
}

TEST(TimeOfDay, FieldsToFractionAndValidity) {
  // The time functions without arguments read date_fields, so all four time fields are set here
  // rather than left over from another test.
  date_fields.hour = 6;
  date_fields.minute = date_fields.second = date_fields.hundredths = 0;
  EXPECT_DOUBLE_EQ(0.25, time_fields_to_fraction());
  EXPECT_EQ(1, time_fields_check());
  date_fields.hour = 23;
  date_fields.minute = 59;
  date_fields.second = 59;
  date_fields.hundredths = 99;
  // The last hundredth of the day must survive the trip to a fraction and back without rounding up
  // to midnight.
  double f = time_fields_to_fraction();
  EXPECT_EQ("23:59:59.99", time_of(f));

  EXPECT_EQ(0, time_fields_valid(24, 0, 0, 0));
  EXPECT_EQ(1, time_fields_valid(23, 59, 59, 99));
  EXPECT_EQ(0, time_fields_valid(0, 60, 0, 0));
  EXPECT_EQ(0, time_fields_valid(0, 0, 60, 0));
  EXPECT_EQ(0, time_fields_valid(0, 0, 0, 100));
  EXPECT_EQ(0, time_fields_valid(0, -1, 0, 0));
}

TEST(TimeOfDay, DatabaseSplit) {
  struct {
    double value;
    int hour, minute, second, fraction;
  } cases[] = {
      {0.5, 12, 0, 0, 0},
      {0.25 + 1.5 / 86400, 6, 0, 1, 50000},
      {0.25 + 1.00004 / 86400, 6, 0, 1, 4},
      {-0.25, 18, 0, 0, 0},
      {1 - 0.000001 / 86400, 0, 0, 0, 0},
      {std::numeric_limits<double>::infinity(), 0, 0, 0, 0},
  };
  // The fraction counts hundred-thousandths of a second: 1.5 seconds give 1 and 50000, and 1.00004
  // give 1 and 4. One microsecond before midnight is less than half a unit, so it rounds to
  // 00:00:00.
  for (const auto &c : cases) {
    int32_t h, m, s, f;
    fraction_to_hms(&c.value, &h, &m, &s, &f);
    EXPECT_EQ(c.hour, h) << c.value;
    EXPECT_EQ(c.minute, m) << c.value;
    EXPECT_EQ(c.second, s) << c.value;
    EXPECT_EQ(c.fraction, f) << c.value;
  }
}

// Weekdays run from 0 for Sunday to 6 for Saturday. Serials below 1 must stay in that range too,
// where a plain remainder in C++ would turn negative: -1 gives 5.
TEST(Weekday, SerialOneIsASunday) {
  EXPECT_EQ(0, weekday_of_serial(1));
  EXPECT_EQ(1, weekday_of_serial(2));   // 1900-01-01, Monday
  EXPECT_EQ(6, weekday_of_serial(0));   // Saturday
  EXPECT_EQ(5, weekday_of_serial(-1));  // Friday
  EXPECT_EQ(2, weekday_of_serial(36585));
  EXPECT_EQ(5, weekday_of_serial(DATE_SERIAL_MIN));  // 0100-01-01, Friday
}

TEST_F(DateTimeTest, MonthNameDates) {
  struct {
    const char *text;
    int result, year, month, day, form;
  } cases[] = {
      {"12 Jan 1998", 1, 1998, 1, 12, DATE_FORM_DAY_MONTH_YEAR},
      {"Jan 12, 1998", 1, 1998, 1, 12, DATE_FORM_DAY_MONTH_YEAR},
      {"12-jan-98", 1, 1998, 1, 12, DATE_FORM_DAY_MONTH_YEAR},
      {"JANUARY 5 1998", 1, 1998, 1, 5, DATE_FORM_DAY_MONTH_YEAR},
      {"5 December 2001", 1, 2001, 12, 5, DATE_FORM_DAY_MONTH_YEAR},
      {"Jan 98", 1, 1998, 1, 1, DATE_FORM_MONTH_YEAR},
      {"sep 2005", 1, 2005, 9, 1, DATE_FORM_MONTH_YEAR},
      {"29 Feb 2000", 1, 2000, 2, 29, DATE_FORM_DAY_MONTH_YEAR},
  };
  for (const auto &c : cases) {
    LenString buf[256];
    // Cleared for each row so that a form left by the previous text cannot satisfy the check
    // below. A text with only month and year gets day 1.
    date_parse_form = 0;
    ASSERT_EQ(c.result, parse_date_text(to_pstr(c.text, buf))) << c.text;
    EXPECT_EQ(c.year, date_fields.year) << c.text;
    EXPECT_EQ(c.month, date_fields.month) << c.text;
    EXPECT_EQ(c.day, date_fields.day) << c.text;
    EXPECT_EQ(c.form, date_parse_form) << c.text;
  }
}

TEST_F(DateTimeTest, TextsThatAreNoDate) {
  const char *texts[] = {
      "1998 Jan 12",      // day 1998
      "Mon 12 Jan 1998",  // the first word is no month
      "12 Jan",           // the month name ends the text
      "12 Janx 1998",     // no name is "Janx"
      "12 Jan 1998 x",    // a letter after the name
      "29 Feb 1900",      // 1900 is no leap year
      "32 Jan 1998", "Jan 1 3000", "Jan", "",
      // Numbers above 65535 are refused, not wrapped into a valid date.
      "12 Jan 67534",    // would wrap to 1998
      "65548 Jan 1998",  // would wrap to day 12
  };
  for (const char *t : texts) {
    LenString buf[256];
    EXPECT_EQ(0, parse_date_text(to_pstr(t, buf))) << t;
  }
}

TEST_F(DateTimeTest, NumericDatesThroughTheDateParser) {
  LenString buf[256];
  // Order 0 makes "3/1/1900" March 1, serial 61; with the day first it would be January 3.
  intl.date_order = 0;
  ASSERT_EQ(1, parse_date_text(to_pstr("3/1/1900", buf)));
  EXPECT_EQ(DATE_FORM_NUMERIC, date_parse_form);
  EXPECT_EQ(61, date_fields_to_serial());
  ASSERT_EQ(1, parse_date_text(to_pstr("12/31/99", buf)));
  EXPECT_EQ(1999, date_fields.year);
  // The base applies to month-name dates as well as numeric ones: 49 lies below 1950 and becomes
  // 2049.
  two_digit_year_base = 1950;
  ASSERT_EQ(1, parse_date_text(to_pstr("1 Jan 49", buf)));
  EXPECT_EQ(2049, date_fields.year);
}

TEST_F(DateTimeTest, PictureTokens) {
  const double leap_day = 36585 + (13 * 3600 + 5 * 60 + 9.07) / 86400;  // Tuesday 13:05:09.07
  struct {
    const char *picture, *text;
  } cases[] = {
      {"DD/MM/YYYY", "29/02/2000"},
      {"D.M.YY", "29.2.00"},
      {"DAY, MONTH D, YYYY", "Tuesday, February 29, 2000"},
      {"DY MON Y", "Tue Feb 0"},
      {"dd-mon-yyyy", "29-Feb-2000"},
      {"HH12:MI:SS.FF AM", "01:05:09.07 PM"},
      {"HH:MI", "13:05"},
      {"\\D\\a\\y D", "Day 29"},
      {"D\\", "29\\"},
      {"", ""},
  };
  // Longer tokens win over their beginnings, as DAY over D and HH12 over HH, and case does not
  // matter. The AM token writes PM after noon, and Y gives the last digit of the year. A backslash
  // makes the next character literal; at the end of the picture it stands for itself.
  for (const auto &c : cases) EXPECT_EQ(c.text, format(leap_day, c.picture)) << c.picture;

  // On the 12-hour clock hour 0 is written as 12, so midnight is 12:00 AM and noon is 12 PM.
  EXPECT_EQ("12:00 AM", format(2, "HH12:MI AM"));
  EXPECT_EQ("12 PM", format(2.5, "HH12 AM"));
  EXPECT_EQ("Friday 100", format(-657434, "DAY YYYY"));
  EXPECT_EQ("Friday 29-12-1899", format(-1, "DAY DD-MM-YYYY"));
  // A serial far beyond the range formats as the last day, 2999-12-31, with that day's weekday.
  EXPECT_EQ("Tuesday 2999", format(1e9, "DAY YYYY"));
  EXPECT_EQ("5/1/10", format(date_to_serial(1, 5, 2010), "M/D/Y"));
}

TEST_F(DateTimeTest, PictureNamesStartInUpperCase) {
  // The length byte is a literal of its own because a hex escape takes in every hex digit that
  // follows, and the "f" of "february" is one.
  LenString lower[] =
      "\x08"
      "february";
  // The list is indexed by month number, so slot 2 is February. The loaded pointer goes back
  // before TearDown releases the lists.
  LenString *saved = date_month_names[2];
  date_month_names[2] = lower;
  EXPECT_EQ("February", format(36585, "MONTH"));
  date_month_names[2] = saved;
}

TEST_F(DateTimeTest, PictureFieldsOutOfRangeWriteNoName) {
  date_fields.year = 2000;
  // Month 0 comes from no serial, so the fields are set directly. Both name tokens must then write
  // nothing, while the brackets and bar come through as plain text.
  date_fields.month = 0;
  date_fields.day = 1;
  LenString pic[256], out[256];
  format_date_picture(out, to_pstr("[MONTH|MON]", pic));
  EXPECT_EQ("[|]", from_pstr(out));
}

TEST_F(DateTimeTest, PictureOutputIsCutAt255) {
  std::string picture;
  while (picture.size() + 6 <= 255) picture += "MONTH ";
  // The picture holds 42 tokens in 252 characters, and "September " takes 10 characters for each,
  // so the full output would be 420 and has to be cut.
  double september = date_to_serial(1, 9, 2000);
  serial_to_date_fields(&september);
  LenString pic[256];
  // Exactly the 256 bytes a LenString buffer has, so that a write beyond
  // them is caught.
  std::vector<unsigned char> out(256);
  EXPECT_EQ(255, format_date_picture(out.data(), to_pstr(picture.c_str(), pic)));
  EXPECT_EQ(255, out[0]);
  EXPECT_EQ('S', out[1]);
  EXPECT_EQ(0, std::memcmp(out.data() + 1, "September September", 19));
}

// The date and time pictures of the core messages, as start-up hands them
// to the international settings (one per number-format kind 5..15).
TEST_F(DateTimeTest, StandardPictures) {
  // The list lives no longer than the array it fills: releasing it nulls
  // the array's slots.
  LenString *pictures[11];
  TestNameLists picture_names;
  ASSERT_TRUE(picture_names.load(pictures, 11, MSG_DATE_TIME_PICTURES));
  const char *want[11] = {
      "29-Feb-2000",     "Tuesday, February 29, 2000",
      "Feb 2000",        "2/29/2000",
      "29-Feb",          "01:05:09 PM",
      "01:05 PM",        "13:05:09",
      "13:05",           "2/29/2000 13:05",
      "2/29/2000 13:05",
  };
  double value = 36585 + (13 * 3600 + 5 * 60 + 9) / 86400.0;
  // One split serves all the pictures, since each is formatted from the same date_fields.
  serial_to_date_fields(&value);
  serial_to_time_fields(&value);
  for (int k = 0; k < 11; k++) {
    ASSERT_NE(nullptr, pictures[k]) << k;
    LenString out[256];
    format_date_picture(out, pictures[k]);
    EXPECT_EQ(want[k], from_pstr(out)) << "kind " << k + 5;
  }
}

}  // namespace

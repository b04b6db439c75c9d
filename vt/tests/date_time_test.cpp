// Date and time values: day numbers and calendar fields, text, order,
// storing, the shared name lists, and strings compared as dates.
#include "vt/base/date_time.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>

#include "foundation/datetime.h"
#include "vt/base/numbers.h"
#include "vt/base/string_value.h"
#include "vt/library_startup.h"
#include "vt/tests/vt_fixture.h"

namespace {

using vt_test::Bytes;
using vt_test::VtTest;

// The members stand in the order of GetComponents' output arguments. dayOfWeek runs from 1 for
// Sunday to 7 for Saturday, with 0 for day number 0; hour12 is 12 at midnight.
struct Fields {
  int year, month, day, hour, minute, second, dayOfWeek, hour12;
};

Fields fields_of(const VtDateTime &d) {
  Fields f{};
  d.GetComponents(&f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second, &f.dayOfWeek,
                  &f.hour12);
  return f;
}

// Months and days outside their range carry over into neighbouring months and years. The expected
// weekday equals the whole day number modulo 7 with 0 written as 7: day 61 leaves 5, a Thursday,
// and 36526 leaves 0, a Saturday.
TEST_F(VtTest, DateFieldsGiveDayNumbers) {
  struct Case {
    int year, month, day, hour;
    double value;
    int normalYear, normalMonth, normalDay, dayOfWeek;
  };
  const Case cases[] = {
      {1900, 1, 1, 0, 1, 1900, 1, 1, 1},
      {1900, 2, 29, 0, 60, 1900, 2, 29, 4},  // 1900 counts as a leap year
      {1900, 3, 1, 0, 61, 1900, 3, 1, 5},
      {2000, 1, 1, 0, 36526, 2000, 1, 1, 7},
      {2000, 1, 1, 12, 36526.5, 2000, 1, 1, 7},
      {1999, 14, 10, 0, 36566, 2000, 2, 10, 5},  // month 14 of 1999
      {2000, 3, 0, 0, 36585, 2000, 2, 29, 3},    // day 0 of March
      {1999, 3, 0, 0, 36219, 1999, 2, 28, 1},
      {2000, 1, -30, 0, 36495, 1999, 12, 1, 4},
      {99, 1, 1, 0, 36161, 1999, 1, 1, 6},  // widened by the host's window
      {2078, 12, 31, 0, 65380, 2078, 12, 31, 7},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    VtDateTime d;
    // Stops the test on a refused row, as the field checks below would otherwise read a date that
    // was not set.
    ASSERT_EQ(d.SetComponents(c.year, c.month, c.day, c.hour, 0, 0), 0);
    EXPECT_EQ(d.GetValue(), c.value);
    const Fields f = fields_of(d);
    EXPECT_EQ(f.year, c.normalYear);
    EXPECT_EQ(f.month, c.normalMonth);
    EXPECT_EQ(f.day, c.normalDay);
    EXPECT_EQ(f.dayOfWeek, c.dayOfWeek);
  }
}

// The range is checked after months and days carry over, so month 13 of 2078 fails as January
// 2079. Hours, minutes and seconds do not carry: 24:00 is refused, not moved to the next day. The
// upper limit is midnight at the start of 31 December 2078, so one second later is already
// outside.
TEST_F(VtTest, DateFieldsOutOfRangeFail) {
  struct Case {
    int year, month, day, hour, minute, second;
  };
  const Case cases[] = {
      {2079, 1, 1, 0, 0, 0},       {1899, 12, 31, 0, 0, 0},     {2078, 12, 31, 0, 0, 1},
      {2078, 13, 1, 0, 0, 0},      {1900, 1, 0, 0, 0, 0},       {2000, 1, 1, 24, 0, 0},
      {2000, 1, 1, 0, 60, 0},      {2000, 1, 1, 0, 0, -1},      {2000, INT_MAX, 1, 0, 0, 0},
      {2000, INT_MIN, 1, 0, 0, 0}, {2000, 1, INT_MAX, 0, 0, 0}, {2000, 1, INT_MIN, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.year * 100 + c.month);
    VtDateTime d;
    EXPECT_EQ(d.SetComponents(c.year, c.month, c.day, c.hour, c.minute, c.second), VT_OUT_OF_RANGE);
  }
}

TEST_F(VtTest, DayNumbersGiveDateFields) {
  // A new object holds day number 0, shown as day 0 of January 1900 with weekday 0. SetComponents
  // refuses that same date, so it can only be met as a number.
  VtDateTime zero;
  Fields f = fields_of(zero);
  EXPECT_EQ(f.year, 1900);
  EXPECT_EQ(f.month, 1);
  EXPECT_EQ(f.day, 0);
  EXPECT_EQ(f.dayOfWeek, 0);
  EXPECT_EQ(f.hour12, 12);

  VtDateTime d;
  // Less than half a second before midnight is the next day.
  ASSERT_EQ(d.SetDouble(36526.999995), 0);
  f = fields_of(d);
  EXPECT_EQ((f.year * 100 + f.month) * 100 + f.day, 20000102);
  EXPECT_EQ(f.hour * 3600 + f.minute * 60 + f.second, 0);
  ASSERT_EQ(d.SetDouble(36526.99999), 0);
  f = fields_of(d);
  EXPECT_EQ((f.year * 100 + f.month) * 100 + f.day, 20000101);
  EXPECT_EQ(f.hour * 3600 + f.minute * 60 + f.second, 86399);
  EXPECT_EQ(f.hour12, 11);

  // A value out of range keeps the fields it had.
  const double bad_values[] = {-1.0, 65381.0, 1e300, NAN, INFINITY};
  // The fields keep 1 January from the last good value, although the number itself is replaced.
  // INFINITY must stay last in the list because the saturation check after the loop reads it.
  for (double bad : bad_values) {
    EXPECT_EQ(d.SetDouble(bad), VT_OUT_OF_RANGE);
    EXPECT_EQ(fields_of(d).day, 1);
  }
  EXPECT_EQ(d.GetDayNumber(), INT_MAX);  // the infinite value saturates
}

// A quarter day is 06:00 exactly and has an exact binary form, so the values can be compared
// without a tolerance. The loop starts at 1 because SetComponents refuses day 0.
TEST_F(VtTest, EveryDayNumberGoesAndComesBack) {
  VtDateTime d, back;
  for (int n = 1; n < 65380; n++) {  // the last day has no time after midnight
    // ASSERT ends the test at the first bad day instead of reporting thousands of them.
    ASSERT_EQ(d.SetDouble(n + 0.25), 0);
    const Fields f = fields_of(d);
    ASSERT_EQ(back.SetComponents(f.year, f.month, f.day, f.hour, f.minute, f.second), 0) << n;
    ASSERT_EQ(back.GetValue(), n + 0.25) << n;
    ASSERT_EQ(back.DaysInMonth(), d.DaysInMonth());
  }
}

// Cell serials count 1900 as a common year: before 1 March 1900 a chart's
// date is one day after the cell's own, from then on they agree.
TEST_F(VtTest, ChartDatesAreADayAheadBeforeMarch1900) {
  // The serials lie on both sides of the change at 61. Serial 60 is 29 February on the chart,
  // number 60, but 28 February in the cell, number 59. Serial 1 cannot be listed: by the one-day
  // rule its cell date falls before 1 January 1900, which SetComponents refuses.
  for (double serial : {2.0, 59.0, 60.0, 61.0, 36526.0}) {
    int32_t year = 0, month = 0, day = 0;
    serial_to_date(&serial, &year, &month, &day);
    const VtDateTime chart(serial);
    const Fields f = fields_of(chart);
    VtDateTime cell;
    // Turns the cell's calendar date into the chart's numbering, so that the two can be
    // subtracted.
    ASSERT_EQ(cell.SetComponents(year, month, day, 0, 0, 0), 0);
    EXPECT_EQ(chart.GetValue() - cell.GetValue(), serial < 61 ? 1 : 0) << serial;
    if (serial == 59.0) {
      EXPECT_EQ(f.day, 28);  // the cell shows 27 February
      EXPECT_EQ(day, 27);
    }
  }
}

TEST_F(VtTest, DateText) {
  VtDateTime d;
  ASSERT_EQ(d.SetComponents(2000, 1, 2, 3, 4, 5), 0);
  char buffer[32];
  // The size goes in as the bytes available, including the ending zero, and comes out as the
  // characters written without it: 32 in, 19 out. It must be set again before the next call.
  int size = sizeof buffer;
  EXPECT_EQ(d.GetText(buffer, &size), 0);
  EXPECT_STREQ(buffer, "2000 01 02 03 04 05");
  EXPECT_EQ(size, 19);
  // The caller's size holds: ten bytes take nine characters.
  std::memset(buffer, 'x', sizeof buffer);
  size = 10;
  EXPECT_EQ(d.GetText(buffer, &size), VT_TEXT_CUT);
  EXPECT_EQ(size, 9);
  EXPECT_STREQ(buffer, "2000 01 0");
  // The ten bytes allowed are 0 to 9, with the ending zero at 9. The fill character at 10 proves
  // that nothing was written past them.
  EXPECT_EQ(buffer[10], 'x');
  VtString text;
  EXPECT_EQ(d.GetString(&text), 0);
  EXPECT_STREQ(text.GetText(), "2000 01 02 03 04 05");
  // SetText reports success but leaves the date as it was: 36527 is 2 January 2000, and the
  // fraction is still 03:04:05.
  EXPECT_EQ(d.SetText("1999 01 01 00 00 00"), 0);
  EXPECT_EQ(d.GetValue(), 36527 + (3 * 3600 + 4 * 60 + 5) / 86400.0);
}

TEST_F(VtTest, DatesOrderAndCopy) {
  VtDateTime a, b;
  a.SetComponents(2000, 1, 2, 3, 4, 5);
  b.SetComponents(2000, 1, 2, 3, 4, 9);
  EXPECT_LT(a.Compare(&b), 0);
  EXPECT_GT(b.Compare(&a), 0);
  EXPECT_FALSE(a.IsEqual(&b));
  // Counts whole days, so four seconds within one day make no difference.
  EXPECT_EQ(a.DayDifference(&b), 0);
  VtDouble number(1);
  // Another kind of value compares as different and is refused as a source, with no attempt to
  // convert the number into a date.
  EXPECT_NE(a.Compare(&number), 0);
  EXPECT_FALSE(a.IsEqual(&number));
  EXPECT_EQ(a.CopyFrom(&number), VT_INCOMPATIBLE);
  EXPECT_EQ(b.CopyFrom(&a), 0);
  EXPECT_TRUE(b.IsEqual(&a));
  EXPECT_EQ(b.Compare(&a), 0);
  EXPECT_EQ(fields_of(b).hour12, 3);
  b.SetComponents(2001, 1, 2, 15, 0, 0);
  EXPECT_EQ(fields_of(b).hour12, 3);
  // The result is positive when the argument is the later date. 2 January 2000 to 2 January 2001
  // spans 29 February, hence 366, and the later time of day adds nothing.
  EXPECT_EQ(a.DayDifference(&b), 366);
  EXPECT_TRUE(a.IsDateTime());
  EXPECT_EQ(a.GetDataSize(), 0);
}

TEST_F(VtTest, DatesRoundTrip) {
  VtDateTime d;
  d.SetComponents(2024, 2, 29, 23, 59, 58);
  // Starts at a value other than success, so the 0 checked below must have been written by load.
  int status = -1;
  auto *back = static_cast<VtDateTime *>(load(store(&d), &VtDateTime::classInfo, &status));
  ASSERT_EQ(status, 0);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->IsEqual(&d));
  EXPECT_EQ(back->GetValue(), d.GetValue());
  // load hands over a reference, which the test has to give back.
  back->Release();

  // A stored day number out of range fails the read.
  VtDateTime far;
  // SetDouble reports this value as out of range but still holds it, so store can write a bad
  // number for the read to refuse. A refused read returns null with the reason in status.
  far.SetDouble(70000);
  EXPECT_EQ(load(store(&far), &VtDateTime::classInfo, &status), nullptr);
  EXPECT_EQ(status, VT_OUT_OF_RANGE);
}

TEST_F(VtTest, DateClock) {
  VtDateTime today, now;
  // today is read before now, so the difference cannot be negative, and it is 1 only when midnight
  // falls between the two calls.
  ASSERT_EQ(today.SetToday(), 0);
  ASSERT_EQ(now.SetNow(), 0);
  const Fields f = fields_of(today);
  EXPECT_EQ(f.hour * 3600 + f.minute * 60 + f.second, 0);
  EXPECT_GE(f.year, 2020);
  // Both read the same clock (a second apart at most, across midnight).
  EXPECT_LE(today.DayDifference(&now), 1);
  EXPECT_GE(today.DayDifference(&now), 0);
}

// Host lists as the start-up fills them: months from entry 1, days from 0.
class DateNames : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    // The first byte of each string is its length, as in \7 before the seven letters of January.
    // The arrays are static because the host lists keep pointers to them after SetUp returns.
    static unsigned char january[] = "\7January", feb[] = "\3Feb", sunday[] = "\6Sunday",
                         sat[] = "\3Sat";
    date_month_names[1] = january;
    date_month_abbrevs[2] = feb;
    date_weekday_names[0] = sunday;
    date_weekday_abbrevs[6] = sat;
    // BuildNames keeps lists that already exist, so the old ones must be released before the new
    // host entries can be picked up.
    VtDateTime::ReleaseNames();
    ASSERT_EQ(VtDateTime::BuildNames(), 0);
  }
  // The host entries are cleared before the rebuild. Otherwise the shared lists would carry these
  // names into later tests.
  void TearDown() override {
    date_month_names[1] = date_month_abbrevs[2] = nullptr;
    date_weekday_names[0] = date_weekday_abbrevs[6] = nullptr;
    VtDateTime::ReleaseNames();
    VtDateTime::BuildNames();
    VtTest::TearDown();
  }
};

// The library's shutdown frees the names; a later start-up copies them
// again.
TEST_F(DateNames, ShutdownFreesTheNamesAndStartUpBringsThemBack) {
  VtChartLibraryShutdown();
  // After the shutdown the lookup answers an empty string, not null. The library is started again
  // before the test ends, so TearDown finds it running.
  EXPECT_STREQ(VtDateTime::GetMonthName(1), "");
  VtChartLibraryStartup();
  EXPECT_STREQ(VtDateTime::GetMonthName(1), "January");
}

// Callers count months and weekdays from 1, while the host's weekday list counts from 0: entry 0
// is day 1, Sunday, and entry 6 is day 7. Numbers outside the lists give an empty string.
TEST_F(DateNames, NamesComeFromTheHost) {
  EXPECT_STREQ(VtDateTime::GetMonthName(1), "January");
  EXPECT_STREQ(VtDateTime::GetMonthName(0), "");
  EXPECT_STREQ(VtDateTime::GetMonthName(13), "");
  EXPECT_STREQ(VtDateTime::GetShortMonthName(2), "Feb");
  EXPECT_STREQ(VtDateTime::GetDayName(1), "Sunday");
  EXPECT_STREQ(VtDateTime::GetDayNameFrom(1), "Sunday");
  EXPECT_STREQ(VtDateTime::GetShortDayName(7), "Sat");
  EXPECT_STREQ(VtDateTime::GetShortDayNameFrom(7), "Sat");
  EXPECT_STREQ(VtDateTime::GetDayName(15), "");
  EXPECT_STREQ(VtDateTime::GetDayName(-1), "");
  // Built once: a second build keeps the lists.
  date_month_names[1] = nullptr;
  // The build succeeds without reading the cleared host entry, so January is still there. Only
  // ReleaseNames empties the lists.
  EXPECT_EQ(VtDateTime::BuildNames(), 0);
  EXPECT_STREQ(VtDateTime::GetMonthName(1), "January");
  VtDateTime::ReleaseNames();
  EXPECT_STREQ(VtDateTime::GetMonthName(1), "");
}

// A string is read as a date first, either in the form GetText writes or as a cell date. With day
// and month both 3, the cell date reads the same in either order.
TEST_F(VtTest, StringsCompareAsDates) {
  VtDateTime d;
  d.SetComponents(2000, 3, 3, 3, 4, 5);
  VtString same, later, cellDate, word;
  same.SetText("2000 03 03 03 04 05");
  later.SetText("2000 03 03 03 04 06");
  cellDate.SetText("3/3/2000");
  word.SetText("2000 03 03 03 04 05 and more");
  EXPECT_EQ(same.CompareAsDate(&d), 0);
  EXPECT_TRUE(same.EqualsAsDate(&d));
  EXPECT_TRUE(same.EqualsValue(&d));
  EXPECT_GT(later.CompareAsDate(&d), 0);
  EXPECT_GT(later.CompareWithValue(&d), 0);
  EXPECT_LT(cellDate.CompareAsDate(&d), 0);  // midnight of the same day
  // Text after a valid date stops the whole string from counting as one, so the comparison falls
  // back to the ordinary one and cannot be equal.
  EXPECT_EQ(word.CompareAsDate(&d), word.Compare(&d));
  EXPECT_NE(word.CompareAsDate(&d), 0);
  VtDateTime midnight;
  midnight.SetComponents(2000, 3, 3, 0, 0, 0);
  EXPECT_TRUE(cellDate.EqualsAsDate(&midnight));
}

}  // namespace

#include "locale/calendar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

namespace {

// A record holding a date with recognisable time-of-day words around it.
DateTimeRecord date_record(int day, int month, int year_minus_1900, int name = -2) {
  DateTimeRecord r{};
  r.fraction = 123456;
  r.second = 58;
  r.minute = 59;
  r.hour = 23;
  r.day = day;
  r.month = month;
  r.month_name = name == -2 ? month : name;
  r.year = year_minus_1900;
  r.weekday = 99;
  r.year_day = 999;
  r.extra[0] = 7;
  r.extra[1] = 8;
  r.extra[2] = 9;
  return r;
}

struct Date {
  int day, month, name, year, weekday, year_day;
};

void expect_date(const DateTimeRecord &r, const Date &want) {
  EXPECT_EQ(r.day, want.day);
  EXPECT_EQ(r.month, want.month);
  EXPECT_EQ(r.month_name, want.name);
  EXPECT_EQ(r.year, want.year);
  EXPECT_EQ(r.weekday, want.weekday);
  EXPECT_EQ(r.year_day, want.year_day);
}

void expect_time_copied(const DateTimeRecord &r) {
  EXPECT_EQ(r.fraction, 123456);
  EXPECT_EQ(r.second, 58);
  EXPECT_EQ(r.minute, 59);
  EXPECT_EQ(r.hour, 23);
  EXPECT_EQ(r.extra[0], 7);
  EXPECT_EQ(r.extra[1], 8);
  EXPECT_EQ(r.extra[2], 9);
}

void expect_cleared(const DateTimeRecord &r) {
  const DateTimeRecord zero{};
  EXPECT_EQ(0, memcmp(&r, &zero, sizeof r));
}

// Date words cleared, time words kept: a missing or impossible month.
void expect_date_cleared(const DateTimeRecord &r) {
  expect_time_copied(r);
  expect_date(r, {0, 0, 0, 0, 0, 0});
}

using Conversion = int (*)(const DateTimeRecord *, DateTimeRecord *);

int convert(Conversion conversion, DateTimeRecord in, DateTimeRecord *out) {
  return conversion(&in, out);
}

struct Pair {
  int greg_day, greg_month, greg_year;  // year as written
  Date other;                           // year minus 1900
};

// Converts each way and checks both results and the words carried along.
void expect_pair(Conversion to_other, Conversion to_greg, const Pair &p) {
  SCOPED_TRACE(testing::Message() << p.greg_day << "/" << p.greg_month + 1 << "/" << p.greg_year);
  DateTimeRecord out{};
  ASSERT_EQ(convert(to_other, date_record(p.greg_day, p.greg_month, p.greg_year - 1900), &out), 0);
  expect_date(out, p.other);
  expect_time_copied(out);
  DateTimeRecord back{};
  ASSERT_EQ(
      convert(to_greg, date_record(p.other.day, p.other.month, p.other.year, p.other.name), &back),
      0);
  expect_date(back, {p.greg_day, p.greg_month, p.greg_month, p.greg_year - 1900, p.other.weekday,
                     gl_greg_day_of_year(p.greg_day, p.greg_month, p.greg_year)});
  expect_time_copied(back);
}

TEST(Calendar, HebrewDates) {
  const Pair pairs[] = {
      {11, 8, 1999, {1, 0, GL_HEBREW_TISHREI, 3860, 6, 0}},
      {1, 0, 2000, {23, 3, GL_HEBREW_TEVET, 3860, 6, 112}},
      {29, 2, 2000, {22, 6, GL_HEBREW_ADAR_II, 3860, 3, 200}},
      {10, 1, 2024, {1, 5, GL_HEBREW_ADAR_I, 3884, 6, 147}},
      {7, 2, 2023, {14, 5, GL_HEBREW_ADAR, 3883, 2, 162}},
      {1, 0, 1, {18, 3, GL_HEBREW_TEVET, 3761 - 1900, 1, 107}},
      {23, 1, 10000, {23, 3, GL_HEBREW_TEVET, 13760 - 1900, 3, 111}},
  };
  for (const Pair &p : pairs) expect_pair(gl_greg_to_hebrew, gl_hebrew_to_greg, p);
}

// The molad of Tishrei 5807 falls on Sunday after noon, after a leap year:
// one postponement, to Monday, and no second one.
TEST(Calendar, HebrewNewYearPostponedOnce) {
  DateTimeRecord out{};
  ASSERT_EQ(convert(gl_hebrew_to_greg, date_record(1, 0, 5807 - 1900), &out), 0);
  expect_date(out, {1, 9, 9, 146, 1, 273});
  ASSERT_EQ(convert(gl_hebrew_to_greg, date_record(1, 2, 5806 - 1900), &out), 0);
  expect_date(out, {10, 10, 10, 145, 5, 313});  // 5806 has 384 days, Heshvan 29
}

TEST(Calendar, HijriDates) {
  const Pair pairs[] = {
      {18, 6, 622, {1, 0, 0, 1 - 1900, 4, 0}},
      {16, 3, 1999, {1, 0, 0, 1420 - 1900, 5, 0}},
      {20, 9, 10323, {29, 11, 11, 9999 - 1900, 6, 353}},
      // Year 1421 (cycle year 11) is common; 1423 (year 13) is a leap year
      // whose last day is the 30th of its last month.
      {3, 2, 2003, {30, 11, 11, 1423 - 1900, 1, 354}},
  };
  for (const Pair &p : pairs) expect_pair(gl_greg_to_hijri, gl_hijri_to_greg, p);
  EXPECT_EQ(gl_hijri_weekday(1, 0, 1), 4);  // a Thursday
}

TEST(Calendar, HebrewMonthByNameAlone) {
  struct Case {
    int name, hebrew_year;  // as written
    int greg_day, greg_month, greg_year;
  };
  const Case cases[] = {
      {GL_HEBREW_ADAR_II, 5760, 29, 2, 2000},  // 22 Adar II, a leap year
      {GL_HEBREW_ADAR_I, 5760, 28, 1, 2000},   // 22 Adar I
      {GL_HEBREW_NISAN, 5760, 27, 3, 2000},    // 22 Nisan moves on by one ordinal
      {GL_HEBREW_ADAR, 5783, 15, 2, 2023},     // 22 Adar, a common year
      {GL_HEBREW_TEVET, 5760, 31, 11, 1999},   // before Adar names and ordinals agree
  };
  for (const Case &c : cases) {
    DateTimeRecord out{};
    ASSERT_EQ(convert(gl_hebrew_to_greg, date_record(22, -1, c.hebrew_year - 1900, c.name), &out),
              0);
    EXPECT_EQ(out.day, c.greg_day) << c.name;
    EXPECT_EQ(out.month, c.greg_month) << c.name;
    EXPECT_EQ(out.year, c.greg_year - 1900) << c.name;
  }
}

TEST(Calendar, MissingOrImpossibleMonthClearsTheDateWordsOnly) {
  struct Case {
    Conversion convert;
    int month, name, year;  // year minus 1900
  };
  const Case cases[] = {
      {gl_hebrew_to_greg, -1, -1, 3860},
      {gl_hebrew_to_greg, -1, GL_HEBREW_ADAR_I, 3883},  // 5783 has no Adar I
      {gl_hebrew_to_greg, -1, GL_HEBREW_ADAR_II, 3883},
      {gl_hebrew_to_greg, -1, 14, 3860},
      {gl_hijri_to_greg, -1, -1, -480},
      {gl_greg_to_hebrew, -1, -1, 99},
      {gl_greg_to_hijri, -1, -1, 99},
  };
  for (const Case &c : cases) {
    DateTimeRecord out{};
    EXPECT_EQ(convert(c.convert, date_record(1, c.month, c.year, c.name), &out), -1) << c.name;
    expect_date_cleared(out);
  }
}

TEST(Calendar, OutsideTheRangeClearsTheRecord) {
  struct Case {
    Conversion convert;
    int day, month, year;  // year minus 1900
  };
  const Case cases[] = {
      {gl_greg_to_hebrew, 24, 1, 10000 - 1900}, {gl_greg_to_hebrew, 31, 11, -1900},
      {gl_greg_to_hijri, 17, 6, 622 - 1900},    {gl_greg_to_hijri, 21, 9, 10323 - 1900},
      {gl_hebrew_to_greg, 17, 3, 3761 - 1900},  {gl_hebrew_to_greg, 30, 2, 3761 - 1900},
      {gl_hebrew_to_greg, 1, 0, 14214 - 1900},  {gl_hijri_to_greg, 1, 0, -1900},
      {gl_hijri_to_greg, 0, 0, 1 - 1900},       {gl_hijri_to_greg, 1, 0, 10000 - 1900},
      {gl_greg_to_hebrew, INT32_MAX, 0, 99},    {gl_greg_to_hijri, 1, 0, INT32_MAX},
  };
  for (const Case &c : cases) {
    DateTimeRecord out = date_record(5, 5, 5);
    EXPECT_EQ(convert(c.convert, date_record(c.day, c.month, c.year), &out), -1)
        << c.day << " " << c.year;
    expect_cleared(out);
  }
}

TEST(Calendar, TooLargeMonthsAndDaysCarryOver) {
  DateTimeRecord out{};
  // Month 12 of 1999 is January 2000, 23 Tevet 5760, without reading past
  // the twelve months.
  ASSERT_EQ(convert(gl_greg_to_hebrew, date_record(1, 12, 99), &out), 0);
  expect_date(out, {23, 3, GL_HEBREW_TEVET, 3860, 6, 112});
  // 31 February 2000 is 2 March.
  ASSERT_EQ(convert(gl_greg_to_hijri, date_record(31, 1, 100), &out), 0);
  DateTimeRecord back{};
  ASSERT_EQ(gl_hijri_to_greg(&out, &back), 0);
  EXPECT_EQ(back.day, 2);
  EXPECT_EQ(back.month, 2);
  // Day 31 of Heshvan 5760 (30 days in that complete year) is 1 Kislev.
  ASSERT_EQ(convert(gl_hebrew_to_greg, date_record(31, 1, 3860), &out), 0);
  ASSERT_EQ(gl_greg_to_hebrew(&out, &back), 0);
  EXPECT_EQ(back.day, 1);
  EXPECT_EQ(back.month, GL_HEBREW_KISLEV);
  // The largest fields the record can hold give a date, not an overflow.
  EXPECT_EQ(convert(gl_hebrew_to_greg, date_record(INT32_MAX, INT32_MAX, 3860), &out), 0);
  EXPECT_EQ(convert(gl_hijri_to_greg, date_record(INT32_MIN, INT32_MAX, 3000), &out), 0);
  EXPECT_EQ(gl_greg_day_of_year(1, 12, 1999), 365);
}

TEST(Calendar, OutputMayBeTheInput) {
  DateTimeRecord r = date_record(11, 8, 99);
  ASSERT_EQ(gl_greg_to_hebrew(&r, &r), 0);
  expect_date(r, {1, 0, 0, 3860, 6, 0});
  ASSERT_EQ(gl_hebrew_to_greg(&r, &r), 0);
  expect_date(r, {11, 8, 8, 99, 6, 253});
  expect_time_copied(r);
}

TEST(Calendar, GregorianHelpers) {
  struct Case {
    int day, month, year, year_day, weekday;
  };
  const Case cases[] = {
      {1, 0, 1, 0, 1},      {31, 11, 1900, 364, 1}, {1, 2, 1900, 59, 4},    {1, 2, 2000, 60, 3},
      {29, 1, 2024, 59, 4}, {15, 5, 1997, 165, 0},  {31, 11, 9999, 364, 5},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(gl_greg_day_of_year(c.day, c.month, c.year), c.year_day) << c.year;
    EXPECT_EQ(gl_greg_weekday(c.day, c.month, c.year), c.weekday) << c.year;
  }
}

// The rules of the year, for every year the conversions take: 1 Tishrei
// never on Sunday, Wednesday or Friday; seven leap years in nineteen
// ((7H + 1) mod 19 < 7); the six lawful lengths.
TEST(Calendar, EveryHebrewYearKeepsTheRules) {
  int wrong = 0;
  for (int year = 3761; year <= 14213; year++) {
    const int64_t start = gl_hebrew_new_year(year - 3744) - 6307;  // 0 on 1 January 1
    const int64_t length = gl_hebrew_new_year(year + 1 - 3744) - gl_hebrew_new_year(year - 3744);
    const int64_t weekday = ((start + 1) % 7 + 7) % 7;
    const bool leap = (7 * year + 1) % 19 < 7;
    const bool lawful = leap ? length >= 383 && length <= 385 : length >= 353 && length <= 355;
    if (weekday == 0 || weekday == 3 || weekday == 5 || !lawful) wrong++;
  }
  EXPECT_EQ(wrong, 0);
}

// Any words at all give a date or a refusal, and a date has its words in
// their ranges.
TEST(Calendar, AnyRecordConvertsSafely) {
  struct Bounds {
    Conversion convert;
    int max_month, max_name, max_day;
  };
  const Bounds conversions[] = {{gl_greg_to_hebrew, 12, 13, 30},
                                {gl_hebrew_to_greg, 11, 11, 31},
                                {gl_greg_to_hijri, 11, 11, 30},
                                {gl_hijri_to_greg, 11, 11, 31}};
  std::mt19937 rng(52);
  const int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -1901, -1, 0, 1, 29, 3860, INT32_MAX};
  auto word = [&]() {
    switch (rng() % 3) {
      case 0:
        return extremes[rng() % 9];
      case 1:
        return static_cast<int32_t>(rng() % 200) - 50;
      default:
        return static_cast<int32_t>(rng());
    }
  };
  int wrong = 0;
  for (int i = 0; i < 20000; i++) {
    const Bounds &b = conversions[i % 4];
    const int32_t years[] = {word(), 99, 3860, -477};  // Gregorian, Hebrew, Hijri
    const DateTimeRecord in = date_record(word(), word(), years[rng() % 4], word());
    DateTimeRecord out{};
    if (b.convert(&in, &out) != 0) continue;
    if (out.month < 0 || out.month > b.max_month || out.month_name < 0 ||
        out.month_name > b.max_name || out.day < 1 || out.day > b.max_day || out.weekday < 0 ||
        out.weekday > 6 || out.year_day < 0 || out.year_day > 384)
      wrong++;
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace

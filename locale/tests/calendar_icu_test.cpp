// The calendars against ICU's "hebrew" and "islamic-tbla" (the tabular
// calendar with the Thursday epoch and the same leap years), both reached
// from ICU's Gregorian calendar made proleptic.
#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>

#include "locale/calendar.h"

namespace {

struct GregorianDate {
  int day, month, year;  // month from 0, year as written
};

// ICU's fields of one date, in our numbering: ordinal months and names,
// weekday from 0, day of the year from 0, year as written.
struct IcuDate {
  int day, month, name, year, weekday, year_day;
};

class IcuCalendars {
 public:
  IcuCalendars() {
    UErrorCode status = U_ZERO_ERROR;
    gregorian_ =
        std::make_unique<icu::GregorianCalendar>(icu::TimeZone::createTimeZone("GMT"), status);
    gregorian_->setGregorianChange(-DBL_MAX, status);
    hebrew_.reset(icu::Calendar::createInstance(icu::TimeZone::createTimeZone("GMT"),
                                                icu::Locale("en@calendar=hebrew"), status));
    hijri_.reset(icu::Calendar::createInstance(icu::TimeZone::createTimeZone("GMT"),
                                               icu::Locale("en@calendar=islamic-tbla"), status));
    ok_ = U_SUCCESS(status);
  }
  bool ok() const { return ok_; }

  UDate time_of(GregorianDate d) {
    UErrorCode status = U_ZERO_ERROR;
    gregorian_->clear();
    gregorian_->set(d.year, d.month, d.day);
    return gregorian_->getTime(status);
  }
  GregorianDate gregorian(UDate t) {
    UErrorCode status = U_ZERO_ERROR;
    gregorian_->setTime(t, status);
    return {gregorian_->get(UCAL_DATE, status), gregorian_->get(UCAL_MONTH, status),
            gregorian_->get(UCAL_EXTENDED_YEAR, status)};
  }
  IcuDate hebrew(UDate t) {
    IcuDate d = fields(hebrew_.get(), t);
    // ICU numbers Adar I as 5 in every year: a common year has no month 5.
    UErrorCode status = U_ZERO_ERROR;
    const bool leap = hebrew_->getActualMaximum(UCAL_MONTH, status) == 12 &&
                      hebrew_->getActualMaximum(UCAL_DAY_OF_YEAR, status) > 380;
    if (!leap && d.month > 5) d.month--;
    d.name = !leap          ? d.month
             : d.month == 5 ? GL_HEBREW_ADAR_I
             : d.month == 6 ? GL_HEBREW_ADAR_II
             : d.month > 6  ? d.month - 1
                            : d.month;
    return d;
  }
  IcuDate hijri(UDate t) {
    IcuDate d = fields(hijri_.get(), t);
    d.name = d.month;
    return d;
  }

 private:
  static IcuDate fields(icu::Calendar *calendar, UDate t) {
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(t, status);
    return {calendar->get(UCAL_DATE, status),
            calendar->get(UCAL_MONTH, status),
            0,
            calendar->get(UCAL_EXTENDED_YEAR, status),
            calendar->get(UCAL_DAY_OF_WEEK, status) - 1,
            calendar->get(UCAL_DAY_OF_YEAR, status) - 1};
  }

  std::unique_ptr<icu::GregorianCalendar> gregorian_;
  std::unique_ptr<icu::Calendar> hebrew_;
  std::unique_ptr<icu::Calendar> hijri_;
  bool ok_ = false;
};

using Conversion = int (*)(const DateTimeRecord *, DateTimeRecord *);

std::string text_of(const DateTimeRecord &r) {
  return std::to_string(r.day) + "/" + std::to_string(r.month) + "(" +
         std::to_string(r.month_name) + ")/" + std::to_string(r.year + 1900) + " wd " +
         std::to_string(r.weekday) + " yd " + std::to_string(r.year_day);
}

// ICU 72 lets two postponements of a new year add up (a molad on Sunday
// noon or later after a leap year moves to Monday, then on to Tuesday as if
// it had fallen on Monday), fixed in later ICU versions: there such a year
// starts a day late and the year before has a day too many. True when ICU
// starts Hebrew year `year` on the day after our Monday.
bool icu_starts_late(IcuCalendars &icu, int year) {
  DateTimeRecord first{};
  first.day = 1;
  first.year = year - 1900;
  DateTimeRecord greg{};
  if (gl_hebrew_to_greg(&first, &greg) != 0 || greg.weekday != 1) return false;
  const UDate ours = icu.time_of({greg.day, greg.month, greg.year + 1900});
  const IcuDate next = icu.hebrew(ours + U_MILLIS_PER_DAY);
  return icu.hebrew(ours).year == year - 1 && next.year == year && next.day == 1;
}

// Converts one Gregorian date into the other calendar and back; returns ""
// when both agree with ICU, else what differed.
std::string check_day(IcuCalendars &icu, GregorianDate g, bool hebrew) {
  const UDate t = icu.time_of(g);
  const IcuDate want = hebrew ? icu.hebrew(t) : icu.hijri(t);
  const int greg_weekday = gl_greg_weekday(g.day, g.month, g.year);
  DateTimeRecord in{};
  in.day = g.day;
  in.month = in.month_name = g.month;
  in.year = g.year - 1900;
  DateTimeRecord out{};
  const Conversion to_other = hebrew ? gl_greg_to_hebrew : gl_greg_to_hijri;
  const Conversion to_greg = hebrew ? gl_hebrew_to_greg : gl_hijri_to_greg;
  const std::string date =
      std::to_string(g.day) + "/" + std::to_string(g.month + 1) + "/" + std::to_string(g.year);
  if (to_other(&in, &out) != 0) return date + " refused";
  const bool icu_fault =
      hebrew && (icu_starts_late(icu, out.year + 1900) || icu_starts_late(icu, out.year + 1901));
  if (!icu_fault &&
      (out.day != want.day || out.month != want.month || out.month_name != want.name ||
       out.year != want.year - 1900 || out.weekday != want.weekday ||
       out.year_day != want.year_day || greg_weekday != want.weekday))
    return date + " gave " + text_of(out) + ", ICU " + std::to_string(want.day) + "/" +
           std::to_string(want.month) + "(" + std::to_string(want.name) + ")/" +
           std::to_string(want.year) + " wd " + std::to_string(want.weekday) + " yd " +
           std::to_string(want.year_day);
  DateTimeRecord back{};
  out.month = -1;  // back by the name alone
  if (to_greg(&out, &back) != 0) return date + " refused back";
  if (back.day != g.day || back.month != g.month || back.month_name != g.month ||
      back.year != g.year - 1900 || back.weekday != want.weekday ||
      back.year_day != gl_greg_day_of_year(g.day, g.month, g.year))
    return date + " came back as " + text_of(back);
  return "";
}

// Checks every `step`-th day from `first` to `last` in both calendars.
void check_days(GregorianDate first, GregorianDate last, int step, bool hebrew) {
  IcuCalendars icu;
  ASSERT_TRUE(icu.ok());
  const UDate end = icu.time_of(last);
  int wrong = 0;
  std::string examples;
  for (UDate t = icu.time_of(first); t <= end; t += step * double{U_MILLIS_PER_DAY}) {
    const std::string problem = check_day(icu, icu.gregorian(t), hebrew);
    if (problem.empty()) continue;
    if (++wrong <= 5) examples += problem + "\n";
  }
  EXPECT_EQ(wrong, 0) << examples;
}

TEST(CalendarIcu, HebrewEachDayFrom1900To2100) {
  check_days({1, 0, 1900}, {31, 11, 2100}, 1, true);
}

TEST(CalendarIcu, HijriEachDayFrom1900To2100) {
  check_days({1, 0, 1900}, {31, 11, 2100}, 1, false);
}

// Every 97th day of each whole range, and its two ends.
TEST(CalendarIcu, HebrewWholeRange) {
  check_days({1, 0, 1}, {23, 1, 10000}, 97, true);
  check_days({23, 1, 10000}, {23, 1, 10000}, 1, true);
}

TEST(CalendarIcu, HijriWholeRange) {
  check_days({18, 6, 622}, {20, 9, 10323}, 97, false);
  check_days({20, 9, 10323}, {20, 9, 10323}, 1, false);
}

}  // namespace

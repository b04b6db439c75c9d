// The date scale: units by the days shown, day and weekday counting,
// unit boundaries and the walk over a scale's ticks.
#include "vt/chart/date_interval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/tests/vt_fixture.h"

namespace vt_test {
namespace {

// The checks below work on day numbers, so the fixture turns calendar dates into numbers and back
// through VtDateTime, leaving the expected values readable as dates.
class DateIntervalTest : public VtTest {
 protected:
  // Uses EXPECT because gtest's ASSERT macros need a function returning void. A refused date is
  // therefore reported, but the test still goes on with whatever value d holds.
  static double day(int year, int month, int dayOfMonth) {
    VtDateTime d;
    EXPECT_EQ(d.SetComponents(year, month, dayOfMonth, 0, 0, 0), VT_OK);
    return d.GetValue();
  }
  // Gives 1 for Sunday up to 7 for Saturday. GetComponents fills all eight fields, and only the
  // weekday is kept.
  static int weekday(double dayNumber) {
    int y, m, d, h, mi, s, w, h12;
    VtDateTime(dayNumber).GetComponents(&y, &m, &d, &h, &mi, &s, &w, &h12);
    return w;
  }
  // A scale from `from` to `to`, its divisions set.
  static void scale(VtDateInterval &interval, double from, double to) {
    // Both limits go in before SetDivisions, which works from them. The 1 passed is not the count
    // that results: a scale of 10 days answers 10 from GetDivisions.
    interval.SetMinimum(from);
    interval.SetMaximum(to);
    interval.SetDivisions(1);
  }
};

// Rows in pairs sit on both sides of a switch: 10 and 11 days, 59 and 60, 549 and 550. The long
// spans check the counts as well, with 8000 days giving a major tick each 3 years and 32000 days
// each 9.
TEST_F(DateIntervalTest, UnitsFollowTheDaysShown) {
  struct Case {
    int days, major, majorCount, minor, minorCount;
  } cases[] = {
      {10, VT_DATE_DAY, 1, VT_DATE_DAY, 1},      {11, VT_DATE_WEEK, 1, VT_DATE_DAY, 1},
      {59, VT_DATE_WEEK, 1, VT_DATE_DAY, 1},     {60, VT_DATE_MONTH, 1, VT_DATE_WEEK, 1},
      {549, VT_DATE_MONTH, 1, VT_DATE_WEEK, 1},  {550, VT_DATE_YEAR, 1, VT_DATE_MONTH, 1},
      {1824, VT_DATE_YEAR, 1, VT_DATE_MONTH, 1}, {2000, VT_DATE_YEAR, 1, VT_DATE_YEAR, 1},
      {8000, VT_DATE_YEAR, 3, VT_DATE_YEAR, 1},  {32000, VT_DATE_YEAR, 9, VT_DATE_YEAR, 2},
  };
  for (const Case &c : cases) {
    // Through a scale of that many days, as the date axis measures it.
    VtDateInterval interval;
    // 5 March 1990 is day 32937, so even the longest row ends at 64937. That is below the last
    // day, 65380, and no row is wider than the 32000 days a scale may span, so no case gets
    // clamped.
    const double from = day(1990, 3, 5);
    scale(interval, from, from + c.days);
    // The units are chosen from this count, so a wrong count ends the test before the unit checks
    // can mislead.
    ASSERT_EQ(interval.GetDivisions(), c.days);
    VtAxis axis;
    vt_date_choose_units(&axis, interval.GetDivisions());
    EXPECT_EQ(axis.GetMajorUnit(), c.major) << c.days;
    EXPECT_EQ(axis.GetMajorUnitCount(), c.majorCount) << c.days;
    EXPECT_EQ(axis.GetMinorUnit(), c.minor) << c.days;
    EXPECT_EQ(axis.GetMinorUnitCount(), c.minorCount) << c.days;
  }
}

// 8000 days would give 3-year major and 1-year minor units on a free axis, as the table above
// shows. With the fixed flag set, the call must leave the months and half months alone.
TEST_F(DateIntervalTest, AFixedScaleKeepsTheUsersUnits) {
  VtAxis axis;
  axis.SetMajorUnit(VT_DATE_MONTH, 3);
  axis.SetMinorUnit(VT_DATE_HALF_MONTH, 1);
  axis.SetFixedScale(-1);
  vt_date_choose_units(&axis, 8000);
  EXPECT_EQ(axis.GetMajorUnit(), VT_DATE_MONTH);
  EXPECT_EQ(axis.GetMajorUnitCount(), 3);
  EXPECT_EQ(axis.GetMinorUnit(), VT_DATE_HALF_MONTH);
}

TEST_F(DateIntervalTest, WeekdaysOnlyLeaveOutWeekends) {
  VtDateInterval interval(-1);
  const double saturday = day(2024, 1, 6);
  // Guards the premise: the expectations below hold only if 6 January 2024 is a Saturday.
  ASSERT_EQ(weekday(saturday), 7);
  // A minimum on a Saturday moves to the Monday after; Monday to Friday
  // is four steps.
  scale(interval, saturday, day(2024, 1, 12));
  // Monday the 8th to Friday the 12th is five days shown but four steps, because divisions count
  // the gaps between days.
  EXPECT_EQ(interval.GetMinimum(), day(2024, 1, 8));
  EXPECT_EQ(interval.GetDivisions(), 4);
  // Only weekend days move: Sunday the 7th goes on to Monday the 8th, while Tuesday the 9th comes
  // back unchanged.
  EXPECT_EQ(interval.SkipWeekend(day(2024, 1, 7)), day(2024, 1, 8));
  EXPECT_EQ(interval.SkipWeekend(day(2024, 1, 9)), day(2024, 1, 9));
  // From a Wednesday, index 3 is the Monday after and back again.
  scale(interval, day(2024, 1, 10), day(2024, 2, 10));
  EXPECT_EQ(interval.IndexToDay(3), day(2024, 1, 15));
  EXPECT_EQ(interval.DayIndex(day(2024, 1, 15)), 3);
  // Twenty weekdays from Wednesday 10 January reach Tuesday 6 February and cross four weekends.
  // IndexToDay and DayIndex must stay inverses over each of them, and no index may land on a
  // Sunday (1) or a Saturday (7).
  for (int i = 0; i < 20; i++) {
    const double d = interval.IndexToDay(i);
    EXPECT_NE(weekday(d), 1) << i;
    EXPECT_NE(weekday(d), 7) << i;
    EXPECT_EQ(interval.DayIndex(d), i);
  }
  // With weekends every day counts.
  VtDateInterval all;
  // The same limits as the first scale, now with the Saturday kept as the minimum: the 6th to the
  // 12th is six steps.
  scale(all, saturday, day(2024, 1, 12));
  EXPECT_EQ(all.GetMinimum(), saturday);
  EXPECT_EQ(all.GetDivisions(), 6);
}

TEST_F(DateIntervalTest, TheWalkStepsOneWeekdayATick) {
  VtDateInterval interval(-1);
  scale(interval, day(2024, 1, 11), day(2024, 1, 23));  // Thursday to Tuesday
  // The distance between neighbouring ticks, from which the positions checked below follow.
  interval.SetUnitLength(100.0f);
  std::vector<double> values;
  std::vector<float> positions;
  VtTickRecord record;
  // The walk starts in the caller's record and goes on from the tick last returned until it gets
  // null. The maximum itself is still a tick, so Tuesday the 23rd is the last value.
  for (VtTickRecord *t = interval.FirstTick(record); t != nullptr; t = interval.NextTick(*t, -1)) {
    values.push_back(t->value);
    positions.push_back(t->position.x);
  }
  const std::vector<double> expected = {day(2024, 1, 11), day(2024, 1, 12), day(2024, 1, 15),
                                        day(2024, 1, 16), day(2024, 1, 17), day(2024, 1, 18),
                                        day(2024, 1, 19), day(2024, 1, 22), day(2024, 1, 23)};
  EXPECT_EQ(values, expected);
  ASSERT_EQ(positions.size(), expected.size());
  // Positions follow the tick's index and not the days passed: Monday the 15th is four days after
  // the start but the third tick, so it sits at 200. Weekends leave no gap on the axis.
  for (size_t i = 0; i < positions.size(); i++) EXPECT_FLOAT_EQ(positions[i], 100.0f * i);
  EXPECT_EQ(interval.GetKind(), VT_INTERVAL_DATE);
}

// Days, weeks and years are counted from the scale's start. From 4 January, a 3-day unit falls on
// the 7th and not the 8th. The first Monday is the 9th, so a 2-week unit takes the 9th and the
// 23rd and passes over the 16th. 2024 is one year after 2023, so a 2-year unit misses it.
TEST_F(DateIntervalTest, UnitBoundaries) {
  VtDateInterval all;
  VtDateInterval weekdays(-1);
  scale(all, day(2023, 1, 4), day(2024, 12, 31));       // from a Wednesday
  scale(weekdays, day(2023, 1, 4), day(2024, 12, 31));  // likewise
  struct Case {
    const VtDateInterval *interval;
    int unit, count;
    double at;
    bool boundary;
  } cases[] = {
      {&all, VT_DATE_DAY, 3, day(2023, 1, 7), true},
      {&all, VT_DATE_DAY, 3, day(2023, 1, 8), false},
      // Counted from the first Monday on or after the start.
      {&all, VT_DATE_WEEK, 1, day(2023, 1, 16), true},
      {&all, VT_DATE_WEEK, 2, day(2023, 1, 9), true},
      {&all, VT_DATE_WEEK, 2, day(2023, 1, 16), false},
      {&all, VT_DATE_WEEK, 2, day(2023, 1, 23), true},
      {&all, VT_DATE_WEEK, 1, day(2023, 1, 17), false},
      // Half months begin on the 1st and the 15th; Monday the 16th only
      // when weekends are left out (15 October 2023 was a Sunday).
      {&all, VT_DATE_HALF_MONTH, 1, day(2023, 10, 15), true},
      {&all, VT_DATE_HALF_MONTH, 1, day(2023, 10, 16), false},
      {&weekdays, VT_DATE_HALF_MONTH, 1, day(2023, 10, 16), true},
      {&all, VT_DATE_HALF_MONTH, 2, day(2023, 10, 15), false},
      {&all, VT_DATE_HALF_MONTH, 2, day(2023, 10, 1), true},
      {&all, VT_DATE_MONTH, 3, day(2023, 4, 1), true},
      {&all, VT_DATE_MONTH, 3, day(2023, 5, 1), false},
      // 1 January 2024 was a Monday; 2 January is a late Monday only
      // after a weekend start of the year, never otherwise.
      {&all, VT_DATE_YEAR, 1, day(2024, 1, 1), true},
      {&all, VT_DATE_YEAR, 2, day(2024, 1, 1), false},
      {&all, VT_DATE_YEAR, 1, day(2024, 1, 2), false},
      {&all, VT_DATE_WEEK, 2147483647, day(2023, 1, 9), true},
      {&all, VT_DATE_WEEK, 2147483647, day(2023, 1, 16), false},
      {&all, 6, 1, day(2024, 1, 1), false},
      {&all, 0, 1, day(2024, 1, 1), false},
  };
  for (const Case &c : cases) {
    // Units 0 and 6 match no unit and are no boundary, even on 1 January 2024, which starts a
    // year. The week count of 2147483647 would overflow an int if turned into days, yet the first
    // Monday must still match and the next one must not.
    EXPECT_EQ(c.interval->IsBoundary(c.unit, c.count, c.at), c.boundary)
        << c.unit << " x" << c.count << " at " << c.at;
  }
}

TEST_F(DateIntervalTest, CountsBelowOneCountAsOne) {
  // A crafted file's unit count of 0 or below divides nothing by zero.
  VtDateInterval interval(-1);
  scale(interval, day(2023, 1, 4), day(2024, 12, 31));
  // Relies on the unit constants being consecutive from day to year.
  for (int unit = VT_DATE_DAY; unit <= VT_DATE_YEAR; unit++) {
    // These 26 days hold several Mondays, the 1st and the 15th of a month and a new year, so each
    // unit meets both boundaries and ordinary days.
    for (double d = day(2023, 12, 25); d < day(2024, 1, 20); d += 1.0) {
      // The last count is the smallest int, written as a subtraction because 2147483648 does not
      // fit an int literal. It has no positive counterpart, so negating it would overflow.
      for (int count : {0, -1, -2147483647 - 1}) {
        EXPECT_EQ(interval.IsBoundary(unit, count, d), interval.IsBoundary(unit, 1, d))
            << unit << " " << count << " " << d;
      }
    }
  }
}

TEST_F(DateIntervalTest, FirstAndLastBoundaries) {
  VtDateInterval interval;
  scale(interval, day(2023, 1, 20), day(2023, 4, 10));
  // The month starts inside the limits are 1 February, 1 March and 1 April. Each search returns an
  // object that the caller must release.
  VtDateTime *first = interval.FirstBoundary(VT_DATE_MONTH, 1);
  VtDateTime *last = interval.LastBoundary(VT_DATE_MONTH, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(first->GetValue(), day(2023, 2, 1));
  EXPECT_EQ(last->GetValue(), day(2023, 4, 1));
  first->Release();
  last->Release();
  // 1 January 2023 lies before the minimum and 1 January 2024 after the maximum, so both searches
  // answer null and there is nothing to release.
  EXPECT_EQ(interval.FirstBoundary(VT_DATE_YEAR, 1), nullptr);
  EXPECT_EQ(interval.LastBoundary(VT_DATE_YEAR, 1), nullptr);
}

// The minimum is held between 1 and 65380. The maximum then goes no lower than the minimum, no
// higher than 65380 and no further than 32000 days on: 1000 to 40000 ends at 33000, while 50000 to
// 70000 ends at 65380 first. NaN limits give the widest scale from day 1.
TEST_F(DateIntervalTest, LimitsKeepToTheDatesAScaleCanShow) {
  struct Case {
    double minimum, maximum;
    double wantMinimum, wantMaximum;
  } cases[] = {
      {0.0, 100.0, 1.0, 100.0},
      {1000.0, 40000.0, 1000.0, 33000.0},
      {50000.0, 70000.0, 50000.0, 65380.0},
      {70000.0, 80000.0, 65380.0, 65380.0},
      {500.0, 100.0, 500.0, 500.0},
      {NAN, NAN, 1.0, 32001.0},
      {-1e308, 1e308, 1.0, 32001.0},
  };
  for (const Case &c : cases) {
    VtDateInterval interval;
    scale(interval, c.minimum, c.maximum);
    EXPECT_EQ(interval.GetMinimum(), c.wantMinimum) << c.minimum << " " << c.maximum;
    EXPECT_EQ(interval.GetMaximum(), c.wantMaximum) << c.minimum << " " << c.maximum;
    EXPECT_EQ(interval.GetDivisions(), static_cast<int>(c.wantMaximum - c.wantMinimum));
    // The base date must follow the corrected minimum, not the value passed in.
    EXPECT_EQ(interval.GetBaseDate().GetValue(), c.wantMinimum);
  }
  // Unclamped limits bound the searches all the same.
  VtDateInterval wide;
  // SetDivisions is not called here, so the search meets the raw limits. Adding one day to a
  // double near -1e308 leaves it unchanged, so a walk from there would not advance; the search has
  // to bound itself and answer null.
  wide.SetMinimum(-1e308);
  wide.SetMaximum(1e308);
  EXPECT_EQ(wide.FirstBoundary(VT_DATE_YEAR, 1), nullptr);
}

TEST_F(DateIntervalTest, CopiesAndClass) {
  VtDateInterval from(-1);
  scale(from, day(2024, 1, 10), day(2024, 3, 1));
  VtDateInterval to;
  EXPECT_EQ(to.CopyFrom(&from), VT_OK);
  // The flag, the base date and the divisions must all travel with the copy, since `to` was made
  // as a scale that shows weekends.
  EXPECT_NE(to.IsWeekdaysOnly(), 0);
  EXPECT_EQ(to.GetBaseDate().GetValue(), day(2024, 1, 10));
  EXPECT_EQ(to.GetDivisions(), from.GetDivisions());
  VtScaleInterval plain;
  // A plain scale interval is refused as a source, and the comparison after it shows that the
  // refusal left the earlier copy intact.
  EXPECT_EQ(to.CopyFrom(&plain), VT_INCOMPATIBLE);
  EXPECT_TRUE(to.IsEqual(&from));
  EXPECT_FALSE(to.IsEqual(&plain));
  // The class is looked up by name, so this also shows that it is registered and linked to its
  // base class.
  VtClassInfo *record = FindClassInfo("VtDateInterval");
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(IsDerivedFrom(record, &VtScaleInterval::classInfo));
}

}  // namespace
}  // namespace vt_test

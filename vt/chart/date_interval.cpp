/*
 * Maps dates to the divisions of a scale with one division per day, optionally leaving out
 * Saturdays and Sundays, and decides on which days a calendar unit begins. SetDivisions must run
 * after the limits change, because it clamps them and sets the base date from which DayIndex and
 * IsBoundary count. DayIndex and IndexToDay convert in opposite directions, and the boundary
 * searches try IsBoundary day by day.
 */
#include "vt/chart/date_interval.h"

#include <cstdint>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"

VT_CONCRETE(VtDateInterval)

namespace {

constexpr double kFirstDay = 1.0;
constexpr double kLastDay = 65380.0;  // 31 December 2078
constexpr double kWidestScale = 32000.0;
constexpr int kMonday = 2;  // weekdays run 1 Sunday .. 7 Saturday

struct DayFields {
  int year, month, day, weekday;
};

DayFields fields_of(double dayNumber) {
  const VtDateTime date(dayNumber);
  DayFields f{};
  int hour, minute, second, hour12;
  date.GetComponents(&f.year, &f.month, &f.day, &hour, &minute, &second, &f.weekday, &hour12);
  return f;
}

// The remainder of a mod n, from 0 to n - 1 also for a below 0; wide
// enough for seven times the largest count.
int64_t wrap(int64_t a, int64_t n) { return ((a % n) + n) % n; }

bool is_one_of(int day, int a, int b) { return day == a || day == b; }

}  // namespace

VtDateUnits vt_date_units_for(int days) {
  if (days < 11) return {VT_DATE_DAY, 1, VT_DATE_DAY, 1};
  if (days < 60) return {VT_DATE_WEEK, 1, VT_DATE_DAY, 1};
  if (days < 550) return {VT_DATE_MONTH, 1, VT_DATE_WEEK, 1};
  if (days < 1825) return {VT_DATE_YEAR, 1, VT_DATE_MONTH, 1};
  // Long scales get one more year per major step for each full 3650 days: 20000 days give 20000 /
  // 3650 + 1 = 6 years, with minor steps of 6 / 5 + 1 = 2 years. Both counts are at least 1.
  const int years = days / 3650 + 1;
  return {VT_DATE_YEAR, years, VT_DATE_YEAR, years / 5 + 1};
}

void vt_date_choose_units(VtAxis *axis, int days) {
  // A fixed scale keeps the units already set on the axis.
  if (axis->IsFixedScaleEffective() != 0) return;
  const VtDateUnits units = vt_date_units_for(days);
  axis->SetMajorUnit(units.majorUnit, units.majorCount);
  axis->SetMinorUnit(units.minorUnit, units.minorCount);
}

VtDateInterval::VtDateInterval(int weekdays) : weekdaysOnly(weekdays) {}

int VtDateInterval::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(&VtDateInterval::classInfo)) return VT_INCOMPATIBLE;
  const auto *other = static_cast<const VtDateInterval *>(source);
  const int status = baseDate.CopyFrom(&other->baseDate);
  if (status != VT_OK) return status;
  weekdaysOnly = other->weekdaysOnly;
  return VtScaleInterval::CopyFrom(source);
}

void VtDateInterval::ComputeTickValue(VtTickRecord &record) const {
  record.value = record.majorIndex == 0 ? minimum : IndexToDay(record.majorIndex);
}

int VtDateInterval::SetDivisions(int) {
  // NaN limits fail every test and so take the nearest bound.
  if (!(minimum >= kFirstDay)) minimum = kFirstDay;
  // The minimum is settled first because the maximum is limited relative to it. With a minimum of
  // 60000 and a NaN maximum, the maximum becomes 92000 and is then cut to 65380.
  if (!(minimum <= kLastDay)) minimum = kLastDay;
  if (!(maximum <= minimum + kWidestScale)) maximum = minimum + kWidestScale;
  if (maximum > kLastDay) maximum = kLastDay;
  if (maximum < minimum) maximum = minimum;
  // DayIndex measures from the base date, so this must precede the count of divisions.
  baseDate.SetDouble(minimum);
  divisions = DayIndex(maximum);
  minorDivisions = 1;
  step = 1.0;
  decimals = -1;
  return divisions;
}

int VtDateInterval::GetDataValue(const VtChartDataSource *source, int row, int column,
                                 double *value, double *raw) const {
  const int found = VtScaleInterval::GetDataValue(source, row, column, value, raw);
  *value = SkipWeekend(*value);
  return found;
}

float VtDateInterval::ValueToPosition(double value) const {
  return IndexToPosition(DayIndex(value));
}

int VtDateInterval::DayIndex(double day) const {
  const VtDateTime date(day);
  int index = baseDate.DayDifference(&date);
  if (weekdaysOnly == 0) return index;
  // Two days go for each full week, and two more when the weekday number has wrapped past a
  // weekend. From a Thursday (5) to the next Tuesday (3) is 5 days: 5 - 0 - 2 = 3.
  index -= 2 * (index / 7);
  if (fields_of(day).weekday < fields_of(baseDate.GetValue()).weekday) index -= 2;
  return index;
}

double VtDateInterval::IndexToDay(int index) const {
  double day = minimum + index;
  if (weekdaysOnly != 0 && index > 0) {
    // This adds back the weekends DayIndex removed. Index 3 from a Thursday gives (3 + 5 - 2) / 5
    // = 1 weekend, so the day is 3 + 2 = 5 later, a Tuesday.
    day += 2 * ((index + fields_of(baseDate.GetValue()).weekday - 2) / 5);
  }
  return day;
}

double VtDateInterval::SkipWeekend(double day) const {
  if (weekdaysOnly == 0) return day;
  const int weekday = fields_of(day).weekday;
  if (weekday == 7) return day + 2;
  if (weekday == 1) return day + 1;
  return day;
}

bool VtDateInterval::IsBoundary(int unit, int count, double day) const {
  const int n = count < 1 ? 1 : count;
  const DayFields f = fields_of(day);
  const VtDateTime date(day);
  const int k = baseDate.DayDifference(&date);
  // With weekends left out, a unit that begins on a Saturday or Sunday is marked on the Monday
  // after it.
  const bool lateMonday = weekdaysOnly != 0 && f.weekday == kMonday;
  switch (unit) {
    case VT_DATE_DAY:
      return wrap(k, n) == 0 || (lateMonday && wrap(k, n) < 3);
    case VT_DATE_WEEK: {
      if (f.weekday != kMonday) return false;
      if (n == 1) return true;
      const int b = fields_of(baseDate.GetValue()).weekday;
      // Week steps count from the first Monday on or after the base date. From a Wednesday (4)
      // that Monday is k = 5, and 5 + 4 - 9 = 0.
      return wrap(b >= 3 ? k + b - 9 : k + b - 2, int64_t{7} * n) == 0;
    }
    case VT_DATE_HALF_MONTH: {
      const bool starts = is_one_of(f.day, 1, 15) ||
                          (lateMonday && (is_one_of(f.day, 2, 3) || is_one_of(f.day, 16, 17)));
      // Half months are numbered from 0 in January, so 15 March is 2 * 2 + 1 = 5. Testing for day
      // 4 keeps a start delayed to the 2nd or 3rd in the first half.
      return starts && wrap(2 * (f.month - 1) + (f.day >= 4 ? 1 : 0), n) == 0;
    }
    case VT_DATE_MONTH: {
      const bool starts = f.day == 1 || (lateMonday && is_one_of(f.day, 2, 3));
      return starts && wrap(f.month - 1, n) == 0;
    }
    case VT_DATE_YEAR: {
      const bool starts = f.month == 1 && (f.day == 1 || (lateMonday && is_one_of(f.day, 2, 3)));
      // Years count from the base date's year: steps of 2 from 2003 mark 2003, 2005 and so on.
      return starts && wrap(f.year - fields_of(baseDate.GetValue()).year, n) == 0;
    }
    default:
      return false;
  }
}

// The searches go no further than the widest scale, whatever the limits.
VtDateTime *VtDateInterval::FirstBoundary(int unit, int count) const {
  double day = minimum;
  // The maximum itself is not tried here, nor the minimum in LastBoundary, so a scale of a single
  // day yields null from both.
  for (int i = 0; i <= kWidestScale && day < maximum; i++, day += 1.0) {
    if (IsBoundary(unit, count, day)) return vt_new<VtDateTime>(day);
  }
  return nullptr;
}

VtDateTime *VtDateInterval::LastBoundary(int unit, int count) const {
  double day = maximum;
  for (int i = 0; i <= kWidestScale && day > minimum; i++, day -= 1.0) {
    if (IsBoundary(unit, count, day)) return vt_new<VtDateTime>(day);
  }
  return nullptr;
}

// The date scale: serial day numbers (day 1 is 1 January 1900), one scale
// step per day, or per weekday when weekends are left out. The scale
// starts at its minimum date; positions count days from it. Calendar
// units begin on the days IsBoundary names: 1 day, 2 week (Mondays),
// 3 half month (the 1st and the 15th), 4 month, 5 year, every n-th unit
// counted from the start; without weekends a unit that begins on a
// Saturday or Sunday begins on the Monday after instead.
//
// Transient like every interval: nothing of it is stored.
#ifndef VORLA_VT_CHART_DATE_INTERVAL_H
#define VORLA_VT_CHART_DATE_INTERVAL_H

#include "vt/base/date_time.h"
#include "vt/chart/scale_interval.h"

class VtAxis;

// Date unit codes of the axis's major and minor units.
enum VtDateUnit : int {
  VT_DATE_DAY = 1,
  VT_DATE_WEEK = 2,
  VT_DATE_HALF_MONTH = 3,
  VT_DATE_MONTH = 4,
  VT_DATE_YEAR = 5,
};

// The units a scale of `days` days is labelled in.
struct VtDateUnits {
  int majorUnit;
  int majorCount;
  int minorUnit;
  int minorCount;
};
VtDateUnits vt_date_units_for(int days);
// Gives the axis the units for `days` days, unless its scale is fixed:
// then the user's units stay.
void vt_date_choose_units(VtAxis *axis, int days);

class VtDateInterval : public VtScaleInterval {
  VT_CLASS(VtDateInterval)

 public:
  explicit VtDateInterval(int weekdays = 0);

  // 1114 unless `source` is a date interval; else its start date (whose
  // failure is answered), its weekend flag and the scale.
  int CopyFrom(const VtObject *source) override;
  // The tick's date: the minimum for the first, else IndexToDay.
  void ComputeTickValue(VtTickRecord &record) const override;
  // Limits kept to the dates a scale can show (after 31 December 1899,
  // at most 32000 days wide, never after 31 December 2078), the start
  // date the minimum; one division per day, no minor divisions. Answers
  // the division count; the count asked for is not used.
  int SetDivisions(int count) override;
  int GetKind() const override { return VT_INTERVAL_DATE; }
  // The base's value, moved off a weekend.
  int GetDataValue(const VtChartDataSource *source, int row, int column, double *value,
                   double *raw) const override;
  // The position of the date's day index.
  float ValueToPosition(double value) const override;
  void SetMaximum(double value) override { maximum = SkipWeekend(value); }
  void SetMinimum(double value) override { minimum = SkipWeekend(value); }

  // Days (or weekdays) from the start date to `day`.
  int DayIndex(double day) const;
  // The day of a scale position.
  double IndexToDay(int index) const;
  // Without weekends a Saturday or Sunday becomes the Monday after.
  double SkipWeekend(double day) const;
  // Whether every `count`-th `unit` begins on `day`; a count below 1
  // counts as 1, an unknown unit never begins.
  bool IsBoundary(int unit, int count, double day) const;
  // The first boundary from the minimum up while below the maximum, and
  // the last from the maximum down while above the minimum: a new date
  // (count 0), or null when there is none or memory runs out.
  VtDateTime *FirstBoundary(int unit, int count) const;
  VtDateTime *LastBoundary(int unit, int count) const;

  const VtDateTime &GetBaseDate() const { return baseDate; }
  int IsWeekdaysOnly() const { return weekdaysOnly; }

 private:
  VtDateTime baseDate;
  int weekdaysOnly;
};

#endif

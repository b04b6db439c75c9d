// The painter of a date axis: a value axis over a date scale. It chooses
// the calendar units for the scale's day count, labels up to three rows
// (the chosen unit, months, years) and draws ticks and grid lines only
// where a unit begins, with the major pen or tick where the major unit
// begins, else the minor one.
//
// Labels are texts made from the date and the host's month names: a day
// label shows the day of the month, a month label the short month name,
// a year label the year. The first row is centred on its boundary; the
// month and year rows start at theirs.
#ifndef VORLA_VT_CHART_DATE_AXIS_H
#define VORLA_VT_CHART_DATE_AXIS_H

#include "vt/base/date_time.h"
#include "vt/chart/value_axis.h"

class VtDateInterval;
class VtString;

constexpr int VT_DATE_LABEL_ROWS = 3;

// The text of a date label of `unit`: the day of the month, the short
// month name or the year; 1100 when out of memory.
int vt_date_label_text(int unit, double day, VtString *text);

class VtDateAxis : public VtValueAxis {
  VT_CLASS(VtDateAxis)

 public:
  VtDateAxis() = default;

  // 1114 unless `source` is a date axis: shares its dates, copies its
  // indexes and extents, then the value axis.
  int CopyFrom(const VtObject *source) override;
  int CompareOwnContents(const VtObject *) const override { return 0; }
  // Three rows.
  int GetLabelCount(VtAxis *, const VtChartDataSource *) const override {
    return VT_DATE_LABEL_ROWS;
  }
  // At a major-unit boundary with the major pen, at a minor-unit one with
  // the minor pen; nothing elsewhere.
  void DrawGridLine(VtTickRecord &record) override;
  // The mark as for the grid line, then the labels of the rows whose unit
  // begins there, unless labels are off.
  void DrawTickMark(VtTickRecord &record) override;
  void DrawLabel(VtTickRecord &record) override;
  // The scale and its units, the boundaries of every row and the extents
  // of the sample dates. 1100 when out of memory.
  int Measure(VtRenderDriverBase *driver, VtAxis *axis, const VtChartDataSource *source,
              VtAxisPlacement *placement) override;
  // The unit length, rows that do not fit turned, the overhang of the
  // first and last labels and the label band; -1 when a row does not fit,
  // else the OR of the placement's answers.
  int Fit(VtRenderDriverBase *driver, VtAxis *axis, VtBox3f *box, VtAxisPlacement *placement,
          VtBox3f *margins) override;
  // Turned rows exchange their extents, then as a value axis.
  void SaveScale(const void *ignored, VtAxis *axis) override;
  // The date of the tick; row 0 only.
  VtValue *MakeLabelValue(const VtTickRecord &record, int row) const override;

  // The unit and count of a label row: the axis's major unit for row 0,
  // months for row 1, years for row 2.
  static void RowUnit(const VtAxis &axis, int row, int *unit, int *count);

  const VtDateTime *GetFirstMajorDate() const { return firstMajorDate.Get(); }
  const VtDateTime *GetLastDate(int row) const { return lastDate[row].Get(); }
  int GetFirstMajorIndex() const { return firstMajorIndex; }
  int GetLastGap(int row) const { return lastGap[row]; }
  float GetRowWidth(int row) const { return widths[row]; }
  float GetRowHeight(int row) const { return heights[row]; }
  float GetStartOverhang() const { return startOverhang; }
  float GetEndOverhang() const { return endOverhang; }

 private:
  VtDateInterval *GetDateInterval() const;
  // 1 at a major-unit boundary, 2 at a minor-unit one, else 0.
  int BoundaryKind(const VtTickRecord &record) const;
  // The base's grid line or tick mark, major or minor by the unit that
  // begins at the tick; false, with nothing drawn, where none begins.
  bool DrawAtBoundary(VtTickRecord &record, bool gridLine);
  void ForgetDates();
  // Shows the label of `unit` for `day` in the block and answers its
  // extent; (0, 0) when out of memory.
  VtPoint2i ShowDay(VtRenderDriverBase *driver, VtAxisScaleBlock *block, int unit,
                    double day) const;
  void MeasureRow(VtRenderDriverBase *driver, VtAxis *axis, int row, int days);
  int FitRow(VtRenderDriverBase *driver, VtAxis *axis, VtAxisPlacement *placement, int row,
             int days);
  // The row's label extent on the page. Laid out, the extents are those
  // of the text itself; a row turned a quarter shows its height along x.
  VtPoint2f RowExtent(const VtAxis &axis, int row) const;
  void DrawRowLabel(VtTickRecord &record, int row, float across);

  VtRef<VtDateTime> firstMajorDate;
  VtRef<VtDateTime> lastDate[VT_DATE_LABEL_ROWS];
  int firstMajorIndex = 0;
  int lastGap[VT_DATE_LABEL_ROWS] = {0, 0, 0};
  float widths[VT_DATE_LABEL_ROWS] = {1.0f, 1.0f, 1.0f};
  float heights[VT_DATE_LABEL_ROWS] = {1.0f, 1.0f, 1.0f};
  // The overhangs Fit found at the start and end of the axis.
  float startOverhang = 0.0f;
  float endOverhang = 0.0f;
};

#endif

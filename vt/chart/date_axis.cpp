/*
 * Lays out and draws the ticks and the stacked label rows of an axis whose divisions are days.
 * Measure must come first: it settles the scale and its units, then stores for the rows their
 * boundary dates and sample text extents. Fit reads those to turn crowded rows and to ask the
 * placement for margins, and SaveScale exchanges the extents of turned rows for drawing. At draw
 * time a tick passes through DrawTickMark and DrawLabel to DrawRowLabel. The scale blocks are
 * shared by measuring and drawing, so a block holds whichever text was shown last.
 */
#include "vt/chart/date_axis.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "vt/base/numbers.h"
#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/date_interval.h"
#include "vt/graphics/render_driver_base.h"

VT_CONCRETE(VtDateAxis)

namespace {

// Labels keep this much room beyond the ticks and between rows, in twips.
constexpr float kLabelGap = 100.0f;

// The mean length of a unit in days; 0 for no unit.
double unit_days(int unit) {
  switch (unit) {
    case VT_DATE_DAY:
      return 1.0;
    case VT_DATE_WEEK:
      return 7.0;
    case VT_DATE_HALF_MONTH:
      return 15.21;
    case VT_DATE_MONTH:
      return 30.42;
    case VT_DATE_YEAR:
      return 365.0;
    default:
      return 0.0;
  }
}

// The day numbers of the dates every row is measured with: a long month
// name and a long day of the month.
double sample_day(int month) {
  VtDateTime date;
  date.SetComponents(2009, month, 30, 0, 0, 0);
  return date.GetValue();
}

// How many labels of `count` units a scale of `days` days holds; none for
// an unknown unit, so that no count divides by zero.
int labels_along(int days, int unit, int count) {
  // A count below 1 is taken as 1. For example, 45 days in single weeks give 45 / 7, about 6.4, so
  // six whole labels are counted.
  const double span = (count < 1 ? 1 : count) * unit_days(unit);
  return span > 0.0 ? vt_scale_trunc(days / span) : 0;
}

// The first row is centred on its boundary, so half of a label hangs
// over; the others start there.
float row_divisor(int row) { return row == 0 ? 2.0f : 1.0f; }

}  // namespace

int vt_date_label_text(int unit, double day, VtString *text) {
  const VtDateTime date(day);
  int year, month, dayOfMonth, hour, minute, second, weekday, hour12;
  date.GetComponents(&year, &month, &dayOfMonth, &hour, &minute, &second, &weekday, &hour12);
  char digits[16];
  const char *shown = digits;
  if (unit == VT_DATE_MONTH) {
    shown = VtDateTime::GetShortMonthName(month);
  } else {
    // Any unit other than month or year shows the day of the month, so a week label is the day
    // number on which that week begins.
    std::snprintf(digits, sizeof digits, "%d", unit == VT_DATE_YEAR ? year : dayOfMonth);
  }
  return text->SetText(shown);
}

void VtDateAxis::RowUnit(const VtAxis &axis, int row, int *unit, int *count) {
  *unit = row == 0 ? axis.GetMajorUnit() : row == 1 ? VT_DATE_MONTH : VT_DATE_YEAR;
  *count = row == 0 ? axis.GetMajorUnitCount() : 1;
}

int VtDateAxis::CopyFrom(const VtObject *source) {
  // The check comes before any assignment, so an incompatible source leaves this painter
  // unchanged. The base copy runs last and its status is the answer, by which time the fields here
  // have already been replaced.
  if (source == nullptr || !source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  const auto &other = *static_cast<const VtDateAxis *>(source);
  firstMajorDate.Assign(other.firstMajorDate.Get());
  firstMajorIndex = other.firstMajorIndex;
  for (int row = 0; row < VT_DATE_LABEL_ROWS; row++) {
    lastDate[row].Assign(other.lastDate[row].Get());
    lastGap[row] = other.lastGap[row];
    widths[row] = other.widths[row];
    heights[row] = other.heights[row];
  }
  startOverhang = other.startOverhang;
  endOverhang = other.endOverhang;
  return VtValueAxis::CopyFrom(source);
}

VtDateInterval *VtDateAxis::GetDateInterval() const {
  VtScaleInterval *interval = GetInterval();
  // The kind check guards the cast. An axis can hold another kind of interval, so callers test for
  // null before they use the dates.
  return interval != nullptr && interval->IsKindOf(&VtDateInterval::classInfo)
             ? static_cast<VtDateInterval *>(interval)
             : nullptr;
}

void VtDateAxis::ForgetDates() {
  firstMajorDate.Reset();
  firstMajorIndex = 0;
  for (int row = 0; row < VT_DATE_LABEL_ROWS; row++) {
    lastDate[row].Reset();
    lastGap[row] = 0;
  }
}

VtPoint2i VtDateAxis::ShowDay(VtRenderDriverBase *driver, VtAxisScaleBlock *block, int unit,
                              double day) const {
  VtRef<VtString> text;
  text.Adopt(vt_new<VtString>());
  // A failed allocation or text gives a zero extent and leaves the block's old value in place.
  if (!text || vt_date_label_text(unit, day, text.Get()) != VT_OK) return VtPoint2i(0, 0);
  block->SetValue(text.Get());
  block->SetAutoPlacement(-1);
  // Without a driver there is no layout, and the extent answered is whatever offset the block
  // already held.
  if (driver != nullptr) block->Layout(*driver);
  return block->GetOffset();
}

void VtDateAxis::MeasureRow(VtRenderDriverBase *driver, VtAxis *axis, int row, int days) {
  VtAxisScaleBlock *block = axis->GetScaleLabel(row);
  int unit, count;
  RowUnit(*axis, row, &unit, &count);
  if (block == nullptr || unit == 0) return;
  block->SetAutoPlacement(-1);
  // Orientation is reset on each measurement, because FitRow only considers turning a row that is
  // still at 0. When the axis keeps its label orientation, the block's own settings stay as they
  // are.
  if (axis->GetKeepLabelOrientation() == 0) {
    block->SetOrientation(0);
    block->SetJustification(row == 0 ? 2 : 0);
    block->SetAnchor(2);
  }
  // The pointer is used unchecked: Measure returns before calling this when there is no date
  // interval.
  const VtDateInterval &interval = *GetDateInterval();
  if (row == 0) {
    firstMajorDate.Adopt(interval.FirstBoundary(unit, count));
    // The index counts divisions, not calendar days, so it can be multiplied by the unit length
    // even when weekends are left out. Without a boundary it stays 0, as ForgetDates set it.
    if (firstMajorDate) firstMajorIndex = interval.DayIndex(firstMajorDate->GetValue());
  }
  lastDate[row].Adopt(interval.LastBoundary(unit, count));
  // The gap is the number of divisions from the row's last boundary to the end of the scale: with
  // 45 divisions and a last boundary at index 42 it is 3.
  if (lastDate[row]) lastGap[row] = days - interval.DayIndex(lastDate[row]->GetValue());
  // Both samples are measured and the larger width and height kept, so the row's extent does not
  // depend on the dates in the scale.
  for (const int month : {9, 12}) {
    const VtPoint2i size = ShowDay(driver, block, unit, sample_day(month));
    widths[row] = std::max(widths[row], static_cast<float>(size.x));
    heights[row] = std::max(heights[row], static_cast<float>(size.y));
  }
}

int VtDateAxis::Measure(VtRenderDriverBase *driver, VtAxis *axis, const VtChartDataSource *,
                        VtAxisPlacement *) {
  // The extents start at 1 because MeasureRow only ever raises them; without this reset a row
  // could not shrink when its font or unit changes.
  std::fill(std::begin(widths), std::end(widths), 1.0f);
  std::fill(std::begin(heights), std::end(heights), 1.0f);
  ForgetDates();
  VtDateInterval *interval = GetDateInterval();
  if (interval == nullptr) return VT_OK;
  // This call clamps the limits and sets the base date, so it must come before the boundary
  // searches and DayIndex calls in MeasureRow. Its answer, the day count, also decides the units.
  const int days = interval->SetDivisions(0);
  vt_date_choose_units(axis, days);
  for (int row = 0; row < VT_DATE_LABEL_ROWS; row++) MeasureRow(driver, axis, row, days);
  return VT_OK;
}

int VtDateAxis::FitRow(VtRenderDriverBase *driver, VtAxis *axis, VtAxisPlacement *placement,
                       int row, int days) {
  VtAxisScaleBlock *block = axis->GetScaleLabel(row);
  int unit, count;
  RowUnit(*axis, row, &unit, &count);
  if (block == nullptr || unit == 0) return 0;
  int answer = 0;
  if (axis->GetKeepLabelOrientation() == 0 && block->GetOrientation() == 0) {
    const float length = axis->GetLength();
    // The sample width stands for every label. Six labels 700 wide need 4200, so an axis 4000 long
    // turns them, while one 4200 long still keeps them level.
    if (length < static_cast<float>(labels_along(days, unit, count)) * widths[row]) {
      // Too many labels side by side: they turn.
      OrientLabels(driver, axis, placement, block, widths[row], heights[row]);
      answer = -1;
    } else if (row != 0) {
      block->SetJustification(0);
    }
  }
  const float divisor = row_divisor(row);
  const float unitLength = axis->GetUnitLength();
  if (row == 0 && firstMajorDate) {
    const VtPoint2i size = ShowDay(driver, block, unit, firstMajorDate->GetValue());
    // Half of the centred first label may stick out past the start, less the distance from the
    // start to its boundary. A label 600 wide at index 2 with a unit length of 100 gives 300 - 200
    // = 100; a negative result becomes 0.
    const float over = static_cast<float>(size.x) / divisor - unitLength * firstMajorIndex;
    startOverhang = std::max(0.0f, static_cast<float>(vt_scale_trunc(over)));
  }
  if (lastDate[row]) {
    const VtPoint2i size = ShowDay(driver, block, unit, lastDate[row]->GetValue());
    // The largest overhang of the rows so far is kept, so the end margin suits all of them. Month
    // and year labels start at their boundary and count with their full width.
    endOverhang =
        std::max(endOverhang, static_cast<float>(size.x) / divisor - unitLength * lastGap[row]);
  }
  return answer;
}

int VtDateAxis::Fit(VtRenderDriverBase *driver, VtAxis *axis, VtBox3f *, VtAxisPlacement *placement,
                    VtBox3f *) {
  VtDateInterval *interval = GetDateInterval();
  if (axis->IsLaidOut() == 0 || axis->IsHidden() != 0 || interval == nullptr) return 0;
  // A scale of one day has no divisions: its one label takes the length.
  const int days = interval->GetDivisions();
  axis->SetUnitLength(days > 0 ? axis->GetLength() / static_cast<float>(days) : axis->GetLength());
  // FitRow takes the maximum with the stored end overhang, so it must start from 0 or an earlier
  // fit would linger.
  startOverhang = endOverhang = 0.0f;
  float band = static_cast<float>(vt_scale_trunc(axis->GetTickOutside()));
  int answer = 0;
  for (int row = 0; row < VT_DATE_LABEL_ROWS; row++) {
    // The answers are joined with OR: the -1 of a turned row has all bits set and survives
    // whatever the later rows and the placement add.
    answer |= FitRow(driver, axis, placement, row, days);
    int unit, count;
    RowUnit(*axis, row, &unit, &count);
    // Each row in use adds its height and one gap. Ticks reaching 80 outside and three rows 200
    // high give 80 + 3 * 300 = 980.
    if (axis->GetScaleLabel(row) != nullptr && unit != 0) band += heights[row] + kLabelGap;
  }
  // A plain axis draws no ticks or labels: it keeps no room for them.
  if (placement == nullptr || axis->IsPlainStyle() != 0) return answer;
  return answer | placement->GrowMargin1(startOverhang) | placement->GrowMargin2(endOverhang) |
         axis->SetLabelBand(placement, band);
}

void VtDateAxis::SaveScale(const void *ignored, VtAxis *axis) {
  if (axis->GetKeepLabelOrientation() == 0) {
    for (int row = 0; row < VT_DATE_LABEL_ROWS; row++) {
      const VtAxisScaleBlock *block = axis->GetScaleLabel(row);
      // Each call exchanges the extents again, so a second call without a new Measure would undo
      // the first.
      if (block != nullptr && block->GetOrientation() != 0) std::swap(widths[row], heights[row]);
    }
  }
  VtValueAxis::SaveScale(ignored, axis);
}

int VtDateAxis::BoundaryKind(const VtTickRecord &record) const {
  const VtDateInterval *interval = GetDateInterval();
  const VtAxis &axis = *record.axis;
  if (interval == nullptr) return 0;
  // The major unit is tested first, so a day on which both units begin counts as major.
  if (interval->IsBoundary(axis.GetMajorUnit(), axis.GetMajorUnitCount(), record.value)) return 1;
  if (interval->IsBoundary(axis.GetMinorUnit(), axis.GetMinorUnitCount(), record.value)) return 2;
  return 0;
}

bool VtDateAxis::DrawAtBoundary(VtTickRecord &record, bool gridLine) {
  const int kind = BoundaryKind(record);
  if (kind == 0) return false;
  const int minorIndex = record.minorIndex;
  // The painter's index is borrowed to select the major (0) or minor (1) style and put back
  // afterwards, since the caller's record goes on to be used for the labels.
  record.minorIndex = kind == 2 ? 1 : 0;
  if (gridLine) {
    VtAxisPainter::DrawGridLine(record);
  } else {
    VtAxisPainter::DrawTickMark(record);
  }
  record.minorIndex = minorIndex;
  return true;
}

void VtDateAxis::DrawGridLine(VtTickRecord &record) { DrawAtBoundary(record, true); }

void VtDateAxis::DrawTickMark(VtTickRecord &record) {
  // Labels are tried only where a major or minor unit begins, even for the month and year rows.
  if (DrawAtBoundary(record, false) && record.axis->AreLabelsOff() == 0) DrawLabel(record);
}

VtPoint2f VtDateAxis::RowExtent(const VtAxis &axis, int row) const {
  const VtAxisScaleBlock *block = axis.GetScaleLabel(row);
  const int orientation = block != nullptr ? block->GetOrientation() : 0;
  const bool turned = axis.GetKeepLabelOrientation() == 0 && (orientation == 2 || orientation == 3);
  return turned ? VtPoint2f(heights[row], widths[row]) : VtPoint2f(widths[row], heights[row]);
}

void VtDateAxis::DrawLabel(VtTickRecord &record) {
  if (record.driver == nullptr || GetDateInterval() == nullptr) return;
  const VtAxis &axis = *record.axis;
  float across = axis.GetTickOutside() + kLabelGap;
  for (int row = 0; row < VT_DATE_LABEL_ROWS; row++) {
    int unit, count;
    RowUnit(axis, row, &unit, &count);
    if (axis.GetScaleLabel(row) == nullptr || unit == 0) continue;
    if (GetDateInterval()->IsBoundary(unit, count, record.value)) {
      DrawRowLabel(record, row, across);
    }
    const VtPoint2f extent = RowExtent(axis, row);
    // The distance grows for each row in use, whether or not it had a label at this tick;
    // otherwise month and year labels would slide into the place of an absent first row. On a
    // vertical axis the rows stack along x.
    across += (axis.GetDirection() == 1 ? extent.x : extent.y) + kLabelGap;
  }
}

void VtDateAxis::DrawRowLabel(VtTickRecord &record, int row, float across) {
  VtAxis &axis = *record.axis;
  VtAxisScaleBlock *block = axis.GetScaleLabel(row);
  int unit, count;
  RowUnit(axis, row, &unit, &count);
  VtRef<VtString> text;
  text.Adopt(vt_new<VtString>());
  if (!text || vt_date_label_text(unit, record.value, text.Get()) != VT_OK) return;
  block->SetValue(text.Get());
  const VtPoint2i savedOffset = block->GetOffset();
  const VtPoint2f extent = RowExtent(axis, row);
  // The block's offset is replaced by the row's common extent for this drawing only and restored
  // at the end.
  block->SetOffset(VtPoint2iFromFloat(extent));
  const bool vertical = axis.GetDirection() == 1;
  const float alongExtent = vertical ? extent.y : extent.x;
  const float acrossExtent = vertical ? extent.x : extent.y;
  const float along = *record.along;
  // The first row moves back by half its extent to be centred on the tick. The shift is relative
  // to the tick, so it must be undone before the next row is drawn.
  if (row == 0) *record.along -= alongExtent / 2;
  *record.across = axis.GetLabelSide() < 0 ? -(across + acrossExtent) : across;
  // The position is read only after both coordinates are set. On the negative side a label 200
  // deep at distance 180 is placed at -380, so its near edge lies at -180.
  block->SetPosition(VtPoint2iFromFloat(record.position));
  axis.DrawScaleLabel(record.driver, block, row, 0);
  *record.along = along;
  block->SetOffset(savedOffset);
}

VtValue *VtDateAxis::MakeLabelValue(const VtTickRecord &record, int row) const {
  return row == 0 ? vt_new<VtDateTime>(record.value) : nullptr;
}

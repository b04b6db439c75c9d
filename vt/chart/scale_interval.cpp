/*
 * Data flows through here in stages: AddValue gathers the limits, AdjustRange makes them usable,
 * and SetDivisions or ComputeStep derives the step. Once the unit length is set, ValueToPosition
 * and the tick walk read the result without changing the interval. The walk's progress is kept in
 * the caller's record, and derived scales change its behaviour by overriding the virtual
 * conversions and ComputeTickValue.
 */
#include "vt/chart/scale_interval.h"

#include <cmath>

#include "vt/base/status.h"
#include "vt/base/value.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart_data_source.h"

VT_CONCRETE(VtScaleInterval)

bool VtScaleInterval::IsEqual(const VtObject *other) const {
  return other != nullptr && other->GetClassInfo() == GetClassInfo() && CompareContents(other) == 0;
}

int VtScaleInterval::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareContents(other);
}

int VtScaleInterval::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(&VtScaleInterval::classInfo)) return VT_INCOMPATIBLE;
  const auto *other = static_cast<const VtScaleInterval *>(source);
  minimum = other->minimum;
  maximum = other->maximum;
  step = other->step;
  divisions = other->divisions;
  minorDivisions = other->minorDivisions;
  unitLength = other->unitLength;
  decimals = other->decimals;
  empty = other->empty;
  return VT_OK;
}

void VtScaleInterval::PlaceTick(VtTickRecord &record) const {
  *record.along = ValueToPosition(record.value);
}

void VtScaleInterval::ComputeTickValue(VtTickRecord &record) const {
  if (record.minorIndex != 0) {
    record.value += record.minorStep;
    return;
  }
  // Each major tick is taken from nextMajor, computed by multiplication, so rounding from the
  // added minor steps never carries past a major tick. With minimum 0, step 5 and 5 minor
  // divisions, the minor step is 1 and the walk gives 0, 1, 2, 3, 4, 5.
  record.value = record.majorIndex != 0 ? record.nextMajor : FromScale(minimum);
  if (record.majorIndex < divisions) {
    record.nextMajor = FromScale((record.majorIndex + 1) * step + minimum);
    record.minorStep = (record.nextMajor - record.value) / minorDivisions;
  }
}

int VtScaleInterval::SetDivisions(int count) {
  divisions = count;
  // The count may come back lower than asked. If the range is refused, the limits and step stay as
  // they were and the requested count is answered.
  ChooseNiceScale(&minimum, &maximum, &divisions, &step, 1);
  decimals = vt_scale_decimals(step);
  return divisions;
}

int vt_scale_decimals(double step) {
  // Written as a negation so that NaN is refused too. A step of 0.05 has a floored logarithm of -2
  // and gives 2 decimals; 20 gives -1.
  if (!(step > 0.0) || !std::isfinite(step)) return -1;
  const int places = -vt_scale_trunc(std::floor(std::log10(step)));
  return places > 0 ? places : -1;
}

void VtScaleInterval::AddValue(int, int, double value) {
  if (std::isnan(value)) return;
  const double v = ToScale(vt_scale_clamp_value(value));
  // The first value sets both limits, so a later one can move at most one of them.
  if (empty != 0) {
    minimum = maximum = v;
    empty = 0;
  } else if (v < minimum) {
    minimum = v;
  } else if (v > maximum) {
    maximum = v;
  }
}

void VtScaleInterval::PrepareTotals(const VtChartDataSource *) {}

int VtScaleInterval::GetDataValue(const VtChartDataSource *source, int row, int column,
                                  double *value, double *raw) const {
  const VtValue *cell = source != nullptr ? source->GetCell(row, column) : nullptr;
  double number = 0.0;
  // A cell that yields no number counts as 0.0 but is still reported as existing.
  if (cell != nullptr && cell->GetDouble(&number) != VT_OK) number = 0.0;
  *value = number;
  if (raw != nullptr) *raw = number;
  return cell != nullptr ? -1 : 0;
}

float VtScaleInterval::IndexToPosition(int index) const {
  return static_cast<float>(index) * unitLength;
}

float VtScaleInterval::ValueToPosition(double value) const {
  if (step == 0.0) return 0.0f;
  // With minimum 10, step 5 and unit length 20, the value 25 lies at 60.
  return static_cast<float>((ToScale(value) - minimum) / step * unitLength);
}

void VtScaleInterval::AdjustRange(int includeZero) {
  if (includeZero != 0) {
    if (minimum > 0.0) {
      minimum = 0.0;
    } else if (maximum < 0.0) {
      maximum = 0.0;
    }
  }
  // A single value of 5 gives the range 5 to 6, or 0 to 5 when zero is included.
  if (maximum == minimum) maximum = minimum + 1.0;
}

void VtScaleInterval::ComputeStep() {
  step = maximum > minimum && divisions > 0 ? (maximum - minimum) / divisions : 1.0;
}

VtTickRecord *VtScaleInterval::FirstTick(VtTickRecord &record) const {
  record.majorIndex = 0;
  record.minorIndex = 0;
  ComputeTickValue(record);
  PlaceTick(record);
  return &record;
}

VtTickRecord *VtScaleInterval::NextTick(VtTickRecord &record, int withMinor) const {
  // No minor ticks follow the last major one. Two divisions with two minors each visit (0,0),
  // (0,1), (1,0), (1,1), (2,0), then null. FirstTick must have filled the record, since nextMajor
  // carries over between calls.
  const int limit = withMinor != 0 && record.majorIndex < divisions ? minorDivisions : 1;
  if (++record.minorIndex >= limit) {
    if (++record.majorIndex > divisions) return nullptr;
    record.minorIndex = 0;
  }
  ComputeTickValue(record);
  PlaceTick(record);
  return &record;
}

void VtScaleInterval::Reset() {
  // The step, division counts and unit length keep their old values until they are computed or set
  // again.
  empty = -1;
  minimum = maximum = 0.0;
}

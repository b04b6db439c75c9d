/*
 * Holds an axis's computed scale as an interval and answers scale questions through it, with
 * neutral results while there is none. Data flows in through AddValue, PrepareTotals and the
 * setters; ComputeStep then works out the step, and the getters and position methods read the
 * result. The fixed scale passes both ways: Adopt moves it from the axis into the interval, while
 * SaveScale writes computed limits and counts back to an axis that is not fixed. Derived painters
 * are expected to supply measuring and fitting.
 */
#include "vt/chart/axis_painter.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_scale_block.h"

VT_CONCRETE(VtAxisPainter)

bool VtAxisPainter::IsEqual(const VtObject *other) const {
  // The classes must match exactly, so a derived painter never equals a base one. The base
  // CompareContents is 0, which means that the intervals are not compared here.
  return other != nullptr && other->GetClassInfo() == GetClassInfo() && CompareContents(other) == 0;
}

// Orders by class first and by contents only within a class. Unlike IsEqual it needs a non-null
// `other`.
int VtAxisPainter::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareContents(other);
}

int VtAxisPainter::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  // Any kind of painter is accepted as source, since only the interval is copied.
  CopyInterval(*static_cast<const VtAxisPainter *>(source));
  return VT_OK;
}

void VtAxisPainter::CopyInterval(const VtAxisPainter &source) {
  const VtScaleInterval *theirs = source.interval.Get();
  // Cloning keeps later changes to one painter's scale out of the other. A source without an
  // interval clears this one.
  interval.Adopt(theirs != nullptr ? static_cast<VtScaleInterval *>(theirs->Clone()) : nullptr);
}

void VtAxisPainter::AddValue(int row, int column, double value) {
  if (interval) interval->AddValue(row, column, value);
}

void VtAxisPainter::PrepareTotals(const VtChartDataSource *source) {
  if (interval) interval->PrepareTotals(source);
}

float VtAxisPainter::IndexToPosition(VtAxis *, int index) const {
  return interval ? interval->IndexToPosition(index) : 0.0f;
}

float VtAxisPainter::ValueToPosition(VtAxis *, double value) const {
  return interval ? interval->ValueToPosition(value) : 0.0f;
}

void VtAxisPainter::Adopt(VtAxis *axis, VtAxisPainter *previous) {
  // A first painter has no previous one, so the axis keeps its fixed scale and tick style. On a
  // change of kind the fixed scale is switched off before the test below asks the axis about it.
  if (previous != nullptr && previous->GetScaleKind() != GetScaleKind()) {
    axis->SetFixedScale(0);
    axis->SetTickStyle(GetDefaultTickStyle());
  }
  if (!interval || axis->IsFixedScaleEffective() == 0) return;
  interval->SetMinimum(axis->GetFixedMinimum());
  interval->SetMaximum(axis->GetFixedMaximum());
  // The user's counts are handed over, not the computed ones that SaveScale writes to the axis.
  interval->SetDivisionCount(axis->GetUserMajorDivisions());
  interval->SetMinorDivisions(axis->GetUserMinorDivisions());
}

void VtAxisPainter::SaveScale(const void *, VtAxis *axis) {
  if (!interval) return;
  // The step is computed for a fixed scale too; it has to precede the getters below, which read
  // the finished scale.
  interval->ComputeStep();
  if (axis->IsFixedScale() != 0) return;
  // The axis's fixed limits also serve as storage for computed ones, so on an axis without a fixed
  // scale they hold the last result.
  axis->SetFixedMinimum(interval->GetMinimumValue());
  axis->SetFixedMaximum(interval->GetMaximumValue());
  axis->SetMajorDivisions(interval->GetDivisions());
  axis->SetMinorDivisions(interval->GetMinorDivisions());
}

void VtAxisPainter::SaveScaleFrom(VtAxisPainter *, VtAxis *axis) { SaveScale(nullptr, axis); }

void VtAxisPainter::SetMinorDivisions(int count) {
  if (interval) interval->SetMinorDivisions(count);
}

int VtAxisPainter::Measure(VtRenderDriverBase *, VtAxis *, const VtChartDataSource *,
                           VtAxisPlacement *) {
  return VT_NOT_SUPPORTED;
}

int VtAxisPainter::Fit(VtRenderDriverBase *, VtAxis *, VtBox3f *, VtAxisPlacement *, VtBox3f *) {
  return VT_OK;
}

void VtAxisPainter::SetInterval(VtScaleInterval *next) {
  // A refused kind leaves the present interval in place without a report; null is accepted and
  // clears it.
  if (next != nullptr && AcceptsIntervalKind(next->GetKind()) == 0) return;
  interval.Assign(next);
}

int VtAxisPainter::GetDataValue(const VtChartDataSource *source, int row, int column, double *value,
                                double *raw) const {
  if (interval) return interval->GetDataValue(source, row, column, value, raw);
  *value = 0.0;
  if (raw != nullptr) *raw = 0.0;
  return 0;
}

void VtAxisPainter::SetLabelFormat(VtAxisScaleBlock *block) const {
  if (block != nullptr) block->SetFormatKind(GetScaleKind());
}

void VtAxisPainter::SetMinimum(double value) {
  if (interval) interval->SetMinimum(value);
}

void VtAxisPainter::SetMaximum(double value) {
  if (interval) interval->SetMaximum(value);
}

void VtAxisPainter::ComputeStep() {
  if (interval) interval->ComputeStep();
}

void VtAxisPainter::SetStep(double value) {
  if (interval) interval->SetStep(value);
}

void VtAxisPainter::SetDivisionCount(int count) {
  if (interval) interval->SetDivisionCount(count);
}

void VtAxisPainter::SetUnitLength(float length) {
  // The length may be negative: the axis passes it multiplied by its direction sign.
  if (interval) interval->SetUnitLength(length);
}

void VtAxisPainter::AdjustRange(int includeZero) {
  if (interval) interval->AdjustRange(includeZero);
}

void VtAxisPainter::Reset() {
  if (interval) interval->Reset();
}

int VtAxisPainter::SetDivisions(int count) { return interval ? interval->SetDivisions(count) : 1; }

double VtAxisPainter::GetMinimumValue() const {
  return interval ? interval->GetMinimumValue() : 0.0;
}

double VtAxisPainter::GetMaximumValue() const {
  return interval ? interval->GetMaximumValue() : 0.0;
}

int VtAxisPainter::GetDivisions() const { return interval ? interval->GetDivisions() : 1; }

int VtAxisPainter::GetMinorDivisions() const {
  return interval ? interval->GetMinorDivisions() : 1;
}

int VtAxisPainter::GetDecimals() const { return interval ? interval->GetDecimals() : -1; }

double VtAxisPainter::FromScale(double value) const {
  return interval ? interval->FromScale(value) : value;
}

double VtAxisPainter::ToScale(double value) const {
  return interval ? interval->ToScale(value) : value;
}

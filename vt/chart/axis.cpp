/*
 * Keeps the settings of one chart axis, tells observers when they change and hands scale questions
 * to the painter. Setters store a changed value first and notify afterwards, so an observer that
 * reads the axis back sees the new state. Without a painter the scale queries fall back to the
 * user's settings and the forwarders do nothing. Data is fed after InvalidateScale has emptied the
 * scale; an axis that got no data may instead take a sibling's scale through LinkScaleFrom. The
 * axis observes its label blocks, so any step that replaces them must also move the observation.
 */
#include "vt/chart/axis.h"

#include <cmath>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis_painter.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/graphics/backdrop.h"
#include "vt/graphics/fill.h"
#include "vt/lib/data_grid.h"

VT_CONCRETE(VtAxis)

namespace {

// The upper limit is the caller's: with `high` 4000, a count of 0 becomes 1 and 5000 becomes 4000.
int clamp_count(int count, int high) { return count < 1 ? 1 : count > high ? high : count; }

// The pens an axis returns to on Reset.
constexpr VtPen kResetLinePen = VtPen::Solid(VtColor::Black);
constexpr VtPen kResetMajorGridPen = VtPen::Solid(VtColor{128, 128, 128});
constexpr VtPen kResetMinorGridPen = VtPen(1, VtColor{192, 192, 192}, 0.0f);
constexpr float kResetTickLength = 180.0f;

}  // namespace

VtAxis::VtAxis() = default;

// Runs in the destructor body, while the label array and the blocks it holds still exist; the
// members are destroyed only afterwards.
VtAxis::~VtAxis() { DetachSubjects(); }

bool VtAxis::IsEqual(const VtObject *other) const {
  return other != nullptr && other->GetClassInfo() == GetClassInfo();
}

int VtAxis::Compare(const VtObject *other) const {
  // `other` must not be null here, unlike in IsEqual. CompareContents is reached only for objects
  // whose classes compare as the same, which lets a derived axis refine the order.
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareContents(other);
}

int VtAxis::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  const VtAxis &other = *static_cast<const VtAxis *>(source);
  // The parts that can fail go first; the plain settings below are taken only once the title and
  // labels are in place. Painter, links and layout state are not copied, and nobody is notified.
  int status = title.Assign(other.title);
  if (status != VT_OK) return status;
  // The old labels must stop being observed before the array lets go of them.
  DetachSubjects();
  status = labels.CopyContents(&other.labels);
  // Copying the array brings over the source's elements; cloning them gives this axis label blocks
  // of its own, and only those clones are observed.
  if (status == VT_OK) status = labels.CloneElements();
  for (int i = 0; i < labels.GetSize() && status == VT_OK; i++) {
    if (labels.GetAt(i) != nullptr) status = VtObserverLink::Attach(GetScaleLabel(i));
  }
  if (status != VT_OK) return status;
  id = other.id;
  hidden = other.hidden;
  titleHidden = other.titleHidden;
  scaleType = other.scaleType;
  percentBasis = other.percentBasis;
  fixedScale = other.fixedScale;
  scaleEmpty = other.scaleEmpty;
  fixedMinimum = other.fixedMinimum;
  fixedMaximum = other.fixedMaximum;
  majorDivisions = other.majorDivisions;
  minorDivisions = other.minorDivisions;
  labelInterval = other.labelInterval;
  tickInterval = other.tickInterval;
  logBase = other.logBase;
  majorUnit = other.majorUnit;
  majorUnitCount = other.majorUnitCount;
  minorUnit = other.minorUnit;
  minorUnitCount = other.minorUnitCount;
  baseUnit = other.baseUnit;
  baseUnitCount = other.baseUnitCount;
  onTickMarks = other.onTickMarks;
  onTickMarksAllowed = other.onTickMarksAllowed;
  crossesSet = other.crossesSet;
  crossesAt = other.crossesAt;
  crossesMoveAxis = other.crossesMoveAxis;
  linePen = other.linePen;
  tickStyle = other.tickStyle;
  tickLength = other.tickLength;
  tickOutside = other.tickOutside;
  majorGridPen = other.majorGridPen;
  minorGridPen = other.minorGridPen;
  keepLabelOrientation = other.keepLabelOrientation;
  polarAngleUnits = other.polarAngleUnits;
  polarAxisAngle = other.polarAxisAngle;
  polarClockwise = other.polarClockwise;
  polarStartAngle = other.polarStartAngle;
  weekdaysOnly = other.weekdaysOnly;
  return VT_OK;
}

void VtAxis::Notify(int what, intptr_t data, const VtClassInfo *sender) {
  VtObserverLink::Notify(what, data, sender != nullptr ? sender : &classInfo);
}

void VtAxis::Update(VtObserverLink *subject, const VtClassInfo *sender, int what, intptr_t data) {
  // A label block reports its own change, and the axis passes it on as a label change with the
  // row's index. The cast to VtObserverLink matters: `subject` points at that base part of the
  // block, which need not have the address of the block itself. A block not found in the array
  // gets the base class's handling.
  if (sender != nullptr && IsDerivedFrom(sender, &VtAxisScaleBlock::classInfo)) {
    for (int i = 0; i < labels.GetSize(); i++) {
      if (static_cast<VtObserverLink *>(GetScaleLabel(i)) == subject) {
        NotifyLabel(i, 2);
        return;
      }
    }
  }
  VtObserverLink::Update(subject, sender, what, data);
}

void VtAxis::SetPainter(VtAxisPainter *next) {
  linkedAxis = nullptr;
  // The new painter must adopt the old one's state before Assign, which may release the last hold
  // on the old painter.
  if (next != nullptr) next->Adopt(this, painter.Get());
  painter.Assign(next);
}

// The comparison is of raw values: a flag going from -1 to 1 counts as a change although both mean
// set.
bool VtAxis::Change(int32_t &field, int value, bool notify) {
  if (field == value) return false;
  field = value;
  if (notify) NotifyAxis(2);
  return true;
}

void VtAxis::SetHidden(int flag) { Change(hidden, flag); }

void VtAxis::SetTitleHidden(int flag) { Change(titleHidden, flag); }

int VtAxis::SetScaleType(int type) { return Change(scaleType, type) ? -1 : 0; }

void VtAxis::SetPercentBasis(int basis) {
  // The basis matters to a percent scale only, so under another scale type it is stored silently.
  Change(percentBasis, basis, scaleType == VT_SCALE_PERCENT);
}

void VtAxis::SetFixedScale(int flag) {
  if (flag == fixedScale) return;
  fixedScale = flag;
  if (flag != 0) {
    // Until that painter arrives, GetMinimum, GetMaximum and the division queries answer the
    // user's fixed values.
    SetPainter(nullptr);  // the next plot update installs one for the fixed scale
  } else {
    NotifyAxis(2);
  }
}

int VtAxis::IsFixedScaleEffective() const {
  return linkedAxis != nullptr ? linkedAxis->fixedScale : fixedScale;
}

void VtAxis::SetFixedMinimum(double value) {
  if (value == fixedMinimum) return;
  fixedMinimum = value;
  if (fixedScale != 0) NotifyAxis(2);
}

void VtAxis::SetFixedMaximum(double value) {
  if (value == fixedMaximum) return;
  fixedMaximum = value;
  if (fixedScale != 0) NotifyAxis(2);
}

void VtAxis::SetMajorDivisions(int count) {
  // The user's count is what shows on a fixed scale; otherwise it is kept for later without
  // telling anyone.
  Change(majorDivisions, clamp_count(count, kMaxDivisions), fixedScale != 0);
}

void VtAxis::SetMinorDivisions(int count) {
  Change(minorDivisions, clamp_count(count, kMaxDivisions));
}

void VtAxis::SetLabelInterval(int count) {
  Change(labelInterval, count <= 0 ? 1 : count, fixedScale != 0);
}

void VtAxis::SetTickInterval(int count) {
  Change(tickInterval, count <= 0 ? 1 : count, fixedScale != 0);
}

// Bases are held within 2..100, so 1 becomes 2 and 250 becomes 100.
void VtAxis::SetLogBase(int base) { Change(logBase, base < 2 ? 2 : base > 100 ? 100 : base); }

// The unit setters store without comparing or notifying. The count is clamped to 1..250, so 300
// becomes 250.
void VtAxis::SetMajorUnit(int unit, int count) {
  majorUnit = unit;
  majorUnitCount = clamp_count(count, kMaxUnitCount);
}

void VtAxis::SetMinorUnit(int unit, int count) {
  minorUnit = unit;
  minorUnitCount = clamp_count(count, kMaxUnitCount);
}

void VtAxis::SetBaseUnit(int unit, int count) {
  baseUnit = unit;
  baseUnitCount = count < 1 ? 1 : count;
}

void VtAxis::SetOnTickMarks(int flag) { Change(onTickMarks, flag); }

// Only clearing the flag notifies. Setting it is silent, so observers learn of it with the next
// notification.
void VtAxis::SetCrossesSet(int flag) { Change(crossesSet, flag, flag == 0); }

void VtAxis::SetCrossesAt(double value) {
  if (value == crossesAt) return;
  crossesAt = value;
  NotifyAxis(2);
}

void VtAxis::SetCrossesMoveAxis(int flag) { Change(crossesMoveAxis, flag); }

void VtAxis::SetLinePen(const VtPen &pen) {
  if (!linePen.Differs(pen)) return;
  linePen.Assign(pen);
  NotifyAxis(1);
}

void VtAxis::SetMajorGridPen(const VtPen &pen) {
  if (!majorGridPen.Differs(pen)) return;
  majorGridPen.Assign(pen);
  NotifyAxis(1);
}

void VtAxis::SetMinorGridPen(const VtPen &pen) {
  if (!minorGridPen.Differs(pen)) return;
  minorGridPen.Assign(pen);
  NotifyAxis(1);
}

const VtPen &VtAxis::GetMajorGridPen() const {
  // Both conditions are needed: a linked axis outside plain style keeps its own grid pens.
  return plainStyle != 0 && linkedAxis != nullptr ? linkedAxis->majorGridPen : majorGridPen;
}

const VtPen &VtAxis::GetMinorGridPen() const {
  return plainStyle != 0 && linkedAxis != nullptr ? linkedAxis->minorGridPen : minorGridPen;
}

void VtAxis::SetTickStyle(int style) { Change(tickStyle, style); }

void VtAxis::SetTickLength(float twips) {
  if (!(twips > 0.0f)) twips = 0.0f;  // NaN too
  if (twips > kMaxTickLength) twips = kMaxTickLength;
  if (twips == tickLength) return;
  tickLength = twips;
  NotifyAxis(2);
}

void VtAxis::UpdateTickOutside() {
  // Works from the current style and length, which their setters change without calling this. A
  // length of 180 gives 90 for style 2 and 180 for style 3.
  tickOutside = tickStyle == 2 ? tickLength / 2 : tickStyle == 3 ? tickLength : 0.0f;
}

void VtAxis::SetTitle(const VtTextBlock *block) {
  // The test for the axis's own title covers a caller that edited the block from GetTitle and
  // passes it back; there is nothing to copy then, and no notification goes out.
  if (block == nullptr || block == &title || title.IsEqual(block)) return;
  title.Assign(*block);
  NotifyTitle(2);
}

void VtAxis::SetTitleLink(VtDataGrid *grid) {
  title.SetTextLink(grid, grid != nullptr ? grid->GetAxisTitleRange(id) : nullptr, 0);
}

void VtAxis::SetKeepLabelOrientation(int flag) { Change(keepLabelOrientation, flag); }

void VtAxis::SetPolarAxisAngle(float angle) {
  if (angle == polarAxisAngle) return;
  polarAxisAngle = angle;
  NotifyAxis(2);
}

void VtAxis::SetWeekdaysOnly(int flag) { Change(weekdaysOnly, flag); }

VtAxisScaleBlock *VtAxis::GetScaleLabel(int index) const {
  // The cast is unchecked, so the array must hold nothing but scale blocks and nulls.
  return static_cast<VtAxisScaleBlock *>(labels.GetAt(index));
}

int VtAxis::SetScaleLabel(int index, VtAxisScaleBlock *block) {
  if (index < 0) return VT_OUT_OF_RANGE;
  if (labels.GetSize() <= index) {
    const int grown = labels.SetSize(index + 1);
    if (grown != VT_OK) return grown;
  }
  VtAxisScaleBlock *old = GetScaleLabel(index);
  // Equality is by content: an equal but different block is not stored, and the old one stays
  // observed.
  if (VtObject::CompareObjects(old, block) == 0) return VT_OK;
  // Observation of the old block ends while the array still holds it, since storing the new one
  // may free it.
  if (old != nullptr) VtObserverLink::Detach(old);
  const int stored = labels.SetAt(index, block);
  if (stored != VT_OK) return stored;
  int observed = VT_OK;
  if (block != nullptr) {
    // The format is set before the axis starts observing, so this change is not reported as a
    // label change of its own.
    if (painter) painter->SetLabelFormat(block);
    observed = VtObserverLink::Attach(block);
  }
  NotifyLabel(index, 2);
  return observed;
}

int VtAxis::GetDisplayMode() const {
  if (hidden != 0) return VT_AXIS_DISPLAY_HIDDEN;
  return titleHidden != 0 ? VT_AXIS_DISPLAY_NO_TITLE : VT_AXIS_DISPLAY_FULL;
}

void VtAxis::SetDisplayMode(int mode) {
  // Each flag goes through its own setter, so one call can send two notifications. Hiding the axis
  // sets both flags; a mode outside the three named ones clears both, as the full mode does.
  SetHidden(mode == VT_AXIS_DISPLAY_HIDDEN ? -1 : 0);
  SetTitleHidden(mode == VT_AXIS_DISPLAY_HIDDEN || mode == VT_AXIS_DISPLAY_NO_TITLE ? -1 : 0);
}

void VtAxis::NotifyAxis(int code) {
  // The record lives on the stack, so an observer must read it during the call and not keep the
  // pointer. Code 2 with kind 31 is sent as (2 << 8) | 31 = 543, code 1 as 287.
  const int16_t record[3] = {static_cast<int16_t>(id), 0, static_cast<int16_t>(code)};
  Notify((code << 8) | VT_AXIS_CHANGED, reinterpret_cast<intptr_t>(record), &classInfo);
}

void VtAxis::NotifyLabel(int index, int code) {
  // The index stands third here, where the axis and title records carry the code, so a receiver
  // must look at the kind before reading the record.
  const int16_t record[5] = {static_cast<int16_t>(id), 0, static_cast<int16_t>(index), 0,
                             static_cast<int16_t>(code)};
  Notify((code << 8) | VT_AXIS_LABEL_CHANGED, reinterpret_cast<intptr_t>(record), &classInfo);
}

void VtAxis::NotifyTitle(int code) {
  const int16_t record[3] = {static_cast<int16_t>(id), 0, static_cast<int16_t>(code)};
  Notify((code << 8) | VT_AXIS_TITLE_CHANGED, reinterpret_cast<intptr_t>(record), &classInfo);
}

double VtAxis::GetMinimum() const { return painter ? painter->GetMinimumValue() : fixedMinimum; }

double VtAxis::GetMaximum() const { return painter ? painter->GetMaximumValue() : fixedMaximum; }

int VtAxis::GetMajorDivisions() const { return painter ? painter->GetDivisions() : majorDivisions; }

int VtAxis::GetMinorDivisions() const {
  return painter ? painter->GetMinorDivisions() : minorDivisions;
}

int VtAxis::IsValueScale() const { return painter ? painter->GetScaleKind() : 1; }

double VtAxis::MapValue(double value) const { return painter ? painter->ToScale(value) : value; }

double VtAxis::UnmapValue(double value) const {
  return painter ? painter->FromScale(value) : value;
}

int VtAxis::LinkScaleFrom(VtAxis *other) {
  // Refusing an `other` that is itself linked keeps links one step long. The scale must also be
  // empty, so data already fed to this axis is not lost.
  if (other == nullptr || !painter || !other->painter || fixedScale != 0 || scaleEmpty == 0 ||
      other->linkedAxis != nullptr) {
    return 0;
  }
  // The clone is made before anything is changed, so a failure leaves this axis as it was. Having
  // its own copy, the axis does not share the other's painter object.
  VtObject *clone = other->painter->Clone();
  if (clone == nullptr) return 0;
  scaleType = other->scaleType;
  painter.Adopt(static_cast<VtAxisPainter *>(clone));
  fixedMinimum = other->fixedMinimum;
  fixedMaximum = other->fixedMaximum;
  majorDivisions = other->majorDivisions;
  minorDivisions = other->minorDivisions;
  labelInterval = other->labelInterval;
  tickInterval = other->tickInterval;
  logBase = other->logBase;
  majorUnit = other->majorUnit;
  majorUnitCount = other->majorUnitCount;
  minorUnit = other->minorUnit;
  minorUnitCount = other->minorUnitCount;
  baseUnit = other->baseUnit;
  baseUnitCount = other->baseUnitCount;
  weekdaysOnly = other->weekdaysOnly;
  percentBasis = other->percentBasis;
  // From here IsFixedScaleEffective follows the other axis's flag. No notification is sent for the
  // link.
  linkedAxis = other;
  return -1;
}

void VtAxis::InvalidateScale() {
  // The link ends even on a fixed scale, which otherwise stays untouched. The empty mark set below
  // makes the axis eligible for linking again until data is fed.
  linkedAxis = nullptr;
  if (fixedScale != 0 || !painter) return;
  scaleEmpty = -1;
  painter->Reset();
}

void VtAxis::SetComputedMinimum(double value) {
  if (painter) painter->SetMinimum(value);
}

void VtAxis::SetComputedMaximum(double value) {
  if (painter) painter->SetMaximum(value);
}

void VtAxis::SetComputedDivisions(int count) {
  if (painter) painter->SetDivisionCount(count);
}

void VtAxis::SetScaleStep(double step) {
  if (painter) painter->SetStep(step);
}

void VtAxis::ComputeScaleStep() {
  if (painter) painter->ComputeStep();
}

void VtAxis::FeedRange(int row, int column, double low, double high) {
  if (!painter || fixedScale != 0) return;
  // Clearing the mark is what later makes LinkScaleFrom refuse this axis.
  scaleEmpty = 0;
  painter->AddValue(row, column, low);
  // A cell whose two values are the same, such as 5 and 5, is fed once.
  if (high != low) painter->AddValue(row, column, high);
}

void VtAxis::UpdateFromData(const VtChartDataSource *source) {
  if (painter) painter->PrepareTotals(source);
}

int VtAxis::GetLabelRowCount(const VtChartDataSource *source) {
  return painter ? painter->GetLabelCount(this, source) : 1;
}

int VtAxis::SetScaleDivisions(int count) { return painter ? painter->SetDivisions(count) : 1; }

int VtAxis::GetDataValue(const VtChartDataSource *source, int row, int column, double *value,
                         double *second) const {
  if (painter) return painter->GetDataValue(source, row, column, value, second);
  *value = 0.0;
  if (second != nullptr) *second = 0.0;
  return 0;
}

void VtAxis::ApplyIncludeZero(int flag) {
  // Uses the effective flag, so an axis linked to a fixed one keeps its range as well.
  if (painter && IsFixedScaleEffective() == 0) painter->AdjustRange(flag);
}

void VtAxis::Reset() {
  // This empties the holder, letting the painter go; InvalidateScale, by contrast, resets the
  // painter object and keeps it. Division counts, intervals and the fixed minimum and maximum are
  // not touched by this method.
  painter.Reset();
  hidden = 0;
  titleHidden = -1;
  scaleType = VT_SCALE_LINEAR;
  percentBasis = 4;
  fixedScale = 0;
  logBase = 10;
  majorUnit = minorUnit = baseUnit = 0;
  majorUnitCount = minorUnitCount = baseUnitCount = 1;
  onTickMarks = 0;
  crossesSet = 0;
  crossesAt = 0.0;
  crossesMoveAxis = -1;
  linePen = kResetLinePen;
  majorGridPen = kResetMajorGridPen;
  minorGridPen = kResetMinorGridPen;
  tickStyle = 3;
  tickLength = kResetTickLength;
  keepLabelOrientation = 0;
  polarAngleUnits = 0;
  polarAxisAngle = 0.0f;
  polarClockwise = -1;
  polarStartAngle = 0.0f;
  weekdaysOnly = 0;
  // As in CopyFrom, observation ends before the array drops its blocks.
  DetachSubjects();
  labels.RemoveAll();
  title.SetJustification(2);
  title.SetAnchor(2);
  title.SetOrientation(2);
  VtRef<VtBackdrop> backdrop;
  backdrop.Adopt(vt_new<VtBackdrop>(VtShadow(), VtFrame(), VtFill()));
  // When there was no memory for the backdrop, the title keeps the one it has.
  if (backdrop) title.SetBackdrop(backdrop.Get());
  // Observers are told last, when the whole reset state is in place. The label notice names row 0
  // although the array is now empty, so a receiver must not count on finding a block there.
  NotifyAxis(2);
  NotifyTitle(2);
  NotifyLabel(0, 2);
}

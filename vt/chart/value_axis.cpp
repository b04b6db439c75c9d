/*
 * Sizes, fits and draws the number labels of an axis. Measure comes first and stores the size of a
 * "0" label; Fit uses it for a first guess at the division count, then measures the real labels
 * and reduces the count until they fit. DrawLabel later uses the stored size to place the labels.
 * Measuring and drawing both take their numbers from MakeLabelValue, so the text measured is the
 * text drawn. After a change of divisions the axis's unit length has to be set again.
 */
#include "vt/chart/value_axis.h"

#include <cmath>

#include "vt/base/numbers.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/graphics/view3.h"

VT_CONCRETE(VtValueAxis)
VT_CONCRETE(VtXYAxis)
VT_CONCRETE(VtXYZAxis)

namespace {

// Labels keep this much room beyond the ticks, in twips.
constexpr float kLabelGap = 100.0f;

float span(VtPoint2f from, VtPoint2f to) { return std::hypot(to.x - from.x, to.y - from.y); }

// The axis's length as the screen shows it, in twips: the screen draws a
// label standing in a turned plane at its full size, so an axis the view
// turns away holds fewer labels than its length would.
float seen_length(VtRenderDriverBase *driver, const VtAxis &axis,
                  const VtAxisPlacement *placement) {
  const float length = axis.GetLength();
  VtViewTransform3 *view = driver != nullptr ? driver->GetViewTransform() : nullptr;
  // A flat view, or a missing driver or placement, leaves nothing to project, so the plain length
  // serves.
  if (view == nullptr || view->GetIn3d() == 0 || placement == nullptr) return length;
  VtPoint3f start = placement->GetAnchor();
  VtPoint3f end = start;
  // Both ends share the anchor's other coordinates and differ in the axis's own direction.
  start.Along(axis.GetDirection()) = placement->GetStart();
  end.Along(axis.GetDirection()) = placement->GetEnd();
  // Driver units per twip, taken over 1440 twips. If those span 96 pixels, an axis projected to
  // 200 pixels counts as 3000 twips.
  const float perTwip =
      span(driver->TransformPoint2(VtPoint2f(0, 0)), driver->TransformPoint2(VtPoint2f(1440, 0))) /
      1440.0f;
  const float seen = span(driver->ProjectPoint3(start), driver->ProjectPoint3(end)) / perTwip;
  // The projection may shorten the axis but not lengthen it. An axis seen end on projects to
  // nothing and falls back to its full length.
  return seen > 0 ? std::fmin(length, seen) : length;
}

// Allows one and a half label sizes per division and keeps the result within 1 to 10. Length 3000
// with extent 400 gives 3000 / 600 = 5; extent 100 would give 20 and is cut to 10.
int fit_count(float length, float extent) {
  const int n = vt_scale_trunc(static_cast<double>(length) / (static_cast<double>(extent) * 1.5));
  return n < 1 ? 1 : n > 10 ? 10 : n;
}

}  // namespace

bool VtValueAxis::IsEqual(const VtObject *other) const {
  return other != nullptr && other->GetClassInfo() == GetClassInfo() &&
         CompareOwnContents(other) == 0;
}

// Class decides before contents. Unlike IsEqual this needs a non-null `other`. The measured sizes
// take no part in either.
int VtValueAxis::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareOwnContents(other);
}

int VtValueAxis::CopyFrom(const VtObject *source) {
  // An XY axis is registered under the axis, yet is a value axis.
  if (source == nullptr ||
      !(source->IsKindOf(&classInfo) || source->IsKindOf(&VtXYAxis::classInfo))) {
    return VT_INCOMPATIBLE;
  }
  // The cast holds for an XY axis as well, since it derives from VtValueAxis in C++ whatever its
  // class record says.
  const auto &other = *static_cast<const VtValueAxis *>(source);
  measured = other.measured;
  labelHeight = other.labelHeight;
  labelWidth = other.labelWidth;
  CopyInterval(other);
  return VT_OK;
}

int VtValueAxis::GetScaleKind() const {
  return GetInterval() != nullptr ? GetInterval()->GetKind() : VT_INTERVAL_LINEAR;
}

// Value, format and placement must be set before Layout, because the size read from the block's
// offset depends on them. Without a driver no layout is done and the block's existing offset is
// returned.
VtPoint2i VtValueAxis::MeasureWith(VtRenderDriverBase *driver, VtAxisScaleBlock *block,
                                   VtValue *value) const {
  block->SetValue(value);
  block->SetFormatKind(GetScaleKind());
  block->SetAutoPlacement(-1);
  if (driver != nullptr) block->Layout(*driver);
  return block->GetOffset();
}

int VtValueAxis::Measure(VtRenderDriverBase *driver, VtAxis *axis, const VtChartDataSource *,
                         VtAxisPlacement *placement) {
  measured = -1;
  // The sizes start at 1 and not 0 because fit_count divides by them, also when the axis has no
  // label block.
  labelHeight = labelWidth = 1.0f;
  VtAxisScaleBlock *block = axis->GetScaleLabel(0);
  if (block == nullptr) return VT_OK;
  const int orientation = block->GetOrientation();
  // The label is measured at orientation 0. The earlier orientation is put back just for an axis
  // that keeps it; otherwise the block stays at 0 and gets its justification from the plane.
  block->SetOrientation(0);
  VtRef<VtDouble> zero;
  zero.Adopt(vt_new<VtDouble>(0.0));
  if (!zero) return VT_NO_MEMORY;
  const VtPoint2i size = MeasureWith(driver, block, zero.Get());
  labelWidth = static_cast<float>(size.x);
  labelHeight = static_cast<float>(size.y);
  if (axis->GetKeepLabelOrientation() != 0) {
    block->SetOrientation(orientation);
    return VT_OK;
  }
  if (placement != nullptr) {
    // Plane kinds other than 1 take justification 2. Kind 1 takes 1 when `signB` is negative and 0
    // otherwise.
    block->SetJustification(placement->planeKind != 1 ? 2 : placement->signB < 0 ? 1 : 0);
  }
  return VT_OK;
}

void VtValueAxis::MeasureAllLabels(VtRenderDriverBase *driver, VtAxis *axis,
                                   VtAxisScaleBlock *block, float *widths, float *heights) {
  *widths = *heights = 1.0f;
  const VtScaleInterval *interval = GetInterval();
  if (interval == nullptr || block == nullptr) return;
  VtTickRecord record;
  record.axis = axis;
  // The record carries the position of the walk from FirstTick to NextTick, so the body must not
  // alter it. A tick that yields no label value is passed over.
  for (VtTickRecord *at = interval->FirstTick(record); at != nullptr;
       at = interval->NextTick(record, 0)) {
    VtRef<VtValue> value;
    value.Adopt(MakeLabelValue(record, 0));
    if (!value) continue;
    const VtPoint2i size = MeasureWith(driver, block, value.Get());
    if (static_cast<float>(size.x) > *widths) *widths = static_cast<float>(size.x);
    if (static_cast<float>(size.y) > *heights) *heights = static_cast<float>(size.y);
  }
}

int VtValueAxis::FitDivisions(VtRenderDriverBase *driver, VtAxis *axis, VtAxisScaleBlock *block,
                              float length, float *widths, float *heights) {
  if (GetInterval() == nullptr) return VT_OK;
  const bool vertical = axis->GetDirection() == 1;
  // The first guess rests on the "0" label, which may be smaller than the real ones; the loop
  // below corrects it.
  int n = fit_count(length, vertical ? labelHeight : labelWidth);
  while (n > 0) {
    // The interval may settle on another count than the one asked for, so the test uses its
    // answer. Divisions come before measuring because they determine which numbers are shown.
    const int chosen = GetInterval()->SetDivisions(n);
    MeasureAllLabels(driver, axis, block, widths, heights);
    const float widest = vertical ? *heights : *widths;
    // With length 3000, 5 divisions and a widest label of 900, 3 labels fit, so 4 is tried next
    // and then 3. One division is accepted however wide its label. The loop relies on SetDivisions
    // not answering more than `n`.
    if (vt_scale_trunc(static_cast<double>(length) / widest) >= chosen || chosen <= 1) break;
    n = chosen - 1;
  }
  return VT_OK;
}

void VtValueAxis::SetAxisUnitLength(VtAxis *axis) const {
  const int divisions = GetDivisions();
  // Length 3000 over 5 divisions gives 600; the test avoids dividing by zero.
  axis->SetUnitLength(divisions != 0 ? axis->GetLength() / static_cast<float>(divisions)
                                     : axis->GetLength());
}

int VtValueAxis::Fit(VtRenderDriverBase *driver, VtAxis *axis, VtBox3f *,
                     VtAxisPlacement *placement, VtBox3f *margins) {
  VtScaleInterval *interval = GetInterval();
  VtAxisScaleBlock *block = axis->GetScaleLabel(0);
  if (interval == nullptr || block == nullptr) return 0;
  float widths = 1.0f;
  float heights = 1.0f;
  // A fixed scale keeps its divisions even if the labels are crowded; they are measured just for
  // the margins.
  if (axis->IsFixedScaleEffective() != 0) {
    interval->Recompute();
    interval->SetDecimals(-1);
    MeasureAllLabels(driver, axis, block, &widths, &heights);
  } else {
    FitDivisions(driver, axis, block, seen_length(driver, *axis, placement), &widths, &heights);
  }
  SetAxisUnitLength(axis);
  // A plain axis draws no ticks or labels: it keeps no room for them.
  if (margins == nullptr || placement == nullptr || axis->IsHidden() != 0 ||
      axis->IsPlainStyle() != 0)
    return 0;
  const bool vertical = axis->GetDirection() == 1;
  // Across is the label's extent away from the axis, along its extent in the axis's direction; the
  // two swap for a vertical axis.
  const float across = vertical ? widths : heights;
  const float along = vertical ? heights : widths;
  const int band = axis->SetLabelBand(placement, axis->GetTickOutside() + across + kLabelGap);
  // Labels are centred on their ticks, so half a label reaches past either end. The single |
  // matters: both margins must grow, and || would stop at the first that did. A label 400 wide
  // asks for 200 at each end.
  return band | placement->GrowMargin1(along / 2) | placement->GrowMargin2(along / 2);
}

void VtValueAxis::SaveScale(const void *ignored, VtAxis *axis) {
  SetAxisUnitLength(axis);
  VtAxisPainter::SaveScale(ignored, axis);
}

void VtValueAxis::SaveScaleFrom(VtAxisPainter *other, VtAxis *axis) {
  measured = 0;
  labelHeight = labelWidth = 1.0f;
  if (VtScaleInterval *interval = GetInterval()) {
    if (axis->IsFixedScale() != 0) {
      interval->Recompute();
      interval->SetDecimals(-1);
    } else {
      // Ten is also the ceiling in fit_count, so this is the densest scale until Fit finds what
      // the labels allow.
      interval->SetDivisions(10);
    }
  }
  SetAxisUnitLength(axis);
  VtAxisPainter::SaveScaleFrom(other, axis);
}

void VtValueAxis::DrawTickMark(VtTickRecord &record) {
  VtAxisPainter::DrawTickMark(record);
  if (record.minorIndex == 0 && record.axis->AreLabelsOff() == 0) DrawLabel(record);
}

VtValue *VtValueAxis::MakeLabelValue(const VtTickRecord &record, int row) const {
  if (row != 0) return nullptr;
  // A percent scale stores fractions: 0.25 is shown as 25.
  const double scale = GetScaleKind() == VT_INTERVAL_PERCENT ? 100.0 : 1.0;
  VtDouble *value = vt_new<VtDouble>(record.value * scale);
  if (value != nullptr) value->SetPrecision(GetDecimals());
  return value;
}

void VtValueAxis::DrawLabel(VtTickRecord &record) {
  if (record.driver == nullptr) return;
  VtAxis &axis = *record.axis;
  float across = axis.GetTickOutside() + kLabelGap;
  VtAxisScaleBlock *block = axis.GetScaleLabel(0);
  VtRef<VtValue> value;
  value.Adopt(MakeLabelValue(record, 0));
  if (block == nullptr || !value) return;
  block->SetValue(value.Get());
  block->SetFormatKind(1);
  block->SetFormatKind(GetScaleKind());
  const VtPoint2i savedOffset = block->GetOffset();
  // Labels are placed with the stored size of "0" rather than their own. The block's offset is put
  // back after drawing.
  block->SetOffset(VtPoint2i(static_cast<int32_t>(labelWidth), static_cast<int32_t>(labelHeight)));
  const bool vertical = axis.GetDirection() == 1;
  const float alongExtent = vertical ? labelHeight : labelWidth;
  const float acrossExtent = vertical ? labelWidth : labelHeight;
  // The label is moved back by half its extent to centre it on the tick. The coordinate is saved
  // so that the caller's record gets the tick's position back.
  const float along = *record.along;
  *record.along -= alongExtent / 2;
  // On the negative side the label's own extent is added so its near edge keeps the same distance.
  // With 160 for tick and gap and a label of 200, it starts at -360 and ends at -160.
  if (axis.GetLabelSide() < 0) across = -(across + acrossExtent);
  *record.across = across;
  block->SetPosition(VtPoint2iFromFloat(record.position));
  axis.DrawScaleLabel(record.driver, block, 0, 0);
  *record.along = along;
  block->SetOffset(savedOffset);
}

void VtXYZAxis::DrawTickMark(VtTickRecord &record) {
  const double crossing = record.axis->GetCrossesAt();
  const double minimum = GetMinimumValue();
  const double maximum = GetMaximumValue();
  // Tick values are sums of steps: 3 x 0.1 is not 0.3 to the last bit.
  const double near = std::fabs(maximum - minimum) * 1e-9;
  const auto at = [&](double value) { return std::fabs(record.value - value) <= near; };
  // A crossing outside the range counts as lying at the nearer limit: with a range of 0 to 10 and
  // a crossing at -5, the tick at 0 is left out.
  if (at(crossing) || (crossing < minimum && at(minimum)) || (crossing > maximum && at(maximum))) {
    return;
  }
  VtValueAxis::DrawTickMark(record);
}

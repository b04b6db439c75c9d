/*
 * Paints the two axes of a polar plot, both around a centre at (0, 0) and with angles in degrees.
 * The angle axis draws minor spokes and the labels around the circle; the radial value axis draws
 * circles, repeats its ticks on every major spoke and sets its labels along one angle. Each needs
 * the other: the radial axis's length is the circle's radius, and the angle axis's major divisions
 * and start angle place the ticks. For the angle axis Measure comes first, because it stores the
 * unit angle and the largest label size that Fit and DrawLabels use.
 */
#include "vt/chart/polar_axis.h"

#include <algorithm>
#include <cmath>

#include "vt/base/numbers.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/item_tag.h"
#include "vt/graphics/arc.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/graphics/transform3.h"
#include "vt/lib/numeric.h"
#include "vt/lib/path.h"
#include "vt/lib/units.h"

VT_CONCRETE(VtPolarAxis)
VT_CONCRETE(VtValuePolarAxis)

namespace {

// Labels keep this much room beyond the circle or the ticks, in twips.
constexpr float kLabelGap = 100.0f;

VtPoint3f flat(VtPoint2f p) { return VtPoint3f(p.x, p.y, 0); }

}  // namespace

// Turns the axis's division counts into angles: 12 majors with 3 minors give 30 and 10 degrees.
// Fewer than one major gives zero angles, so loops over the majors do nothing.
VtPolarDivisions vt_polar_divisions(const VtAxis &axis) {
  VtPolarDivisions d{axis.GetMajorDivisions(), std::max(1, axis.GetMinorDivisions()), 0, 0};
  if (d.majors < 1) return {0, d.minors, 0, 0};
  d.majorAngle = 360.0f / static_cast<float>(d.majors);
  d.minorAngle = d.majorAngle / static_cast<float>(d.minors);
  // Divisions are kept at least 1 degree apart. 400 majors would be 0.9 degrees apart and become
  // 360 majors of 1 degree.
  if (d.majorAngle < 1) {
    d.majorAngle = 1;
    d.majors = 360;
  }
  if (d.minorAngle < 1) {
    d.minorAngle = 1;
    // Only whole degrees count: 48 majors are 7.5 degrees apart, and 10 minors of 0.75 become 7 of
    // 1 degree.
    d.minors = static_cast<int>(d.majorAngle);
  }
  return d;
}

VtPoint2f vt_polar_point(float degrees, float radius) {
  return VtPoint2f(radius * vt_cos_degrees(degrees), radius * vt_sin_degrees(degrees));
}

// `at` is the point the label should touch, and the answer is the label's lower left corner. To
// the right of the circle the label starts at the point, to the left it ends there; within 5
// degrees of an axis direction it is centred across it. At 90 degrees x moves by half the width
// and y stays; at 180 x moves by the full width and y by half the height. `p` must lie within 0 to
// 360.
VtPolarLabelPlace vt_polar_label_place(float p, VtPoint2f at, VtPoint2f size) {
  VtPolarLabelPlace place{at, 0};
  if ((p > 85 && p < 95) || (p > 265 && p < 275)) {
    place.justification = 2;
    place.position.x -= size.x / 2;
  } else if (p >= 95 && p <= 265) {
    place.justification = 1;
    place.position.x -= size.x;
  }
  if (p > 355 || p < 5 || (p > 175 && p < 185)) {
    place.position.y -= size.y / 2;
  } else if (p >= 185 && p <= 355) {
    place.position.y -= size.y;
  }
  return place;
}

// The copy refers to the same radial axis as the source; the axis itself is not duplicated.
int VtPolarAxis::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  const auto &other = *static_cast<const VtPolarAxis *>(source);
  radialAxis = other.radialAxis;
  labelSize = other.labelSize;
  return VtAxisPainter::CopyFrom(source);
}

float VtPolarAxis::Radius() const { return radialAxis != nullptr ? radialAxis->GetLength() : 0.0f; }

// The value is an angle in degrees, and the result is not brought back into 0 to 360. Start angle
// 90 and value 30 give 120, or 60 when clockwise.
float VtPolarAxis::ValueToPosition(VtAxis *axis, double value) const {
  const double turned = axis->GetPolarClockwise() != 0 ? -value : value;
  return static_cast<float>(axis->GetPolarStartAngle() + turned);
}

// Visits the minor spokes only: j starts at 1 because j = 0 would be the major spoke. With 4
// majors and 3 minors the first two are 120 and 150, and the last sector runs past 360 with 390
// and 420.
template <typename Visit>
void VtPolarAxis::ForEachMinorSpoke(VtAxis *axis, Visit visit) const {
  const VtPolarDivisions d = vt_polar_divisions(*axis);
  if (d.minors < 2) return;
  for (int i = 1; i <= d.majors; i++) {
    float angle = static_cast<float>(i) * d.majorAngle;
    for (int j = 1; j < d.minors; j++) {
      angle += d.minorAngle;
      visit(ValueToPosition(axis, angle));
    }
  }
}

void VtPolarAxis::DrawGridLines(VtRenderDriverBase *driver, VtAxis *axis) {
  if (driver == nullptr) return;
  const float inner = radialAxis != nullptr ? radialAxis->GetUnitLength() : 0.0f;
  VtChItemTag tag(axis->GetAxisSelection(), VT_TAG_AXIS_LINE);
  // Declared after the tag so that it closes first: closing reads the outer target kept in the
  // tag. The axis line code also gives these spokes the stronger pick precedence.
  VtItemScope item(*driver, &tag);
  ForEachMinorSpoke(axis, [&](float at) {
    DrawGridSegment(driver, flat(vt_polar_point(at, inner)), flat(vt_polar_point(at, Radius())),
                    axis->GetMinorGridPen());
  });
}

// Adds two points for each spoke that DrawGridLines draws, the inner end first.
void VtPolarAxis::GetOutline(VtRenderDriverBase *driver, VtAxis *axis, VtPath2i &path) {
  const float inner = radialAxis != nullptr ? radialAxis->GetUnitLength() : 0.0f;
  ForEachMinorSpoke(axis, [&](float at) {
    path.AddPoint(driver->ProjectPoint3(flat(vt_polar_point(at, inner))));
    path.AddPoint(driver->ProjectPoint3(flat(vt_polar_point(at, Radius()))));
  });
}

void VtPolarAxis::GetLinePoints(VtRenderDriverBase *driver, VtAxis *axis, VtPath2i &path) {
  const VtPolarDivisions d = vt_polar_divisions(*axis);
  if (d.minors < 2) return;
  for (int i = 1; i <= d.majors; i++) {
    // Starts at 0, so the major angles are included: 4 majors and 3 minors give 12 points, 30
    // degrees apart.
    for (int j = 0; j < d.minors; j++) {
      const float angle =
          static_cast<float>(i) * d.majorAngle + static_cast<float>(j) * d.minorAngle;
      path.AddPoint(driver->ProjectPoint3(flat(vt_polar_point(angle, Radius()))));
    }
  }
}

// Only ever enlarges labelSize, so Measure has to clear it first. After Layout the block's offset
// holds the extent of its text.
void VtPolarAxis::MeasureLabel(VtRenderDriverBase *driver, VtAxisScaleBlock *block,
                               VtValue *value) {
  block->SetValue(value);
  if (driver != nullptr) block->Layout(*driver);
  const VtPoint2i size = block->GetOffset();
  labelSize.x = std::max(labelSize.x, static_cast<float>(size.x));
  labelSize.y = std::max(labelSize.y, static_cast<float>(size.y));
}

int VtPolarAxis::Measure(VtRenderDriverBase *driver, VtAxis *axis, const VtChartDataSource *,
                         VtAxisPlacement *) {
  if (axis->IsFixedScaleEffective() == 0) {
    axis->SetComputedDivisions(4);
    SetMinorDivisions(3);
  }
  axis->SetGridDepth(-1);
  const int turns = std::max(1, axis->GetMajorDivisions()) * std::max(1, axis->GetMinorDivisions());
  // At least 1 degree, which bounds the label loops to 360 rounds. The axis keeps this angle as
  // its unit length, so for an angle axis that length is in degrees.
  const float unitAngle = std::max(1.0f, 360.0f / static_cast<float>(turns));
  axis->SetUnitLength(unitAngle);
  VtAxisScaleBlock *block = axis->GetScaleLabel(0);
  if (block == nullptr) return VT_OK;
  block->SetAutoPlacement(-1);
  block->SetOrientation(0);
  labelSize = VtPoint2f(0, 0);
  for (float angle = 0; angle < 360; angle += unitAngle) {
    VtRef<VtDouble> value;
    value.Adopt(vt_new<VtDouble>(
        static_cast<double>(VtUnits::FromDegrees(angle, axis->GetPolarAngleUnits()))));
    if (!value) return VT_NO_MEMORY;
    MeasureLabel(driver, block, value.Get());
  }
  return VT_OK;
}

int VtPolarAxis::Fit(VtRenderDriverBase *, VtAxis *axis, VtBox3f *, VtAxisPlacement *placement,
                     VtBox3f *margins) {
  if (margins == nullptr || placement == nullptr || axis->IsHidden() != 0) return 0;
  // Joined with | and not ||, so that the second margin grows even when the first call answers
  // nonzero. The gap is the one DrawAngleLabel leaves beyond the circle.
  return placement->GrowMargin2(labelSize.y + kLabelGap) |
         placement->GrowMargin3(labelSize.x + kLabelGap);
}

void VtPolarAxis::DrawAngleLabel(VtRenderDriverBase *driver, VtAxisScaleBlock *block,
                                 float degrees) {
  const VtPolarLabelPlace place =
      vt_polar_label_place(degrees, vt_polar_point(degrees, Radius() + kLabelGap), labelSize);
  block->SetJustification(place.justification);
  block->SetPosition(VtPoint2iFromFloat(place.position));
  block->Layout(*driver);
  block->Draw(*driver);
}

void VtPolarAxis::DrawLabels(VtRenderDriverBase *driver, VtAxis *axis, int) {
  VtAxisScaleBlock *block = axis->GetScaleLabel(0);
  const float unitAngle = axis->GetUnitLength();
  // A unit below 1 degree, or one that is not a number, draws nothing; Measure never stores one
  // below 1.
  if (driver == nullptr || block == nullptr || !(unitAngle >= 1)) return;
  VtChAxisLabelTag tag(axis->GetLabelSelection(), 0);
  VtItemScope item(*driver, &tag);
  const int orientation = block->GetOrientation();
  const int justification = block->GetJustification();
  const int anchor = block->GetAnchor();
  block->SetOrientation(0);
  block->SetAnchor(2);
  block->SetAutoPlacement(0);
  block->SetOffset(VtPoint2iFromFloat(labelSize));
  // Sums of a fractional unit can end just short of 360. A `t` of 359.9999 rounds up to 360 and
  // stops the loop, where a plain comparison would draw one more label over the one at 0.
  for (float t = 0; std::ceil(t) < 360; t += unitAngle) {
    VtRef<VtDouble> value;
    value.Adopt(
        vt_new<VtDouble>(static_cast<double>(VtUnits::FromDegrees(t, axis->GetPolarAngleUnits()))));
    if (!value) return;
    block->SetValue(value.Get());
    // vt_polar_label_place compares against fixed ranges, so the turned angle is normalized first.
    DrawAngleLabel(driver, block, vt_normalize_degrees(ValueToPosition(axis, t)));
  }
  // Unless the axis keeps its label orientation, the block stays with the settings made here.
  if (axis->GetKeepLabelOrientation() == 0) return;
  block->SetOrientation(orientation);
  block->SetJustification(justification);
  block->SetAnchor(anchor);
}

int VtValuePolarAxis::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  angleAxis = static_cast<const VtValuePolarAxis *>(source)->angleAxis;
  return VtValueAxis::CopyFrom(source);
}

void VtValuePolarAxis::DrawGridLine(VtTickRecord &record) {
  if (record.driver == nullptr) return;
  const VtAxis &axis = *record.axis;
  const VtPen &pen = record.minorIndex != 0 ? axis.GetMinorGridPen() : axis.GetMajorGridPen();
  const float r = *record.along;
  record.driver->DrawEllipse(VtSegment2f(VtPoint2f(0, 0), VtPoint2f(r, r)), VtBrush::Null, pen);
}

void VtValuePolarAxis::DrawTickMark(VtTickRecord &record) {
  // All spokes meet at the centre, so a tick there would be drawn once for each of them.
  if (record.majorIndex == 0 && record.minorIndex == 0) return;
  // Across the line, as the axis would draw it with that style: setting
  // the style while drawing would tell the chart the axis changed.
  DrawTickMarkAs(record, 2, record.axis->GetTickLength() / 2);
}

// The scale covers magnitudes: -5 widens the range as 5 does, and ValueToPosition puts the sign
// back.
void VtValuePolarAxis::AddValue(int row, int column, double value) {
  VtValueAxis::AddValue(row, column, std::fabs(value));
}

void VtValuePolarAxis::DrawTickMarks(VtRenderDriverBase *driver, VtAxis *axis) {
  if (driver == nullptr || angleAxis == nullptr) return;
  int spokes = angleAxis->GetMajorDivisions();
  if (spokes < 1) return;
  // Same limit as in vt_polar_divisions, so that the ticks lie on the spokes counted there.
  float step = 360.0f / static_cast<float>(spokes);
  if (step < 1) {
    step = 1;
    spokes = 360;
  }
  for (int k = 1; k <= spokes; k++) {
    VtTransform3 turn;
    turn.SetRotationZ(static_cast<float>(k) * step - angleAxis->GetPolarStartAngle());
    // A failed push returns before the pop, which keeps the driver's transforms balanced.
    if (driver->PushTransform(turn, 0) != VT_OK) return;
    if (axis->GetTickStyle() != 0) {
      VtValueAxis::DrawTickMarks(driver, axis);
    } else {
      DrawAxisLine(driver, axis);
    }
    driver->PopTransform();
  }
}

void VtValuePolarAxis::DrawLabels(VtRenderDriverBase *driver, VtAxis *axis, int) {
  WalkTicks(driver, axis, &VtAxisPainter::DrawLabel, -1, nullptr);
}

// The offset from the tick's point to the label's lower left corner. At 0 degrees the label is
// centred in x and lies below the axis, beyond the ticks and the gap; where the cosine is exactly
// 0 it lies to the left and is centred in y. At a slanted angle both are halved and the label is
// centred on the axis.
VtPolarLabelPlace VtValuePolarAxis::PlaceLabel(const VtAxis &axis, float degrees,
                                               VtPoint2f size) const {
  const float e = axis.GetTickOutside() + kLabelGap;
  const bool alongX = vt_cos_degrees(degrees) != 0;
  const bool alongY = vt_sin_degrees(degrees) != 0;
  return {VtPoint2f(alongX ? -size.x / 2 : -(e + size.x), alongY ? -size.y / 2 : -(size.y + e)),
          alongX ? 2 : 1};
}

void VtValuePolarAxis::DrawLabel(VtTickRecord &record) {
  if (record.driver == nullptr || record.minorIndex != 0) return;
  VtAxis &axis = *record.axis;
  VtAxisScaleBlock *block = axis.GetScaleLabel(0);
  VtRef<VtValue> value;
  // Adopted before the checks, so the value is released on the early return too.
  value.Adopt(MakeLabelValue(record, 0));
  if (block == nullptr || !value) return;
  block->SetValue(value.Get());
  block->SetAutoPlacement(-1);
  // The extent is known only after this layout, and the placement below depends on it.
  block->Layout(*record.driver);
  const VtPoint2i extent = block->GetOffset();
  const VtPoint2f size(static_cast<float>(extent.x), static_cast<float>(extent.y));
  const float degrees = axis.GetPolarAxisAngle();
  const VtPolarLabelPlace place = PlaceLabel(axis, degrees, size);
  const int justification = block->GetJustification();
  const int anchor = block->GetAnchor();
  block->SetJustification(place.justification);
  block->SetAnchor(2);
  block->SetOffset(extent);
  block->SetPosition(VtPoint2iFromFloat(place.position + vt_polar_point(degrees, *record.along)));
  axis.DrawScaleLabel(record.driver, block, 0, 0);
  // The axis has one block for all these labels, so the justification and anchor changed for this
  // one are put back.
  block->SetJustification(justification);
  block->SetAnchor(anchor);
}

void VtValuePolarAxis::GetOutline(VtRenderDriverBase *driver, VtAxis *axis, VtPath2i &path) {
  path.AddPoint(driver->ProjectPoint3(VtPoint3f(0, 0, 0)));
  const float unit = axis->GetUnitLength();
  // A scale without a unit would never reach the axis end.
  if (!(unit > 0)) return;
  // Four points on each circle. The extra 1 in the limit keeps the outermost circle when the
  // summed radius ends slightly above the length.
  for (float r = unit; r < axis->GetLength() + 1; r += unit) {
    for (const VtPoint2f p :
         {VtPoint2f(0, r), VtPoint2f(0, -r), VtPoint2f(r, 0), VtPoint2f(-r, 0)}) {
      path.AddPoint(driver->ProjectPoint3(flat(p)));
    }
  }
}

void VtValuePolarAxis::GetLinePoints(VtRenderDriverBase *driver, VtAxis *axis, VtPath2i &path) {
  const float degrees = axis->GetPolarAxisAngle();
  const float length = axis->GetLength();
  for (const float r : {0.0f, length / 2, length}) {
    path.AddPoint(driver->ProjectPoint3(flat(vt_polar_point(degrees, r))));
  }
}

float VtValuePolarAxis::IndexToPosition(VtAxis *axis, int index) const {
  return ValueToPosition(axis, index);
}

// A negative value lands at the mirrored radius, across the centre. Magnitudes below the minimum
// are raised to it: with minimum 10, a value of -4 gets the negated position of 10.
float VtValuePolarAxis::ValueToPosition(VtAxis *axis, double value) const {
  const double sign = value < 0 ? -1.0 : 1.0;
  double magnitude = sign * value;
  if (GetMinimumValue() > magnitude) magnitude = GetMinimumValue();
  return static_cast<float>(sign) * VtValueAxis::ValueToPosition(axis, magnitude);
}

int VtValuePolarAxis::Measure(VtRenderDriverBase *driver, VtAxis *axis,
                              const VtChartDataSource *source, VtAxisPlacement *placement) {
  // Radii are magnitudes, so fixed limits are corrected before the base measures with them. The
  // change is written to the axis and stays there.
  if (axis->GetFixedMinimum() < 0) axis->SetFixedMinimum(0);
  if (axis->GetFixedMaximum() <= 0) axis->SetFixedMaximum(1.0);
  return VtValueAxis::Measure(driver, axis, source, placement);
}

/*
 * Measure turns the source's cell count into major divisions and a unit angle, and keeps one label
 * per cell in an array. DrawLabels later walks the same divisions, angle and array, so it shows
 * whatever the last Measure stored. The value axis forwards its scale work to the plain value
 * axis, passing over the polar class between them, and adds its own label placement.
 */
#include "vt/chart/radar_axis.h"

#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/chart_data_source.h"
#include "vt/chart/item_tag.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/lib/numeric.h"

VT_CONCRETE(VtRadarAxis)
VT_CONCRETE(VtValueRadarAxis)

int VtRadarAxis::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  categoryLabels.RemoveAll();
  return VtPolarAxis::CopyFrom(source);
}

const VtString *VtRadarAxis::GetCategoryLabel(int index) const {
  return static_cast<const VtString *>(categoryLabels.GetAt(index));
}

float VtRadarAxis::IndexToPosition(VtAxis *axis, int index) const {
  // With five categories the unit is 72 degrees, so index 2 becomes the value 144, which
  // ValueToPosition then turns into an angle from the axis's start and direction.
  return ValueToPosition(axis, static_cast<double>(index) * axis->GetUnitLength());
}

int VtRadarAxis::Measure(VtRenderDriverBase *driver, VtAxis *axis, const VtChartDataSource *source,
                         VtAxisPlacement *) {
  axis->SetFixedScale(0);
  const int categories = source != nullptr ? source->GetCellCount() : 0;
  axis->SetComputedDivisions(categories);
  SetMinorDivisions(1);
  axis->SetUnitLength(categories > 0 ? 360.0f / static_cast<float>(categories) : 0.0f);
  categoryLabels.RemoveAll();
  labelSize = VtPoint2f(0, 0);
  VtAxisScaleBlock *block = axis->GetScaleLabel(0);
  // The divisions and unit angle are already set by now, so an axis without a scale label still
  // divides the turn; it just keeps no labels.
  if (block == nullptr) return VT_OK;
  block->SetAutoPlacement(-1);
  block->SetOrientation(0);
  for (int i = 0; i < categories; i++) {
    VtRef<VtString> label;
    label.Adopt(vt_new<VtString>());
    if (!label) return VT_NO_MEMORY;
    source->GetRange(i, label.Get(), 1);
    VtPosition at;
    const int added = categoryLabels.Add(label.Get(), &at);
    if (added != VT_OK) return added;
    MeasureLabel(driver, block, label.Get());
  }
  return VT_OK;
}

void VtRadarAxis::DrawLabels(VtRenderDriverBase *driver, VtAxis *axis, int) {
  VtAxisScaleBlock *block = axis->GetScaleLabel(0);
  if (driver == nullptr || block == nullptr || axis->IsHidden() != 0) return;
  VtChAxisLabelTag tag(axis->GetLabelSelection(), 0);
  VtItemScope item(*driver, &tag);
  const float unitAngle = axis->GetUnitLength();
  const int spokes = axis->GetMajorDivisions();
  float angle = 0;
  for (int i = 0; i < spokes; i++, angle += unitAngle) {
    VtString *label = static_cast<VtString *>(categoryLabels.GetAt(i));
    // A missing label skips the drawing but not the loop's angle step, so later labels stay on
    // their own spokes.
    if (label == nullptr) continue;
    block->SetValue(label);
    block->SetOffset(VtPoint2iFromFloat(labelSize));
    DrawAngleLabel(driver, block, vt_normalize_degrees(ValueToPosition(axis, angle)));
  }
  block->SetAutoPlacement(0);
  block->SetOffset(VtPoint2iFromFloat(labelSize));
}

void VtValueRadarAxis::AddValue(int row, int column, double value) {
  // The qualified call matters: the inherited polar version would feed the magnitude and lose the
  // sign.
  VtValueAxis::AddValue(row, column, value);
}

float VtValueRadarAxis::IndexToPosition(VtAxis *axis, int index) const {
  return VtValueAxis::IndexToPosition(axis, index);
}

float VtValueRadarAxis::ValueToPosition(VtAxis *axis, double value) const {
  return VtValueAxis::ValueToPosition(axis, value);
}

int VtValueRadarAxis::Measure(VtRenderDriverBase *driver, VtAxis *axis,
                              const VtChartDataSource *source, VtAxisPlacement *placement) {
  return VtValueAxis::Measure(driver, axis, source, placement);
}

VtPolarLabelPlace VtValueRadarAxis::PlaceLabel(const VtAxis &axis, float degrees,
                                               VtPoint2f size) const {
  const float a = vt_normalize_degrees(degrees);
  // Half the tick length is the gap between line and label; an axis without a tick style gets
  // none.
  const float k = axis.GetTickStyle() != 0 ? axis.GetTickLength() / 2 : 0.0f;
  // With a gap of 2 and a label of 20 by 10, an axis at 0 degrees gives the offset (-10, -12),
  // centred on the tick in x. At 45 degrees the next branch gives about (1.4, -6.4). Exactly 5 and
  // 185 degrees belong to that branch, and 175 to the last one.
  if (a > 355 || a < 5 || (a > 175 && a < 185)) {
    return {VtPoint2f(-size.x / 2, -(k + size.y)), 2};
  }
  const float y = -(k * vt_cos_degrees(a) + size.y / 2);
  if ((a >= 5 && a < 90) || (a >= 185 && a < 270)) {
    return {VtPoint2f(k * vt_sin_degrees(a), y), 0};
  }
  return {VtPoint2f(-(size.x + k * vt_sin_degrees(a)), y), 1};
}

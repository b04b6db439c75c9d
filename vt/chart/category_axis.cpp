/*
 * Measures, thins and draws the labels, ticks and grid lines of an axis cut into equal slots.
 * GetLabelCount sets the label levels and the divisions, MeasureLabels records the largest label
 * extents of each level, FitLabels turns them into intervals and a label band, and DrawTickMarks
 * walks the slots again to draw. The steps share levelCount, extents and labelData, so they depend
 * on running in that order. Other results travel on the axis: the unit length, the intervals, and
 * the orientation and offset of each level's scale block.
 */
#include "vt/chart/category_axis.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/memory.h"
#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/chart_data_source.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/graphics/view3.h"

VT_CONCRETE(VtCategoryAxis)
VT_CONCRETE(VtZClusteredAxis)

namespace {

// Room between two labels along the axis, and between label rows, in
// twips.
constexpr float kLabelGap = 60.0f;
constexpr float kRowGap = 100.0f;

// An interval below 1 (only a damaged file could hold one) counts as 1.
bool is_multiple(int t, int interval) { return interval <= 1 || t % interval == 0; }

// The divisions the length is shared by: at least one, so that an axis
// without categories still has a length per division.
int divisions_of(const VtAxis &axis) { return std::max(1, axis.GetMajorDivisions()); }

// On tick marks n divisions carry n + 1 categories, one at each end; otherwise n divisions carry
// n. The code below adds or takes off that one wherever it turns divisions into slots or back.
bool on_ticks(const VtAxis &axis) { return axis.IsOnTickMarks() != 0; }

bool is_vertical(const VtAxis &axis) { return axis.GetDirection() == 1; }

// Ticks and grid lines nearer each other than this would paint the plot
// solid.
constexpr float kMinTickPixels = 2.0f;

// Device pixels per slot along the axis; without a view, one per twip.
float slot_pixels(VtRenderDriverBase *driver, const VtAxis &axis) {
  // The absolute value below keeps a negative scale factor from looking like a slot under the
  // pixel limit.
  VtViewTransform3 *view = driver != nullptr ? driver->GetViewTransform() : nullptr;
  if (view == nullptr) return axis.GetUnitLength();
  const VtPoint2f perTwip = view->GetPixelsPerTwip();
  return std::fabs(axis.GetUnitLength() * (is_vertical(axis) ? perTwip.y : perTwip.x));
}

// Lets the callers work in distances along and across the axis; only here and in axis_size are
// these turned into x and y.
VtPoint3f axis_point(const VtAxis &axis, float along, float across) {
  return is_vertical(axis) ? VtPoint3f(across, along, 0) : VtPoint3f(along, across, 0);
}

VtPoint2i axis_size(const VtAxis &axis, float along, float across) {
  const auto a = static_cast<int32_t>(along);
  const auto b = static_cast<int32_t>(across);
  return is_vertical(axis) ? VtPoint2i(b, a) : VtPoint2i(a, b);
}

}  // namespace

VtCategoryAxis::VtCategoryAxis(const int *map, int source) : labelSource(source), indexMap(map) {}

VtCategoryAxis::~VtCategoryAxis() { FreeExtents(); }

// The pointer and the level count are cleared together, since Entry and FitLabels rely on them to
// tell whether anything was measured.
void VtCategoryAxis::FreeExtents() {
  mem_free_and_null(&extents);
  measuredLevels = 0;
}

// The array holds one run of levels per measurement. With two levels, kHeightPerSlot (3) at level
// 1 is entry 3 * 2 + 1 = 7.
float VtCategoryAxis::Entry(int which, int level) const {
  if (extents == nullptr || level < 0 || level >= measuredLevels) return 0.0f;
  return extents[which * measuredLevels + level];
}

int VtCategoryAxis::LabelKind() const { return labelSource == 1 ? VT_SERIES_LABEL : 0; }

int VtCategoryAxis::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  const auto &other = *static_cast<const VtCategoryAxis *>(source);
  // Copying onto itself has to stop here, because FreeExtents below would free the very
  // measurements to be copied.
  if (&other == this) return VT_OK;
  labelSource = other.labelSource;
  levelCount = other.levelCount;
  // Only the pointer is copied, so the caller's array must outlive this painter as well as the
  // source.
  indexMap = other.indexMap;
  labelData.Assign(other.labelData.Get());
  FreeExtents();
  if (other.extents != nullptr) {
    const size_t size = sizeof(float) * kMeasurements * static_cast<size_t>(other.measuredLevels);
    void *copy = nullptr;
    // On failure the painter is left without measurements, as measuredLevels is still 0, and the
    // base part is not copied.
    if (mem_dup_block(other.extents, &copy, size) != 1) return VT_NO_MEMORY;
    extents = static_cast<float *>(copy);
    measuredLevels = other.measuredLevels;
  }
  return VtAxisPainter::CopyFrom(source);
}

// Although const, this stores levelCount, which MeasureLabels later uses to size its arrays, and
// may change the axis's divisions. Without a source it counts one level and no categories.
int VtCategoryAxis::GetLabelCount(VtAxis *axis, const VtChartDataSource *source) const {
  const bool series = labelSource == 1;
  int levels = 0;
  int count = 0;
  if (source != nullptr) {
    levels = series ? source->GetSeriesLabelLevels() : source->GetCategoryLabelLevels();
    count = series ? source->GetSeriesCount() : source->GetCellCount();
  }
  levelCount = std::max(1, levels);
  if (axis != nullptr) {
    // One category on the tick marks has no division: none, not -1.
    const int divisions = std::max(0, count - (on_ticks(*axis) ? 1 : 0));
    // Five categories give five divisions, or four when they sit on the tick marks. The axis is
    // told only when the number differs from what it has.
    if (divisions != axis->GetMajorDivisions()) axis->SetComputedDivisions(divisions);
  }
  return levelCount;
}

float VtCategoryAxis::IndexToPosition(VtAxis *axis, int index) const {
  const VtScaleInterval *interval = GetInterval();
  if (interval == nullptr) return 0.0f;
  const float at = interval->IndexToPosition(index);
  return axis != nullptr && on_ticks(*axis) ? at : at + interval->GetUnitLength() / 2;
}

// The value is reduced to a whole slot index first, so values within one slot share a position.
float VtCategoryAxis::ValueToPosition(VtAxis *axis, double value) const {
  return IndexToPosition(axis, vt_scale_trunc(value));
}

// The unit length is set before the base saves the scale, so that the saving sees the new one.
// divisions_of keeps the divisor at 1 or more for an axis without categories.
void VtCategoryAxis::SaveScale(const void *ignored, VtAxis *axis) {
  axis->SetUnitLength(axis->GetLength() / static_cast<float>(divisions_of(*axis)));
  VtAxisPainter::SaveScale(ignored, axis);
}

void VtCategoryAxis::SetMinorDivisions(int) { VtAxisPainter::SetMinorDivisions(1); }

// Passing 0 for both counts selects the measuring branch of MeasureLabels and leaves the divisions
// as GetLabelCount set them.
int VtCategoryAxis::Measure(VtRenderDriverBase *driver, VtAxis *axis,
                            const VtChartDataSource *source, VtAxisPlacement *placement) {
  return MeasureLabels(driver, axis, source, placement, 0, 0);
}

int VtCategoryAxis::Fit(VtRenderDriverBase *driver, VtAxis *axis, VtBox3f *,
                        VtAxisPlacement *placement, VtBox3f *) {
  return FitLabels(driver, axis, placement);
}

int VtCategoryAxis::Span(const VtChartDataSource *source, int t, int level) const {
  const int span = source != nullptr ? source->GetLabelSpan(LabelKind(), t, level, indexMap) : 1;
  // The loops over slots advance by this number, so a span of 0 would keep them at the same slot
  // forever.
  return std::max(1, span);
}

VtString *VtCategoryAxis::NewSlotLabel(const VtChartDataSource *source, int t, int level) const {
  if (source == nullptr) return nullptr;
  const int index = MapSlot(t);
  VtString *text = source->NewLabelText(LabelKind(), index, level);
  if (indexMap == nullptr) return text;
  // With a map, a slot showing index 7 that has no label tries 6, then 5, down to 0. Without a map
  // the slot stays unlabelled.
  for (int i = index - 1; text == nullptr && i >= 0; i--) {
    text = source->NewLabelText(LabelKind(), i, level);
  }
  return text;
}

// The counts pick the branch: 0 and 0, or 1 and 1, measure; 4 and 0 set four divisions and return
// with no measurements.
int VtCategoryAxis::MeasureLabels(VtRenderDriverBase *driver, VtAxis *axis,
                                  const VtChartDataSource *source, VtAxisPlacement *, int b,
                                  int c) {
  // Freed before any return, so that a call that measures nothing leaves no old extents for
  // FitLabels to use.
  FreeExtents();
  VtAxisPainter::SetMinorDivisions(1);
  // The reference needs a non-const pointer, hence the cast. Holding it keeps the data alive until
  // drawing reads the labels again.
  labelData.Assign(const_cast<VtChartDataSource *>(source));
  if (b >= 1 && b != c) {
    axis->SetComputedDivisions(b);
    return VT_OK;
  }
  const int levels = std::max(1, levelCount);
  extents = static_cast<float *>(
      mem_alloc_raw(sizeof(float) * kMeasurements * static_cast<size_t>(levels)));
  if (extents == nullptr) return VT_NO_MEMORY;
  measuredLevels = levels;
  const bool ticks = on_ticks(*axis);
  // Must come before the slots are counted, as they are taken from the divisions. A count of 5 on
  // the tick marks gives 4 divisions and again 5 slots.
  if (labelSource == 1 && c >= 1) axis->SetComputedDivisions(ticks ? c - 1 : c);
  const int slots = std::max(0, axis->GetMajorDivisions()) + (ticks ? 1 : 0);
  // Reset before measuring, because MeasureLevel skips the level 0 labels that are off the label
  // interval. A fixed scale keeps its interval, and then only the labels it shows are measured.
  if (axis->IsFixedScaleEffective() == 0) {
    axis->ResetLabelInterval();
    axis->ResetTickInterval();
  }
  for (int level = 0; level < levels; level++) MeasureLevel(driver, axis, source, level, slots);
  return VT_OK;
}

void VtCategoryAxis::MeasureLevel(VtRenderDriverBase *driver, VtAxis *axis,
                                  const VtChartDataSource *source, int level, int slots) {
  // Starting at 1 keeps the extents above zero even for a level without labels; FitLabels divides
  // by gap plus extent, and the gap can be 0.
  for (int which = 0; which < kMeasurements; which++) At(which, level) = 1.0f;
  VtAxisScaleBlock *block = axis->GetScaleLabel(level);
  if (block == nullptr) return;
  block->SetAutoPlacement(-1);
  const int orientation = block->GetOrientation();
  const bool keep = axis->GetKeepLabelOrientation() != 0;
  // Labels are measured unturned, except where the axis keeps its orientation and that is 1. A
  // kept orientation is put back after the loop.
  if (!(keep && orientation == 1)) block->SetOrientation(0);
  for (int t = 0, s = 1; t < slots; t += s) {
    // The span is taken before the skips below, so that a skipped label still moves the loop on by
    // its whole width.
    s = Span(source, t, level);
    if (level == 0 && !is_multiple(t, axis->GetLabelInterval())) continue;
    VtRef<VtString> text;
    text.Adopt(NewSlotLabel(source, t, level));
    if (!text) continue;
    block->SetText(text.Get());
    if (driver != nullptr) block->Layout(*driver);
    const VtPoint2i size = block->GetOffset();
    At(kWidth, level) = std::max(At(kWidth, level), static_cast<float>(size.x));
    At(kHeight, level) = std::max(At(kHeight, level), static_cast<float>(size.y));
    // A label's extent is shared among the slots it spans, in whole twips: 250 over 3 slots counts
    // as 83.
    At(kWidthPerSlot, level) = std::max(At(kWidthPerSlot, level), static_cast<float>(size.x / s));
    At(kHeightPerSlot, level) = std::max(At(kHeightPerSlot, level), static_cast<float>(size.y / s));
  }
  if (keep) {
    block->SetOrientation(orientation);
  } else {
    block->SetAnchor(2);
  }
}

void VtCategoryAxis::PlaceLevelLabels(VtRenderDriverBase *driver, VtAxis *axis,
                                      VtAxisPlacement *placement, VtTextBlock *block, bool tooWide,
                                      float &width, float &height) const {
  // OrientLabels gets the extents by reference and may change them; labels left side by side keep
  // the measured ones.
  if (is_vertical(*axis) || tooWide || axis->GetKeepLabelOrientation() != 0) {
    OrientLabels(driver, axis, placement, block, width, height);
    return;
  }
  // Level labels side by side, centred on their slots.
  block->SetOrientation(0);
  block->SetJustification(2);
}

int VtCategoryAxis::FitLabels(VtRenderDriverBase *driver, VtAxis *axis,
                              VtAxisPlacement *placement) {
  if (placement == nullptr) return 0;
  // Nothing measured (memory ran out) fits like a hidden axis.
  if (axis->IsLaidOut() == 0 || axis->IsHidden() != 0 || extents == nullptr) {
    return axis->SetLabelBand(placement, 0.0f);
  }
  const float length = axis->GetLength();
  const int n = axis->GetMajorDivisions();
  axis->SetUnitLength(length / static_cast<float>(divisions_of(*axis)));
  const bool ticks = on_ticks(*axis);
  // On the tick marks a slot is one twip less than a division: a length of 9000 with 4 divisions
  // gives 2249. The clamp keeps a very short axis from giving a negative slot.
  const float slot = std::max(
      0.0f, ticks ? length / static_cast<float>(divisions_of(*axis)) - 1 : axis->GetUnitLength());
  float band = ticks ? axis->GetTickOutside() : 0.0f;
  const VtAxisScaleBlock *first = axis->GetScaleLabel(0);
  const VtBackdrop *backdrop = first != nullptr ? first->GetBackdrop() : nullptr;
  // Labels with an empty backdrop may touch; others keep the gap between them.
  const float gap = backdrop != nullptr && backdrop->IsEmpty() ? 0.0f : kLabelGap;
  if (axis->IsFixedScaleEffective() == 0) {
    const float extent = first != nullptr && first->GetOrientation() == 1 ? GetMaxWidthPerSlot(0)
                                                                          : GetMaxHeightPerSlot(0);
    // A length of 6000 with gap 60 and extent 240 has room for 20 labels. With 50 divisions the
    // interval is 49 / 20 + 1 = 3, with 20 it is 19 / 20 + 1 = 1. The lower limit of 1 avoids a
    // division by zero when not even one label fits.
    const int per = std::max(1, vt_scale_trunc(static_cast<double>(length) / (gap + extent)));
    const int labels = (n - 1) / per + 1;
    axis->SetLabelInterval(labels);
    // Ticks are thinned only when they would crowd: at 1.25 pixels per slot they follow the label
    // interval, at 2 or more each slot keeps its tick.
    axis->SetTickInterval(slot_pixels(driver, *axis) < kMinTickPixels ? labels : 1);
  }
  int grew = 0;
  for (int level = 0; level < measuredLevels; level++) {
    VtAxisScaleBlock *block = axis->GetScaleLabel(level);
    if (block == nullptr) continue;
    // The placing may turn the extents; each fit pass starts from the
    // measured ones, so that the number of passes changes nothing.
    float width = At(kWidth, level);
    float height = At(kHeight, level);
    // A label also counts as too wide when it fits exactly: a slot of 600 against a width of 540
    // plus a gap of 60.
    PlaceLevelLabels(driver, axis, placement, block, slot <= At(kWidthPerSlot, level) + gap, width,
                     height);
    if (axis->GetLabelInterval() > 1) {
      const bool backwards = axis->GetDirectionSign() < 1;
      // The anchor depends on both orientation and direction. Orientation 2 takes 0 on a forward
      // axis and 1 on a backward one; the others take the reverse.
      block->SetAnchor(block->GetOrientation() == 2 ? (backwards ? 1 : 0) : (backwards ? 0 : 1));
    }
    // Labels centred on the end ticks stand out by half their width, so both margins must hold
    // that much. The single | makes sure both calls run; || would skip the second when the first
    // answers nonzero.
    if (ticks) grew |= placement->GrowMargin1(width / 2) | placement->GrowMargin2(width / 2);
    band += height + kRowGap;
    // DrawLevel reads this offset back as the row's extent across the axis, so it must be set
    // before drawing.
    block->SetOffset(axis_size(*axis, slot, height));
  }
  return grew | axis->SetLabelBand(placement, band);
}

void VtCategoryAxis::DrawGridLine(VtTickRecord &record) {
  if (is_multiple(record.majorIndex, record.axis->GetTickInterval())) {
    VtAxisPainter::DrawGridLine(record);
  }
}

void VtCategoryAxis::DrawTickMarks(VtRenderDriverBase *driver, VtAxis *axis) {
  if (driver == nullptr || axis->IsPlainStyle() != 0) return;
  DrawAxisLine(driver, axis);
  const bool ticks = on_ticks(*axis);
  const int slots = std::max(0, axis->GetMajorDivisions()) + (ticks ? 1 : 0);
  const float side = static_cast<float>(axis->GetLabelSide());
  const float sign = static_cast<float>(axis->GetDirectionSign());
  ScaleCursor cursor{0.0f, 0.0f, 0.0f};
  float labelStart = 0.0f;
  if (ticks) {
    cursor.tickEnd = cursor.across = axis->GetTickOutside() * side;
    // Starts half a slot before the first tick, so that each label's slot is centred on its tick:
    // with a unit length of 300 a forward axis starts at -150, a backward one at 150.
    labelStart = static_cast<float>(vt_scale_trunc(sign * -axis->GetUnitLength() / 2));
  }
  for (int level = 0; level < std::max(1, levelCount); level++) {
    DrawLevel(driver, axis, level, slots, labelStart, cursor);
  }
  if (ticks || axis->GetTickStyle() == 0) return;
  // Between categories, DrawLevel marks only the starts of slots, so the far end would have no
  // line. Both ends are drawn last, when tickEnd has reached past the outermost level.
  for (const float along : {0.0f, sign * axis->GetLength()}) {
    axis->DrawTick(driver, axis_point(*axis, along, 0), axis_point(*axis, along, cursor.tickEnd));
  }
}

void VtCategoryAxis::DrawLevel(VtRenderDriverBase *driver, VtAxis *axis, int level, int slots,
                               float labelStart, ScaleCursor &cursor) {
  VtAxisScaleBlock *block = axis->GetScaleLabel(level);
  if (block == nullptr) return;
  const VtChartDataSource *source = labelData.Get();
  const bool ticks = on_ticks(*axis);
  const bool vertical = is_vertical(*axis);
  const float side = static_cast<float>(axis->GetLabelSide());
  const float sign = static_cast<float>(axis->GetDirectionSign());
  // The loop overwrites the block's offset for each label. The original is put back at the end, or
  // the next drawing would take a wrong row extent.
  const VtPoint2i kept = block->GetOffset();
  const float extentAcross = static_cast<float>(vertical ? kept.x : kept.y);
  if (!ticks) {
    // Separators of outer levels reach further out.
    cursor.tickEnd += side * cursor.previousHalf;
    // Each separator ends at the middle of its row. With side 1 and two rows of 200, level 0
    // reaches 100 + 100 = 200; level 1 first adds the previous half, 100, then 200 more, giving
    // 500.
    cursor.tickEnd += static_cast<float>(vt_scale_trunc(side * kRowGap + side * extentAcross / 2));
  }
  float labelAlong = labelStart;
  // On the negative side the row's position is moved out before drawing, on the positive side
  // after it. With an extent of 200 the first row stands at -300 or at 0.
  if (side < 0) cursor.across -= extentAcross + kRowGap;
  const bool outer = !ticks && level < levelCount - 1;
  float along = 0.0f;
  for (int t = 0, groupEnd = 0; t < slots;) {
    // The last label's span is cut to the slots that are left, so that it does not run past the
    // axis.
    const int s = std::min(Span(source, t, level), slots - t);
    // If the next level spans 3 slots, this level draws no separator at 0, 3 and 6 and leaves them
    // to that level; it draws its own at 1, 2, 4 and 5.
    if (outer && t == groupEnd) {
      // The next level's longer separator stands here.
      groupEnd = t + Span(source, t, level + 1);
    } else if (axis->GetTickStyle() != 0 && (!ticks || level == 0) &&
               is_multiple(t, axis->GetTickInterval())) {
      axis->DrawTick(driver, axis_point(*axis, along, 0), axis_point(*axis, along, cursor.tickEnd));
    }
    VtRef<VtString> text;
    // On the second pass no text is made, yet separators are drawn and positions advance. The
    // label interval thins level 0 only.
    if (axis->IsSecondPass() == 0 && (level != 0 || is_multiple(t, axis->GetLabelInterval()))) {
      text.Adopt(NewSlotLabel(source, t, level));
    }
    const float slotLength = axis->GetUnitLength() * static_cast<float>(s);
    // One block serves the whole row, so it is given a null text too; otherwise it would still
    // hold the label before.
    block->SetText(text.Get());
    block->SetOffset(axis_size(*axis, slotLength, extentAcross));
    // The position is the low end of the label's slot. With slots of 300 a forward axis places
    // labels at 0 and 300, a backward one at -300 and -600, hence the step before placing here and
    // after it there.
    if (sign < 0) labelAlong -= slotLength;
    const VtPoint3f at = axis_point(*axis, labelAlong, cursor.across);
    block->SetPosition(VtPoint2i(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)));
    if (sign >= 0) labelAlong += slotLength;
    if (text) axis->DrawScaleLabel(driver, block, level, vertical ? -1 : 0);
    along += sign * slotLength;
    t += s;
  }
  if (side > 0) cursor.across += extentAcross + kRowGap;
  cursor.previousHalf = extentAcross / 2;
  block->SetOffset(kept);
}

int VtZClusteredAxis::GetLabelCount(VtAxis *axis, const VtChartDataSource *) const {
  if (axis != nullptr && axis->GetMajorDivisions() != 1) axis->SetComputedDivisions(1);
  levelCount = 1;
  return 1;
}

int VtZClusteredAxis::MeasureLabels(VtRenderDriverBase *driver, VtAxis *axis,
                                    const VtChartDataSource *source, VtAxisPlacement *placement,
                                    int, int) {
  // Equal counts of 1 select the measuring branch, which for series labels also sets one division,
  // or none on the tick marks.
  return VtCategoryAxis::MeasureLabels(driver, axis, source, placement, 1, 1);
}

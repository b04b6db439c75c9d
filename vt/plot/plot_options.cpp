// The plot's option setters: clamp, compare, store, notify. Options read
// from an archive pass the same clamps.
#include <cmath>

#include "vt/base/status.h"
#include "vt/chart/chart_data_source.h"
#include "vt/plot/plot.h"
#include "vt/plot/plot_painter.h"

namespace {

// The bounds and reset value of a floating option.
struct FloatRange {
  float low;
  float high;
  float reset;

  // A NaN fails both comparisons and comes back unchanged, so the setters leave it to ChangeFloat
  // to drop. An infinity ends at the nearer bound.
  float Clamp(float v) const { return v < low ? low : v > high ? high : v; }
  // As read from an archive: a value that is not finite takes the reset.
  float Mend(float v) const { return std::isfinite(v) ? Clamp(v) : reset; }
};

// Shared by the width and depth ratios: 25 is stored as 20, and 0 as 0.05, so neither ratio can
// reach zero.
constexpr FloatRange kRatio = {0.05f, 20.0f, 1.75f};
// Flat bars may take a negative spacing down to -1, while the 3D range stops at 0: -0.5 is kept in
// a flat plot and becomes 0 in a 3D one. Both ranges share the reset 0.6, which lets ResetOptions
// use this one without asking Is3D.
constexpr FloatRange kBarSpacing2d = {-1.0f, 100.0f, 0.6f};
constexpr FloatRange kBarSpacing3d = {0.0f, 100.0f, 0.6f};
constexpr FloatRange kGap = {0.0f, 100.0f, 1.0f};
constexpr FloatRange kWallWidth = {0.0f, 14400.0f, 360.0f};
constexpr FloatRange kBaseHeight = {0.0f, 14400.0f, 0.0f};
constexpr FloatRange kAngle = {-360.0f, 360.0f, 90.0f};
constexpr FloatRange kPieDepth = {0.0f, 1.0f, 0.5f};
constexpr FloatRange kPieThickness = {0.0f, 1.0f, 1.0f};
constexpr FloatRange kDonutHole = {0.0f, 1.0f, 0.5f};
constexpr FloatRange kBubbleSize = {0.02f, 0.5f, 0.1f};
constexpr int kDonutSegmentsMax = 360;
constexpr int kDonutSegmentsReset = 12;

// Keeps the count in 1 to 360: 0 and negative values give 1, 500 gives 360.
int clamp_segments(int value) {
  return value < 1 ? 1 : value > kDonutSegmentsMax ? kDonutSegmentsMax : value;
}

// Wall and base outlines are solid or absent.
VtPen outline_pen(const VtPen &pen) {
  // Only the style is forced. A pen of style 3 comes out with style 1 and its other settings as
  // they were.
  VtPen out = pen;
  if (out.style != 0 && out.style != 1) out.style = 1;
  return out;
}

const VtBrush kWallBrush(VtColor::White, VtColor::Black, 1);

}  // namespace

// Callers clamp first, so the comparison sees the value that would be stored: asking for 30 when a
// ratio already stands at 20 changes nothing and notifies nobody. NaN has to be turned away by
// name, since it equals nothing and would otherwise be stored and announced on each call. The
// field is written before NotifyChanged, so whoever reacts reads the new value.
void VtChartPlot::ChangeFloat(float &field, float value, int16_t code) {
  if (std::isnan(value) || field == value) return;
  field = value;
  NotifyChanged(code);
}

// Applies no range of its own; a setter that needs one checks or clamps before calling.
void VtChartPlot::ChangeInt(int32_t &field, int value, int16_t code) {
  if (field == value) return;
  field = value;
  NotifyChanged(code);
}

// The pen is normalised before it is compared. Comparing the raw value instead would make a pen of
// style 3 differ from the stored style 1 each time, and repeating the same call would notify
// again.
void VtChartPlot::ChangePen(VtPen &field, const VtPen &value) {
  const VtPen pen = outline_pen(value);
  if (field.IsSame(pen)) return;
  field = pen;
  NotifyChanged(VT_PLOT_WALLS_CHANGED);
}

void VtChartPlot::ChangeBrush(VtBrush &field, const VtBrush &value) {
  if (field.IsSame(value)) return;
  field = value;
  NotifyChanged(VT_PLOT_WALLS_CHANGED);
}

// Writes the fields directly and sends no notification, so a caller that needs a redraw must
// announce it. The display option, view, light and surface description are not reset here.
void VtChartPlot::ResetOptions() {
  widthRatio = depthRatio = kRatio.reset;
  barSpacing = kBarSpacing2d.reset;
  clusterGap = depthGap = kGap.reset;
  wallWidth = kWallWidth.reset;
  baseHeight = kBaseHeight.reset;
  wallBrush = baseBrush = kWallBrush;
  wallPen = basePen = VtPen::Solid(VtColor::Black);
  scatterOption = 0;
  clockwise = 0;
  startAngle = radialAxisAngle = kAngle.reset;
  pieLabelPlacement = 1;
  pieIndex = -1;
  sliceSortOrder = 0;
  pieDepth = kPieDepth.reset;
  pieThickness = kPieThickness.reset;
  pieTotalMode = 1;
  sizeByWidth = 1;
  donutHoleSize = kDonutHole.reset;
  donutSegments = kDonutSegmentsReset;
  angleUnits = 0;
  bubbleSizeRatio = kBubbleSize.reset;
  dateSeriesIndex = -1;
}

// Repairs the fields in place without notifying. Mend differs from the setters' Clamp on
// infinities: a width ratio of plus infinity becomes 1.75 here, but 20 through SetWidthRatio.
// Integer options without a range are left as read.
void VtChartPlot::ClampOptions() {
  widthRatio = kRatio.Mend(widthRatio);
  depthRatio = kRatio.Mend(depthRatio);
  // The range depends on what Is3D answers at this moment, so the plot's kind must be settled
  // before the options are clamped.
  barSpacing = (Is3D() ? kBarSpacing3d : kBarSpacing2d).Mend(barSpacing);
  clusterGap = kGap.Mend(clusterGap);
  depthGap = kGap.Mend(depthGap);
  wallWidth = kWallWidth.Mend(wallWidth);
  baseHeight = kBaseHeight.Mend(baseHeight);
  wallPen = outline_pen(wallPen);
  basePen = outline_pen(basePen);
  startAngle = kAngle.Mend(startAngle);
  radialAxisAngle = kAngle.Mend(radialAxisAngle);
  pieDepth = kPieDepth.Mend(pieDepth);
  pieThickness = kPieThickness.Mend(pieThickness);
  donutHoleSize = kDonutHole.Mend(donutHoleSize);
  donutSegments = clamp_segments(donutSegments);
  bubbleSizeRatio = kBubbleSize.Mend(bubbleSizeRatio);
  // Only the lower end can be held here, as there is no data source to give the point count;
  // SetPieIndex checks both ends.
  if (pieIndex < -1) pieIndex = -1;
  if (dateSeriesIndex < -1) dateSeriesIndex = -1;
}

void VtChartPlot::SetWidthRatio(float value) {
  ChangeFloat(widthRatio, kRatio.Clamp(value), VT_PLOT_VIEW_CHANGED);
}

void VtChartPlot::SetDepthRatio(float value) {
  ChangeFloat(depthRatio, kRatio.Clamp(value), VT_PLOT_VIEW_CHANGED);
}

void VtChartPlot::SetBarSpacing(float value) {
  const FloatRange &range = Is3D() ? kBarSpacing3d : kBarSpacing2d;
  ChangeFloat(barSpacing, range.Clamp(value), VT_PLOT_BAR_SPACING_CHANGED);
}

void VtChartPlot::SetClusterGap(float value) {
  ChangeFloat(clusterGap, kGap.Clamp(value), VT_PLOT_CLUSTER_GAP_CHANGED);
}

void VtChartPlot::SetDepthGap(float value) {
  ChangeFloat(depthGap, kGap.Clamp(value), VT_PLOT_DEPTH_GAP_CHANGED);
}

void VtChartPlot::SetWallWidth(float value) {
  ChangeFloat(wallWidth, kWallWidth.Clamp(value), VT_PLOT_WALLS_CHANGED);
}

void VtChartPlot::SetBaseHeight(float value) {
  ChangeFloat(baseHeight, kBaseHeight.Clamp(value), VT_PLOT_WALLS_CHANGED);
}

void VtChartPlot::SetWallBrush(const VtBrush &next) { ChangeBrush(wallBrush, next); }

void VtChartPlot::SetBaseBrush(const VtBrush &next) { ChangeBrush(baseBrush, next); }

void VtChartPlot::SetWallPen(const VtPen &next) { ChangePen(wallPen, next); }

void VtChartPlot::SetBasePen(const VtPen &next) { ChangePen(basePen, next); }

void VtChartPlot::SetDisplayOption(int value) {
  ChangeInt(displayOption, value, VT_PLOT_VIEW_CHANGED);
}

// The angle is passed to the view without a clamp. NaN is refused because it would never equal the
// current rotation and would notify on each call.
void VtChartPlot::SetRotation(float degrees) {
  if (std::isnan(degrees) || view.GetRotation() == degrees) return;
  view.SetRotation(degrees);
  NotifyChanged(VT_PLOT_VIEW_CHANGED);
}

void VtChartPlot::SetElevation(float degrees) {
  if (std::isnan(degrees) || view.GetElevation() == degrees) return;
  view.SetElevationValue(degrees);
  NotifyChanged(VT_PLOT_VIEW_CHANGED);
}

// The components are compared exactly, and one that differs is enough to replace the whole point.
void VtChartPlot::SetViewPoint(VtPoint3f point) {
  const VtPoint3f old = view.GetViewPoint();
  if (old.x == point.x && old.y == point.y && old.z == point.z) return;
  view.SetViewPoint(point);
  NotifyChanged(VT_PLOT_VIEW_CHANGED);
}

void VtChartPlot::SetLight(const VtLight3 &next) {
  if (light.IsEqual(&next)) return;
  light.Assign(next);
  NotifyChanged(VT_PLOT_LIGHT_CHANGED);
}

void VtChartPlot::SetSurfaceDesc(const VtSurfaceDesc &next) {
  if (surfaceDesc.IsEqual(&next)) return;
  surfaceDesc.CopyFrom(&next);
  NotifyChanged(VT_PLOT_SURFACE_CHANGED);
}

void VtChartPlot::SetScatterOption(int value) {
  ChangeInt(scatterOption, value, VT_PLOT_WALLS_CHANGED);
}

void VtChartPlot::SetClockwise(int value) {
  ChangeInt(clockwise, value, VT_PLOT_CLOCKWISE_CHANGED);
}

// The angle is clamped, not wrapped: 450 becomes 360, not 90.
void VtChartPlot::SetStartAngle(float value) {
  ChangeFloat(startAngle, kAngle.Clamp(value), VT_PLOT_START_ANGLE_CHANGED);
}

void VtChartPlot::SetRadialAxisAngle(float value) {
  ChangeFloat(radialAxisAngle, kAngle.Clamp(value), VT_PLOT_RADIAL_ANGLE_CHANGED);
}

void VtChartPlot::SetPieLabelPlacement(int value) {
  ChangeInt(pieLabelPlacement, value, VT_PLOT_PIE_CHANGED);
}

// Out of range values are refused, not clamped, and leave the field alone. With 5 points, -1 to 4
// are accepted and 5 gives VT_OUT_OF_RANGE; without a source there are 0 points, so only -1
// passes. Setting the current index again answers VT_OK without a notification.
int VtChartPlot::SetPieIndex(int value, const VtChartDataSource *source) {
  const int points = source != nullptr ? source->GetCellCount() : 0;
  if (value < -1 || value >= points) return VT_OUT_OF_RANGE;
  ChangeInt(pieIndex, value, VT_PLOT_PIE_CHANGED);
  return VT_OK;
}

void VtChartPlot::SetSliceSortOrder(int value) {
  ChangeInt(sliceSortOrder, value, VT_PLOT_PIE_CHANGED);
}

void VtChartPlot::SetPieDepth(float value) {
  ChangeFloat(pieDepth, kPieDepth.Clamp(value), VT_PLOT_PIE_CHANGED);
}

void VtChartPlot::SetPieThickness(float value) {
  ChangeFloat(pieThickness, kPieThickness.Clamp(value), VT_PLOT_PIE_CHANGED);
}

void VtChartPlot::SetPieTotalMode(int value) {
  ChangeInt(pieTotalMode, value, VT_PLOT_PIE_CHANGED);
}

void VtChartPlot::SetSizeByWidth(int value) { ChangeInt(sizeByWidth, value, VT_PLOT_PIE_CHANGED); }

void VtChartPlot::SetDonutHoleSize(float value) {
  ChangeFloat(donutHoleSize, kDonutHole.Clamp(value), VT_PLOT_PIE_CHANGED);
}

void VtChartPlot::SetDonutSegments(int value) {
  ChangeInt(donutSegments, clamp_segments(value), VT_PLOT_PIE_CHANGED);
}

void VtChartPlot::SetAngleUnits(int value) {
  ChangeInt(angleUnits, value, VT_PLOT_ANGLE_UNITS_CHANGED);
}

// The lower bound keeps the ratio above zero: 0 is stored as 0.02.
void VtChartPlot::SetBubbleSizeRatio(float value) {
  ChangeFloat(bubbleSizeRatio, kBubbleSize.Clamp(value), VT_PLOT_BUBBLE_CHANGED);
}

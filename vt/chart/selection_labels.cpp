// Series and point labels: dragged within the plot, kept as offsets.
#include <cmath>

#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/chart/selection_classes.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/render_driver.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

// Turns a mouse drag of a series or point label into a label offset kept by the series.
// PrepareDrag fixes the plot's pixel rectangle and the label's first corner, DrawDragFeedback
// outlines the label at the clamped position, and Moved clamps the final movement the same way and
// solves it for an offset in the label's own, possibly rotated, frame. The base class does this
// geometry for both labels, and StoreOffset in the concrete classes picks the series label or a
// point's label as the target. PrepareDrag has to come first, because the clamp reads the dragBox
// it fills.
VT_ABSTRACT(VtChBaseLabelSelection)
VT_CONCRETE(VtChSeriesLabelSelection)
VT_CONCRETE(VtChDataPointLabelSelection)

namespace {

// One axis of the clamp: the delta that keeps `p` within [low, high].
int clamp_axis(float p, int delta, int low, int high) {
  // The corner is tested in float but the returned delta is whole. With p = 100.6, delta = -120
  // and low = 0 the corner would land at -19.4, so the result is 0 - 100 = -100 and it stops at
  // 0.6.
  const float moved = p + static_cast<float>(delta);
  if (moved < static_cast<float>(low)) return low - static_cast<int>(std::trunc(p));
  if (moved > static_cast<float>(high)) return high - static_cast<int>(std::trunc(p));
  return delta;
}

}  // namespace

// The pixel size of a twip is taken whole, as the label's layout does:
// below one twip a pixel (above 1440 dpi) there is no frame to solve in,
// and an empty extent or degenerate corners give no inverse.
bool vt_solve_label_offset(VtPoint2f delta, VtPoint2f twipsPerPixel, VtPoint2f extent,
                           const VtPoint2f corners[3], VtPoint2f *offset) {
  // Every false return leaves *offset untouched, so the caller can tell "nothing to store" from a
  // solved offset of zero.
  if (delta.x == 0 && delta.y == 0) return false;
  // Written as a negated >= so that NaN is refused too. Passing it also means whole() gives at
  // least 1 below, which keeps the integer divisions from dividing by zero.
  if (!(twipsPerPixel.x >= 1) || !(twipsPerPixel.y >= 1)) return false;
  const auto whole = [](float v) { return static_cast<int64_t>(v); };
  // Both operands are cut to whole numbers before dividing: an extent of 1440 at 15.9 twips a
  // pixel gives 1440 / 15 = 96 pixels.
  const int64_t ex = whole(extent.x) / whole(twipsPerPixel.x);
  const int64_t ey = whole(extent.y) / whole(twipsPerPixel.y);
  if (ex == 0 || ey == 0) return false;
  // a and b are the window movement for one unit along the label's two edges, so they carry its
  // rotation and any stretch. An unrotated label of matching size gives a = (1, 0) and b = (0, 1).
  const VtPoint2f a((corners[1].x - corners[0].x) / static_cast<float>(ex),
                    (corners[1].y - corners[0].y) / static_cast<float>(ex));
  const VtPoint2f b((corners[2].x - corners[0].x) / static_cast<float>(ey),
                    (corners[2].y - corners[0].y) / static_cast<float>(ey));
  // The determinant is zero when the two edges are parallel or one has collapsed to a point; no
  // offset could then be singled out.
  const float det = a.x * b.y - b.x * a.y;
  if (det == 0 || !std::isfinite(det)) return false;
  // Solves offset.x * a + offset.y * b = d by Cramer's rule. For a label turned a quarter, a = (0,
  // 1), b = (-1, 0) and det = 1; 10 pixels to the right at 15 twips each is d = (150, 0), which
  // gives the offset (0, -150).
  const VtPoint2f d(delta.x * twipsPerPixel.x, delta.y * twipsPerPixel.y);
  const VtPoint2f solved((b.y * d.x - b.x * d.y) / det, (a.x * d.y - a.y * d.x) / det);
  if (!std::isfinite(solved.x) || !std::isfinite(solved.y)) return false;
  *offset = solved;
  return true;
}

// The class test comes before the cast and before any field is written, so an incompatible source
// leaves this selection unchanged. The derived versions keep the same order with their own class.
int VtChBaseLabelSelection::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(GetClassInfo())) return VT_INCOMPATIBLE;
  const auto *other = static_cast<const VtChBaseLabelSelection *>(source);
  series = other->series;
  dragBox = other->dragBox;
  return VtChartItemSelection::CopyFrom(source);
}

// True guarantees at least four corners, which is why callers index 0 to 3 without checking. A
// hidden series counts as having no label.
bool VtChBaseLabelSelection::GetLabelFrame(VtPath2i *corners, VtPoint2i *extent) const {
  if (series == nullptr || series->IsHidden()) return false;
  return series->GetLabelFrame(LabelPoint(), corners, extent) == VT_OK && corners->GetCount() >= 4;
}

// The first corner as shown now is kept: the handles are emptied while
// the label is dragged, and the solve measures from it.
void VtChBaseLabelSelection::PrepareDrag() {
  VtChart *chart = GetChart();
  VtChartPlot *plot = chart != nullptr ? chart->GetPlot() : nullptr;
  VtAttachedDrivers attached(chart);
  if (!attached.Ok() || plot == nullptr) return;
  VtRenderDriver *render = chart->GetRenderDriver();
  // Mapping to the window can swap minimum and maximum, so the box is normalised; clamp_axis
  // relies on low not exceeding high.
  VtRect2f box(render->TransformPoint2(plot->GetRect().min),
               render->TransformPoint2(plot->GetRect().max));
  box.Normalize();
  dragBox = VtRect2iFromFloat(box);
  VtPath2i corners;
  VtPoint2i extent;
  // The flag follows the -1 for true, 0 for false convention. At 0, Moved measures from the corner
  // it finds at the drop.
  hasDragCorner = GetLabelFrame(&corners, &extent) ? -1 : 0;
  if (hasDragCorner != 0) dragCorner = corners.GetPoint(0);
}

// Each corner receives the delta already narrowed by the ones before it, so the label stops as
// soon as its foremost corner reaches the box, whatever its rotation.
void VtChBaseLabelSelection::ClampLabelDelta(const VtPath2i &corners, VtPoint2i *delta) const {
  for (uint32_t i = 0; i < corners.GetCount() && i < 4; i++) {
    const VtPoint2f p = corners.GetPoint(i);
    delta->x = clamp_axis(p.x, delta->x, dragBox.min.x, dragBox.max.x);
    delta->y = clamp_axis(p.y, delta->y, dragBox.min.y, dragBox.max.y);
  }
}

// The rectangle passed in is ignored, since it could not show a rotated label. As drawing is
// exclusive-or, erasing needs a second call with the same delta while the frame and dragBox are
// unchanged.
void VtChBaseLabelSelection::DrawDragFeedback(const VtRect2i &, VtPoint2i delta) {
  VtPath2i corners;
  VtPoint2i extent;
  if (!GetLabelFrame(&corners, &extent)) return;
  VtChart *chart = GetChart();
  VtXorDrawing drawing(chart);
  if (!drawing.Ok()) return;
  ClampLabelDelta(corners, &delta);
  VtPath2i moved;
  for (uint32_t i = 0; i < 4; i++) moved.AddPoint(corners.GetPoint(i) + VtPoint2fFromInt(delta));
  chart->GetDisplayDriver()->DrawPolygon(moved, VtBrush::Null, GetHandlePen());
  feedbackShown = -1;
}

// A press without movement stores nothing, yet the steps after the block still run to end the
// drag.
void VtChBaseLabelSelection::Moved() {
  VtPoint2i delta = PressDelta();
  VtPath2i corners;
  VtPoint2i extent;
  if ((delta.x != 0 || delta.y != 0) && GetLabelFrame(&corners, &extent)) {
    ClampLabelDelta(corners, &delta);
    currentPoint = pressPoint + delta;
    const VtPoint2f shown = hasDragCorner != 0 ? dragCorner : corners.GetPoint(0);
    // Adds how far the frame has shifted since PrepareDrag. If the corner was shown at x = 120,
    // now lies at 110 and the pointer moved 5, the solve gets 15.
    const VtPoint2f d = VtPoint2fFromInt(delta) + (shown - corners.GetPoint(0));
    // Corners 1 and 3 are the neighbours of corner 0 in outline order; corner 2 lies opposite and
    // would not give an edge.
    const VtPoint2f frame[3] = {corners.GetPoint(0), corners.GetPoint(1), corners.GetPoint(3)};
    // Twips run upwards while pixels run downwards, so y is -1 here to make both sizes positive,
    // as the solver requires.
    const VtPoint2f perPixel = PixelsToTwips(VtPoint2i(1, -1));
    VtPoint2f offset;
    if (vt_solve_label_offset(d, perPixel, VtPoint2fFromInt(extent), frame, &offset))
      StoreOffset(static_cast<int>(offset.x), static_cast<int>(offset.y));
  }
  hasDragCorner = 0;
  MakeSelectManagerCurrent();
}

// The chart must not be null: it is dereferenced at once for the plot and the data source.
VtChSeriesLabelSelection::VtChSeriesLabelSelection(VtChart *chart, int seriesIndex) {
  SetWindow(chart);
  section = chart->GetPlot();
  dataSource = chart->GetDataSource();
  series = vt_chart_series_at(chart, seriesIndex);
}

int VtChSeriesLabelSelection::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(GetClassInfo())) return VT_INCOMPATIBLE;
  dataSource = static_cast<const VtChSeriesLabelSelection *>(source)->dataSource;
  return VtChBaseLabelSelection::CopyFrom(source);
}

// The cast holds only for another of this class, so callers compare classes first. Both points are
// passed as 0, leaving item and series index to decide.
int VtChSeriesLabelSelection::CompareFields(const VtChartItemSelection *other) const {
  const auto *them = static_cast<const VtChSeriesLabelSelection *>(other);
  return CompareSeriesItem(other, series, them->series, 0, 0);
}

int VtChSeriesLabelSelection::Select(bool extend) {
  return SelectSeriesItem(VT_EVENT_SERIES_LABEL_SELECTED, series, 0, false, extend);
}

// The frame's result is not needed: with a null or hidden series nothing is added to the path, so
// no handles appear.
void VtChSeriesLabelSelection::ComputeHandlePoints(VtRenderDriverBase *, VtPath2i *path) {
  VtPoint2i extent;
  GetLabelFrame(path, &extent);
}

int VtChSeriesLabelSelection::GetItemId(ChartItemId *out) const {
  return FillSeriesId(out, VT_ITEM_SERIES_LABEL, series, -1);
}

void VtChSeriesLabelSelection::StoreOffset(int x, int y) {
  if (series != nullptr) series->SetLabelOffset(VtPoint2i(x, y));
}

VtChDataPointLabelSelection::VtChDataPointLabelSelection(VtChart *chart, int seriesIndex, int point)
    : pointIndex(point) {
  SetWindow(chart);
  section = chart->GetPlot();
  dataSource = chart->GetDataSource();
  series = vt_chart_series_at(chart, seriesIndex);
}

int VtChDataPointLabelSelection::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(GetClassInfo())) return VT_INCOMPATIBLE;
  const auto *other = static_cast<const VtChDataPointLabelSelection *>(source);
  dataSource = other->dataSource;
  labelRef = other->labelRef;
  labelTransform = other->labelTransform;
  pointIndex = other->pointIndex;
  return VtChBaseLabelSelection::CopyFrom(source);
}

int VtChDataPointLabelSelection::CompareFields(const VtChartItemSelection *other) const {
  const auto *them = static_cast<const VtChDataPointLabelSelection *>(other);
  return CompareSeriesItem(other, series, them->series, pointIndex, them->pointIndex);
}

int VtChDataPointLabelSelection::Select(bool extend) {
  return SelectSeriesItem(VT_EVENT_POINT_LABEL_SELECTED, series, pointIndex, true, extend);
}

void VtChDataPointLabelSelection::ComputeHandlePoints(VtRenderDriverBase *, VtPath2i *path) {
  VtPoint2i extent;
  GetLabelFrame(path, &extent);
}

int VtChDataPointLabelSelection::GetItemId(ChartItemId *out) const {
  return FillSeriesId(out, VT_ITEM_POINT_LABEL, series, pointIndex);
}

void VtChDataPointLabelSelection::StoreOffset(int x, int y) {
  // An index below 0 names no point, so the offset is dropped rather than passed to the series.
  if (series != nullptr && pointIndex >= 0)
    series->SetPointLabelOffset(pointIndex, VtPoint2i(x, y));
}

// A series and one of its data points.
#include <cstring>

#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_data_source.h"
#include "vt/chart/item_tag.h"
#include "vt/chart/selection_classes.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/render_driver.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

// Selections for a whole series and for a single data point, both holding the plot, the data
// source and the series, with a point index added for the latter. Comparing, announcing and
// identifying them goes through shared helpers that turn the series into its index, so no pointer
// leaves in an event record or id. Formatting setters read the current brush or pen, change one
// field and write the whole back. Hit testing, handles and dragging are left to the plot, which
// works on drivers or paths handed to it. The series pointer may be null, and most methods test it
// first.
VT_CONCRETE(VtChSeriesSelection)
VT_CONCRETE(VtChDataPointSelection)

namespace {

// A series is hit this near its drawing.
constexpr int kSeriesTolerance = 3;

}  // namespace

// Answers -1 for no series, so such a selection still has a value to compare, report and store,
// and it differs from series 0.
int vt_series_index_of(const VtSeries *series) {
  return series != nullptr ? series->GetSeriesIndex() : -1;
}

// The checked cast can answer null. The selections keep that null as "no series".
VtSeries *vt_chart_series_at(VtChart *chart, int seriesIndex) {
  VtArray *all = chart->GetSeriesArray();
  return static_cast<VtSeries *>(vt_cast_check(all->GetAt(seriesIndex), &VtSeries::classInfo));
}

// Orders by item first, then by series index, then by point. Series 2 point 7 against series 3
// point 1 is settled by the series, and the points are not looked at.
int VtChartItemSelection::CompareSeriesItem(const VtChartItemSelection *other, const VtSeries *mine,
                                            const VtSeries *theirs, int myPoint,
                                            int theirPoint) const {
  const int byItem = CompareItem(other);
  if (byItem != 0) return byItem;
  const int bySeries = vt_compare_ints(vt_series_index_of(mine), vt_series_index_of(theirs));
  return bySeries != 0 ? bySeries : vt_compare_ints(myPoint, theirPoint);
}

int VtChartItemSelection::SelectSeriesItem(int event, const VtSeries *series, int point,
                                           bool withPoint, bool extend) {
  // The record is the series index, the point if asked for, then the state. Series 2 with point 5
  // sends {2, 5, state} and a count of 3; without the point it sends {2, state} and a count of 2.
  // A receiver must therefore know from the event where the state lies. Values are narrowed to 16
  // bits.
  int16_t record[4] = {static_cast<int16_t>(vt_series_index_of(series))};
  int next = 1;
  if (withPoint) record[next++] = static_cast<int16_t>(point);
  record[next++] = static_cast<int16_t>(state);
  return SelectWithEvent(event, record, next, extend);
}

int VtChartItemSelection::FillSeriesId(ChartItemId *out, int kind, const VtSeries *series,
                                       int point) {
  *out = ChartItemId{};
  out->kind = kind;
  // The first index is the series and the second the point, where a whole series passes -1.
  out->index[0] = vt_series_index_of(series);
  out->index[1] = point;
  return VT_OK;
}

VtChSeriesSelection::VtChSeriesSelection(VtChart *chart, int seriesIndex) {
  SetWindow(chart);
  section = chart->GetPlot();
  dataSource = chart->GetDataSource();
  series = vt_chart_series_at(chart, seriesIndex);
}

int VtChSeriesSelection::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(GetClassInfo())) return VT_INCOMPATIBLE;
  const auto *other = static_cast<const VtChSeriesSelection *>(source);
  // Nothing is changed before the class test has passed. The window and the other shared fields
  // are left to the base copy, whose status is the result.
  dataSource = other->dataSource;
  series = other->series;
  return VtChartItemSelection::CopyFrom(source);
}

// By series index, not address: the same order in every run.
int VtChSeriesSelection::CompareFields(const VtChartItemSelection *other) const {
  // The cast is unchecked and `them->series` is read before CompareItem runs, so the caller must
  // already have matched the classes. The two zeros make the point comparison a tie.
  const auto *them = static_cast<const VtChSeriesSelection *>(other);
  return CompareSeriesItem(other, series, them->series, 0, 0);
}

int VtChSeriesSelection::Select(bool extend) {
  return SelectSeriesItem(VT_EVENT_SERIES_SELECTED, series, 0, false, extend);
}

int VtChSeriesSelection::SetSelected(bool extend) {
  // With a series, the series itself decides what a press means; otherwise the selection is
  // pressed like an ordinary item.
  if (series == nullptr) return PressAsItem(extend);
  return series->HandleMouseDown(this, extend);
}

// Asks the plot whether the series lies under the point. On a hit it also sets `hitPart` and
// `pointHit`, and passes a hit data point on to the series; on a miss these fields keep their old
// values.
bool VtChSeriesSelection::HitTest(VtPoint2i point) {
  VtChart *chart = GetChart();
  VtChartPlot *plot = GetPlotSection();
  if (chart == nullptr || plot == nullptr || series == nullptr) return false;
  int hit = 0;
  int pointIndex = -1;
  {
    // The block ends the life of `attached` before the selection's own fields are changed. The two
    // results are declared outside it because they are read afterwards.
    VtAttachedDrivers attached(chart);
    if (!attached.Ok()) return false;
    hit = plot->HitSeries(*chart->GetRenderDriver(), chart, series, point, &pointIndex,
                          kSeriesTolerance);
  }
  if (hit == 0) return false;
  hitPart = VT_HIT_MOVE_HANDLE;
  // An index still below zero means that the series was hit but no particular point of it.
  if (pointIndex < 0) {
    pointHit = 0;
    return true;
  }
  pointHit = -1;
  // The tag describes the hit point in terms of this selection's series and data source. It is a
  // local object, so its address is good for the length of the call.
  VtChPointTag tag;
  tag.tagCode = tagCode;
  tag.dataSource = dataSource;
  tag.series = series;
  tag.pointIndex = pointIndex;
  series->UpdatePointSelection(&tag);
  return true;
}

void VtChSeriesSelection::ComputeHandlePoints(VtRenderDriverBase *driver, VtPath2i *path) {
  VtChart *chart = GetChart();
  VtChartPlot *plot = GetPlotSection();
  if (series == nullptr || series->IsHidden() || plot == nullptr) return;
  // The -1 asks for the handles of the whole series; a data point selection passes its own index
  // to the same call.
  plot->AddSeriesHandles(path, chart, series, -1, 0);
  VtChartLegend *legend = chart != nullptr ? chart->GetLegend() : nullptr;
  if (legend != nullptr && !series->IsLegendHidden())
    legend->GetEntryPoint(*driver, chart, series, path);
}

// Handles inside the plot or the legend; the others are not shown.
void VtChSeriesSelection::DrawHandles(VtRenderDriverBase *driver) {
  // The points are worked out when the list is empty and reused on later draws. Code that changes
  // the layout has to empty `handlePoints`, or the handles stay at their old places.
  if (handlePoints.GetCount() == 0) {
    VtChart *chart = GetChart();
    VtPath2i computed;
    ComputeHandlePoints(driver, &computed);
    // Both boxes are brought into driver coordinates, the same space as the computed points,
    // before anything is compared.
    const VtRect2f plotBox = VtRect2fFromInt(SectionPixels(driver));
    VtRect2f legendBox;
    VtChartLegend *legend = chart != nullptr ? chart->GetLegend() : nullptr;
    if (legend != nullptr) {
      legendBox = VtRect2f(driver->TransformPoint2(legend->GetRect().min),
                           driver->TransformPoint2(legend->GetRect().max));
      legendBox.Normalize();
    }
    for (uint32_t i = 0; i < computed.GetCount(); i++) {
      const VtPoint2f p = computed.GetPoint(i);
      // Without a legend `legendBox` is never given a rectangle, hence the pointer test in front
      // of it.
      if (plotBox.Contains(p) || (legend != nullptr && legendBox.Contains(p)))
        handlePoints.AddPoint(p);
    }
  }
  for (uint32_t i = 0; i < handlePoints.GetCount(); i++) DrawHandle(handlePoints.GetPoint(i));
}

int VtChSeriesSelection::GetItemId(ChartItemId *out) const {
  return FillSeriesId(out, VT_ITEM_SERIES, series, -1);
}

// Reads the brush, lets `change` alter it in place and writes it back. The fields that `change`
// does not touch keep their values, so a new foreground leaves the pattern as it was.
template <typename F>
void VtChSeriesSelection::ChangeFill(F change) {
  if (series == nullptr) return;
  VtBrush brush = series->GetBrush();
  change(brush);
  series->SetBrush(brush);
}

void VtChSeriesSelection::SetFillColor(const VtColor &color) {
  ChangeFill([&](VtBrush &b) { b.foreground = color; });
}
void VtChSeriesSelection::SetFillBackColor(const VtColor &color) {
  ChangeFill([&](VtBrush &b) { b.background = color; });
}
void VtChSeriesSelection::SetFillPattern(int16_t pattern) {
  ChangeFill([&](VtBrush &b) { b.pattern = pattern; });
}

// The pen counterpart of ChangeFill, with the same read, change and write back.
template <typename F>
void VtChSeriesSelection::ChangeLine(F change) {
  if (series == nullptr) return;
  VtPen pen = series->GetLinePen();
  change(pen);
  series->SetLinePen(pen);
}

void VtChSeriesSelection::SetLineStyle(int *style) {
  ChangeLine([&](VtPen &p) { p.style = *style; });
}
// The lettered values reach the pen as its join (A), its cap (B) and its pattern (C).
void VtChSeriesSelection::SetLineValueA(int *value) {
  ChangeLine([&](VtPen &p) { p.join = *value; });
}
void VtChSeriesSelection::SetLineValueB(int *value) {
  ChangeLine([&](VtPen &p) { p.cap = *value; });
}
void VtChSeriesSelection::SetLineColor(const VtColor &color) {
  ChangeLine([&](VtPen &p) { p.colour = color; });
}
void VtChSeriesSelection::SetLineBackColor(const VtColor &color) {
  ChangeLine([&](VtPen &p) { p.backColour = color; });
}
void VtChSeriesSelection::SetLineWidth(int width) {
  ChangeLine([&](VtPen &p) { p.width = static_cast<float>(width); });
}
void VtChSeriesSelection::SetLineValueC(int16_t value) {
  ChangeLine([&](VtPen &p) { p.pattern = value; });
}

// The point index is stored as given, without a check against the number of points in the series.
VtChDataPointSelection::VtChDataPointSelection(VtChart *chart, int seriesIndex, int point)
    : pointIndex(point) {
  SetWindow(chart);
  section = chart->GetPlot();
  dataSource = chart->GetDataSource();
  series = vt_chart_series_at(chart, seriesIndex);
}

int VtChDataPointSelection::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(GetClassInfo())) return VT_INCOMPATIBLE;
  const auto *other = static_cast<const VtChDataPointSelection *>(source);
  dataSource = other->dataSource;
  series = other->series;
  pointIndex = other->pointIndex;
  return VtChartItemSelection::CopyFrom(source);
}

int VtChDataPointSelection::CompareFields(const VtChartItemSelection *other) const {
  const auto *them = static_cast<const VtChDataPointSelection *>(other);
  return CompareSeriesItem(other, series, them->series, pointIndex, them->pointIndex);
}

int VtChDataPointSelection::Select(bool extend) {
  return SelectSeriesItem(VT_EVENT_POINT_SELECTED, series, pointIndex, true, extend);
}

// Selects the point and, if that succeeded, may go straight on to dragging it. A drag needs a
// chart in layout editing and a plot that can move points; without them the status of the
// selection is returned, otherwise that of BeginDrag.
int VtChDataPointSelection::SetSelected(bool extend) {
  const int status = VtChartItemSelection::SetSelected(extend);
  const VtChart *chart = GetChart();
  const VtChartPlot *plot = GetPlotSection();
  if (status != VT_OK || chart == nullptr || chart->IsLayoutEditing() == 0) return status;
  if (plot == nullptr || !plot->CanMovePoints()) return status;
  return BeginDrag();
}

void VtChDataPointSelection::ComputeHandlePoints(VtRenderDriverBase *, VtPath2i *path) {
  VtChartPlot *plot = GetPlotSection();
  // A hidden series shows no handles for its points either. Unlike the series selection, no handle
  // is added at the legend entry.
  if (series == nullptr || series->IsHidden() || plot == nullptr) return;
  plot->AddSeriesHandles(path, GetChart(), series, pointIndex, 0);
}

void VtChDataPointSelection::DrawDragFeedback(const VtRect2i &, VtPoint2i delta) {
  VtChart *chart = GetChart();
  VtChartPlot *plot = GetPlotSection();
  if (chart == nullptr || plot == nullptr) return;
  // The plot takes the movement in twips, while the drag is tracked in pixels.
  const VtPoint2f twips = PixelsToTwips(delta);
  VtAttachedDrivers attached(chart);
  if (!attached.Ok()) return;
  // The flag is raised when the plot reports that it drew something; otherwise it keeps its value.
  if (plot->DrawPointFeedback(chart->GetDisplayDriver(), chart->GetRenderDriver(), series,
                              pointIndex, twips) != 0)
    feedbackShown = -1;
}

void VtChDataPointSelection::Moved() {
  const VtPoint2i delta = PressDelta();
  VtChartPlot *plot = GetPlotSection();
  // A press released where it began moves nothing: (0, 0) skips the plot, while (0, 4) is enough
  // to move the point. The outline is cleared in both cases.
  if ((delta.x != 0 || delta.y != 0) && plot != nullptr)
    plot->MovePoint(series, pointIndex, PixelsToTwips(delta));
  ClearOutline();
  MakeSelectManagerCurrent();
}

int VtChDataPointSelection::GetItemId(ChartItemId *out) const {
  return FillSeriesId(out, VT_ITEM_POINT, series, pointIndex);
}

void VtChDataPointSelection::GetDescriptionText(char *out, int size) {
  // The base text is written first and remains as the fallback when there is no grid, no series or
  // no readable value.
  VtChartItemSelection::GetDescriptionText(out, size);
  VtDataGrid *grid = dataSource != nullptr ? dataSource->GetGrid() : nullptr;
  if (grid == nullptr || series == nullptr || size <= 0) return;
  VtString text;
  if (grid->GetPointValueString(&text, series->GetValueColumn(), pointIndex) != VT_OK) return;
  // strncpy writes no terminator when the text fills the space, so the last byte is set by hand. A
  // size of 8 keeps up to 7 characters. The size test above protects both lines.
  std::strncpy(out, text.GetText(), static_cast<size_t>(size) - 1);
  out[size - 1] = '\0';
}

// Works like the series version, but reads and writes the brush under this point's index.
template <typename F>
void VtChDataPointSelection::ChangeFill(F change) {
  if (series == nullptr) return;
  VtBrush brush = series->GetPointBrush(pointIndex);
  change(brush);
  series->SetPointBrush(pointIndex, brush);
}

void VtChDataPointSelection::SetFillColor(const VtColor &color) {
  ChangeFill([&](VtBrush &b) { b.foreground = color; });
}
void VtChDataPointSelection::SetFillBackColor(const VtColor &color) {
  ChangeFill([&](VtBrush &b) { b.background = color; });
}
void VtChDataPointSelection::SetFillPattern(int16_t pattern) {
  ChangeFill([&](VtBrush &b) { b.pattern = pattern; });
}

// The pen is likewise read and written by point index, so the change is addressed to this point
// and not to the series pen.
template <typename F>
void VtChDataPointSelection::ChangeLine(F change) {
  if (series == nullptr) return;
  VtPen pen = series->GetPointPen(pointIndex);
  change(pen);
  series->SetPointPen(pointIndex, pen);
}

void VtChDataPointSelection::SetLineColor(const VtColor &color) {
  ChangeLine([&](VtPen &p) { p.colour = color; });
}
void VtChDataPointSelection::SetLineBackColor(const VtColor &color) {
  ChangeLine([&](VtPen &p) { p.backColour = color; });
}
void VtChDataPointSelection::SetLineWidth(int width) {
  ChangeLine([&](VtPen &p) { p.width = static_cast<float>(width); });
}
void VtChDataPointSelection::SetLineValueC(int16_t value) {
  ChangeLine([&](VtPen &p) { p.pattern = value; });
}

// The style of the item selected inside a sheet chart, as the host's
// records, for the format command and its dialogs to start from. The
// records are one static set, as the command reads them after the call.
#include "charts/chart_item_style.h"

#include <cstring>

#include "foundation/memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/selection_classes.h"
#include "vt/chart/selection_item.h"
#include "vt/graphics/light.h"
#include "vt/plot/chart_method.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

namespace {

// Method ids whose series the style reads differently: an area keeps its
// fill in its line pen, a line its pen there.
constexpr int kAreaMethod = 5, kLineMethod = 6;

struct StyleRecords {
  HostPen pen;
  HostBrush brush;
  HostBackdrop backdrop;
  HostFont font;
  HostMarker marker;
  ViewRecord view;
  LightList light;
};

StyleRecords records;

void put_pen(const VtPen &pen, ChartItemStyle *out) {
  pen.ToHostPen(&records.pen);
  out->pen = &records.pen;
}

void put_brush(const VtBrush &brush, ChartItemStyle *out) {
  records.brush = HostBrush{};
  brush.ToHostBrush(&records.brush);
  out->brush = &records.brush;
}

// A backdrop with its fill brush and frame pen.
void put_backdrop(const VtBackdrop &backdrop, ChartItemStyle *out) {
  backdrop.ToHostBackdrop(&records.backdrop);
  out->backdrop = &records.backdrop;
  put_brush(backdrop.fill.brush, out);
  put_pen(backdrop.frame.pen, out);
}

// The previous name goes first; a font whose name cannot be made is not
// returned.
void put_font(const VtFont &font, ChartItemStyle *out) {
  mem_free_and_null(&records.font.name);
  VtFont copy(font);
  if (copy.ToHostFont(&records.font) == VT_OK) out->font = &records.font;
}

void put_marker(const VtMarker &marker, ChartItemStyle *out) {
  marker.ToHostMarker(&records.marker);
  out->marker = &records.marker;
}

// The plot's light as an old record's list: each light's direction
// negated in x and y, its intensity x 100.
void put_light(const VtLight3 &light, ChartItemStyle *out) {
  LightList &list = records.light;
  mem_free_and_null(&list.lights);
  LightSetRecord set{};
  light.ToLightSetRecord(set);
  list.ambient = set.ambient;
  list.edge_flag = set.flags;
  list.light_count = 0;
  if (set.count > 0 && set.lights != nullptr) {
    list.lights = static_cast<LightEntry *>(mem_alloc_zero(sizeof(LightEntry) * set.count));
    if (list.lights == nullptr) return;
    for (int i = 0; i < set.count; i++) {
      const LightRecord &r = set.lights[i];
      list.lights[i] = LightEntry{r.x, r.y, r.z, r.intensity};
    }
    list.light_count = set.count;
  }
  out->light = &list;
}

int method_of(const VtSeries &series) {
  return series.GetMethod() != nullptr ? series.GetMethod()->GetMethodId() : -1;
}

void series_style(const VtSeries &series, ChartItemStyle *out) {
  const int method = method_of(series);
  put_pen(method == kLineMethod ? series.GetLinePen() : series.GetPointPenDefault(), out);
  if (method == kAreaMethod) {
    const VtPen &line = series.GetLinePen();
    put_brush(VtBrush(line.colour, line.backColour, line.pattern), out);
  } else {
    put_brush(series.GetBrush(), out);
  }
  put_marker(series.GetPointMarker(-1), out);
}

void point_style(const VtSeries &series, int point, ChartItemStyle *out) {
  put_pen(series.GetPointPen(point), out);
  put_brush(series.GetPointBrush(point), out);
  put_marker(series.GetPointMarker(point), out);
}

void point_label_style(const VtSeries &series, int point, ChartItemStyle *out) {
  put_font(series.GetPointLabelFont(point), out);
  if (const VtBackdrop *backdrop = series.GetPointLabelBackdrop(point))
    put_backdrop(*backdrop, out);
}

void section_style(VtChartItemSelection &selection, ChartItemStyle *out) {
  VtBackdrop backdrop;
  if (selection.GetItemBackdrop(&backdrop) == VT_OK) put_backdrop(backdrop, out);
}

// The title and footnote give their text font besides their backdrop.
void text_section_style(VtChartItemSelection &selection, ChartItemStyle *out) {
  if (auto *text = vt_cast_check(selection.GetSection(), &VtChartText::classInfo))
    put_font(static_cast<VtChartText *>(text)->GetFont(), out);
  section_style(selection, out);
}

// The axis title: the title section's backdrop and the axis title's font.
void axis_title_style(VtChart *chart, int axis_index, ChartItemStyle *out) {
  if (VtChartTitle *title = chart->GetTitle()) put_backdrop(title->GetBackdropRef(), out);
  if (VtAxis *axis = vt_axis_for_index(chart, axis_index))
    put_font(axis->GetTitle().GetFont(), out);
}

void item_style(VtChart *chart, VtChartItemSelection &selection, ChartItemStyle *out) {
  ChartItemId id;
  if (selection.GetItemId(&id) != VT_OK) return;
  VtSeries *series = vt_chart_series_at(chart, id.index[0]);
  switch (id.kind) {
    case VT_ITEM_TITLE:
    case VT_ITEM_FOOTNOTE:
      return text_section_style(selection, out);
    case VT_ITEM_CHART:
    case VT_ITEM_LEGEND:
    case VT_ITEM_PLOT:
      return section_style(selection, out);
    case VT_ITEM_AXIS_TITLE:
      return axis_title_style(chart, id.index[0], out);
    case VT_ITEM_SERIES:
      if (series != nullptr) series_style(*series, out);
      return;
    case VT_ITEM_POINT:
      if (series != nullptr) point_style(*series, id.index[1], out);
      return;
    case VT_ITEM_POINT_LABEL:
      if (series != nullptr) point_label_style(*series, id.index[1], out);
      return;
    case VT_ITEM_AXIS:
      if (VtAxis *axis = vt_axis_for_index(chart, id.index[0])) put_pen(axis->GetLinePen(), out);
      return;
    default:
      return;
  }
}

}  // namespace

void chart_glue_select_whole_if_none(VtChart *chart) {
  if (chart->GetSelectionCount() > 0) return;
  if (VtSelection *whole = chart->GetChartSelection()) whole->Select(false);
}

void chart_glue_get_item_style(VtChart *chart, ChartItemStyle *out) {
  *out = ChartItemStyle{};
  if (chart == nullptr) return;
  if (VtChartPlot *plot = chart->GetPlot()) {
    plot->GetView().ToViewRecord(records.view);
    out->view = &records.view;
    put_light(plot->GetLight(), out);
  }
  chart_glue_select_whole_if_none(chart);
  auto *first = static_cast<VtChartItemSelection *>(
      vt_cast_check(chart->GetSelectionAt(0), &VtChartItemSelection::classInfo));
  if (first != nullptr) item_style(chart, *first, out);
}

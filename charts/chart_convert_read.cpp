// An old chart record turned into a library chart as a document of
// version 1 to 3 is read: what the chart needs, field by field.
#include <cstdint>

#include "charts/chart_convert.h"
#include "charts/chart_object.h"
#include "charts/chart_record_codes.h"
#include "charts/chart_source_labels.h"
#include "data/messages.h"
#include "docfile/chart_record.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "sheet/chart_hooks.h"
#include "sheet/document.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_legend.h"
#include "vt/chart/chart_text.h"
#include "vt/graphics/light.h"
#include "vt/lib/data_grid.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/plot/surface_desc.h"

namespace {

constexpr int kHighLowOldType = 12;
constexpr int kHorizontalBarOldType = 21;
constexpr int kHighLowStyle = 18;
constexpr int kRoundBarSides = 20;
constexpr int kSquareBarSides = 4;
constexpr int kAxisCount = 4;

// Whether the reference names cells: a cell range whose first row and
// column are not negative (a negative corner reads no cell at all).
bool gives_cells(const DataRef &ref) {
  return ref.kind == DATAREF_CELLS && ref.first_row >= 0 && ref.first_col >= 0;
}

// The cells of a kind-6 reference on the current document's current
// sheet (-1 without a current document). The shared current sheet is not
// set while a document is read.
GridRangeRecord cells_of(const DataRef &ref) {
  const WorksheetDocument *document = current_document;
  const auto sheet = static_cast<int16_t>(document != nullptr ? document->current_sheet : -1);
  return GridRangeRecord{ref.first_row, ref.last_row, ref.first_col, ref.last_col, sheet};
}

VtBackdrop backdrop_of(const HostBackdrop &record) {
  VtBackdrop backdrop;
  backdrop.FromHostBackdrop(&record);
  return backdrop;
}

// A new string of a literal's text; null without one.
VtString *literal_text(const LiteralText *literal) {
  if (literal == nullptr || literal->text == nullptr) return nullptr;
  VtString *text = vt_new<VtString>();
  if (text != nullptr) text->AppendCounted(literal->text);
  return text;
}

// Series orientation from the arrangement code: 2 a series a row; 3 and
// 0 a series a column; 1 a column for the types that read their values
// across, else as the grid found it.
void set_orientation(VtChart *chart, const ChartRecord &record) {
  const int type = record.chart_type;
  const bool by_column_types =
      type == 12 || type == 14 || type == 16 || type == 18 || type == 19 || type == 20;
  switch (record.arrangement) {
    case 2:
      chart->SetSeriesOrientation(2);
      break;
    case 0:
    case 3:
      chart->SetSeriesOrientation(3);
      break;
    case 1:
      if (by_column_types) chart->SetSeriesOrientation(3);
      break;
    default:
      break;
  }
}

// The title or the footnote: its linked cells or literal, backdrop, and
// its place (shown only with a text).
void set_text_section(VtChart *chart, const TitleRecord &block, int footnote) {
  VtChartText *section = footnote ? static_cast<VtChartText *>(chart->GetFootnote())
                                  : static_cast<VtChartText *>(chart->GetTitle());
  VtDataGrid *grid = chart->GetDataGrid();
  if (section == nullptr || grid == nullptr) return;
  bool has_text = false;
  if (gives_cells(block.lines)) {
    if (footnote) {
      grid->SetFootnoteRange(cells_of(block.lines));
    } else {
      grid->SetTitleRange(cells_of(block.lines));
    }
    section->SetTextLink(grid, footnote ? grid->GetFootnoteRange() : grid->GetTitleRange());
    has_text = true;
  } else if (block.lines.kind == DATAREF_LITERAL) {
    VtString *text = literal_text(block.lines.literal);
    has_text = text != nullptr && !text->IsEmpty();
    section->SetText(text);
    if (text != nullptr) text->Release();
    VtFont font;
    if (font.FromHostFont(&block.lines.literal->font) == 0) section->SetFont(font);
  }
  section->SetBackdrop(backdrop_of(block.backdrop));
  const int position = chart_position_of_placement(block.placement, footnote);
  section->SetShown(has_text && position >= 0 ? -1 : 0);
  if (position >= 0) section->SetPosition(position);
}

// False when a series could not be made (memory ran out).
bool set_series(VtChart *chart, const ChartRecord &record) {
  if (chart->SyncSeries() != VT_OK) return false;
  VtArray *list = chart->GetSeriesArray();
  for (int i = 0; i < list->GetSize(); i++) {
    auto *series = static_cast<VtSeries *>(list->GetAt(i));
    if (series == nullptr) return false;
    if (record.series != nullptr && i < record.series_capacity)
      series->FromSeriesRecord(record.series[i]);
    series->SetBarSides(record.round_bars != 0 ? kRoundBarSides : kSquareBarSides);
    if (VtBackdrop *labels = vt_new<VtBackdrop>()) {
      labels->FromHostBackdrop(&record.point_backdrop);
      series->SetPointLabelBackdrop(-1, labels);
      labels->Release();
    }
    if (record.chart_type == kHighLowOldType) series->SetSeriesStyle(kHighLowStyle);
  }
  return true;
}

// The record's lights as the library's light records (intensity x 100).
void set_light_and_view(VtChartPlot *plot, const ChartRecord &record) {
  const LightList &list = record.lighting;
  const int count = list.lights != nullptr && list.light_count > 0 ? list.light_count : 0;
  auto *lights =
      count > 0 ? static_cast<LightRecord *>(mem_alloc_zero(sizeof(LightRecord) * count)) : nullptr;
  for (int i = 0; i < count && lights != nullptr; i++) {
    const LightEntry &entry = list.lights[i];
    lights[i] = LightRecord{entry.x, entry.y, entry.z, entry.intensity, 0, 0, 0, {}};
  }
  VtLight3 light;
  light.FromLightSetRecord(LightSetRecord{
      list.ambient, list.edge_flag, static_cast<int16_t>(lights != nullptr ? count : 0), lights});
  mem_free_and_null(&lights);
  plot->SetLight(light);
  VtView3 view;
  view.FromViewRecord(record.view);
  plot->SetRotation(view.GetRotation());
  plot->SetElevation(view.GetElevation());
  plot->SetViewPoint(view.GetViewPoint());
}

void set_base(VtChartPlot *plot, const ChartRecord &record) {
  VtBrush brush;
  brush.FromHostBrush(&record.floor_brush);
  plot->SetBaseBrush(brush);
  VtPen pen;
  pen.FromHostPen(&record.floor_pen);
  plot->SetBasePen(pen);
}

// Label ranges given in the record: the grid takes its series by hand.
void set_label_ranges(VtDataGrid *grid, const ChartRecord &record) {
  if (gives_cells(record.category_labels))
    grid->SetCategoryLabelRange(cells_of(record.category_labels));
  if (gives_cells(record.series_names)) grid->SetSeriesLabelRange(cells_of(record.series_names));
}

void set_axes(VtChartPlot *plot, VtDataGrid *grid, const ChartRecord &record) {
  for (int id = 1; id <= kAxisCount; id++) {
    VtAxis *axis = plot->GetAxis(id);
    if (axis == nullptr) continue;
    const ChartAxis &entry = record.axes[id - 1];
    axis->FromAxisRecord(entry);
    const DataRef &lines = entry.title.lines;
    if (gives_cells(lines)) {
      grid->SetAxisTitleRange(id, cells_of(lines));
      axis->SetTitleLink(grid);
    } else if (lines.kind == DATAREF_LITERAL) {
      VtString *text = literal_text(lines.literal);
      axis->GetTitle().SetText(text);
      if (text != nullptr) text->Release();
      VtFont font;
      if (font.FromHostFont(&lines.literal->font) == 0) axis->GetTitle().SetFont(font);
    } else {
      axis->SetDisplayMode(-1);
    }
  }
  if (VtAxis *x = plot->GetAxis(1)) x->SetHidden(record.x_axis_hidden);
}

void set_surface_and_box(VtChartPlot *plot, const ChartRecord &record) {
  VtSurfaceDesc work;
  work.Assign(plot->GetSurfaceDesc());
  VtPen pen;
  pen.FromHostPen(&record.surface_pen);
  work.SetSurfacePen(pen);
  work.SetElementFlags(record.surface_flags);
  work.SetContourFlags(static_cast<uint16_t>(record.contour_flags));
  work.SetSmoothing(record.smoothing_steps, record.smoothing_steps);
  plot->SetSurfaceDesc(work);
  plot->SetDepthRatio(record.box_depth / 100.0f);
  plot->SetWidthRatio(record.box_width / 100.0f);
}

// The record's title; one that takes its labels from its cells and names
// no title of its own takes the corner label of its source range.
TitleRecord title_of(const ChartRecord &record) {
  TitleRecord title = record.title;
  if (title.lines.kind != DATAREF_NONE || !gives_cells(record.source_range)) return title;
  ChartRecord split{};
  split.arrangement = record.arrangement;
  split.source_range = record.source_range;
  chart_split_source_range(&split);
  // Cell references own nothing: the split's copies need no freeing.
  if (gives_cells(split.title.lines)) title.lines = split.title.lines;
  return title;
}

// Everything after the grid: sections, type, legend, series, plot. False
// when the series cannot all be made.
bool fill_chart(VtChart *chart, const ChartRecord &record, int library_type) {
  VtDataGrid *grid = chart->GetDataGrid();
  set_orientation(chart, record);
  set_text_section(chart, title_of(record), 0);
  set_text_section(chart, record.footnote, 1);
  chart->SetBackdrop(backdrop_of(record.chart_backdrop));
  VtChartPlot *plot = chart->GetPlot();
  if (plot != nullptr) {
    plot->SetBackdrop(backdrop_of(record.plot_backdrop));
    VtBrush wall;
    wall.FromHostBrush(&record.wall_brush);
    plot->SetWallBrush(wall);
  }
  chart->SetChartType(library_type);
  if (VtChartLegend *legend = chart->GetLegend()) legend->FromHostLegend(record.legend);
  if (!set_series(chart, record)) return false;
  if (plot == nullptr) return true;
  set_light_and_view(plot, record);
  set_base(plot, record);
  if (grid != nullptr) set_label_ranges(grid, record);
  if (grid != nullptr) set_axes(plot, grid, record);
  set_surface_and_box(plot, record);
  return true;
}

}  // namespace

int chart_glue_from_record(const ChartRecord *record, VtChart **slot, DrawObject *object) {
  *slot = nullptr;
  const int old_type = record->chart_type == 0 && record->horizontal != 0 ? kHorizontalBarOldType
                                                                          : record->chart_type;
  const int library_type = chart_library_type_of(old_type);
  if (library_type < 0) return CHART_RECORD_REJECTED;
  VtChart *chart = vt_new<VtChart>();
  VtDataGrid *grid = chart != nullptr ? vt_new<VtDataGrid>() : nullptr;
  if (grid == nullptr) {
    vt_delete(chart);
    report_error(ERR_OUT_OF_MEMORY);
    return CHART_RECORD_NO_MEMORY;
  }
  grid->SetSourceRange(gives_cells(record->source_range) ? cells_of(record->source_range)
                                                         : GridRangeRecord{0, -1, 0, -1, -1},
                       current_document);
  // The chart holds the only reference; a grid it did not take goes.
  chart->AttachDataGrid(grid);
  grid->Release();
  // Laid out once here, so the grid has found its series before the
  // record's settings reach them.
  chart->Relayout();
  if (!fill_chart(chart, *record, library_type)) {
    chart->Release();
    report_error(ERR_OUT_OF_MEMORY);
    return CHART_RECORD_NO_MEMORY;
  }
  chart_glue_set_host(chart, object);
  *slot = chart;
  return CHART_RECORD_CONVERTED;
}

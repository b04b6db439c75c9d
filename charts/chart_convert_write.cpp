// A library chart turned into an old chart record as a document of
// version 1 to 3 is written: what the old form holds, field by field.
// The record comes in with its defaults; only the fields named change.
#include <cmath>
#include <cstdint>

#include "charts/chart_convert.h"
#include "charts/chart_record_codes.h"
#include "docfile/chart_record.h"
#include "foundation/memory.h"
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

constexpr int kAxisCount = 4;
constexpr int kRoundBarSides = 20;
constexpr int16_t kLibraryMargin = 100;
constexpr int16_t kBarWidth = 60;

// The range's sheet number is dropped here; on the reading side cells_of puts in the document's
// current sheet.
DataRef cells_ref(const GridRangeRecord &range) {
  return DataRef{range.firstRow, range.lastRow, range.firstCol,
                 range.lastCol,  DATAREF_CELLS, nullptr};
}

bool is_valid(const GridRangeRecord &range) {
  return range.lastRow >= range.firstRow && range.lastCol >= range.firstCol;
}

// The reader divides by 100 to get the ratio back: 1.25 is stored as 125. Results beyond 16 bits
// stop at the limits, so a ratio of 400 gives 32767, not a wrapped 40000.
int16_t percent_of(float ratio) {
  const float value = std::round(ratio * 100.0f);
  // Written as a negated test because NaN fails the comparison: it ends here as INT16_MIN instead
  // of reaching the cast, which is undefined for it.
  if (!(value > INT16_MIN)) return INT16_MIN;
  return value < INT16_MAX ? static_cast<int16_t>(value) : INT16_MAX;
}

void put_text_section(VtChartText *section, TitleRecord *block, int footnote) {
  if (section == nullptr) return;
  section->ToTitleRecord(block);
  section->GetBackdropRef().ToHostBackdrop(&block->backdrop);
  block->placement =
      chart_placement_of_position(section->GetPosition(), section->IsShown(), footnote);
}

// Source, data, category-label and series-name ranges of the grid.
void put_ranges(VtDataGrid *grid, ChartRecord *record) {
  GridRangeRecord source{};
  grid->GetSourceRangeRecord(&source);
  record->source_range = cells_ref(source);
  // The value cells: the series' rectangle, also when the ranges were
  // given by hand (the source would count the label row of a one-row
  // pie as data); the source without series.
  GridRangeRecord data = source;
  // The rectangle runs from the first corner of series 0 to the last corner of the final one:
  // series in columns 1 and 3 over rows 1 to 4 give rows 1 to 4, columns 1 to 3. This relies on
  // the series following one another in grid order.
  const int count = grid->GetSeriesCount();
  if (count > 0) {
    GridRangeRecord first{}, last{};
    grid->GetSeriesRange(0, &first);
    grid->GetSeriesRange(count - 1, &last);
    data = GridRangeRecord{first.firstRow, last.lastRow, first.firstCol, last.lastCol, first.sheet};
  }
  record->data_range = cells_ref(data);
  // Labels given by hand count whatever the orientation says, so that a
  // chart read from an old document stores its labels again.
  const bool by_hand = grid->GetOrientation() == VT_GRID_CUSTOM;
  GridRangeRecord labels{};
  grid->GetCategoryLabelRangeRecord(&labels);
  // Ranges given by hand skip the HasCategoryLabels test, so is_valid alone keeps an empty range
  // out; the record then keeps its default reference.
  if ((by_hand || grid->HasCategoryLabels()) && is_valid(labels))
    record->category_labels = cells_ref(labels);
  grid->GetSeriesLabelRangeRecord(&labels);
  if ((by_hand || grid->HasSeriesLabels()) && is_valid(labels))
    record->series_names = cells_ref(labels);
}

void put_plot(VtChartPlot *plot, ChartRecord *record) {
  plot->GetBackdropRef().ToHostBackdrop(&record->plot_backdrop);
  plot->GetWallBrush().ToHostBrush(&record->wall_brush);
  plot->GetWallPen().ToHostPen(&record->wall_pen);
  for (int id = 1; id <= kAxisCount; id++)
    if (VtAxis *axis = plot->GetAxis(id)) axis->ToAxisRecord(&record->axes[id - 1]);
  if (VtAxis *x = plot->GetAxis(1)) record->x_axis_hidden = x->IsHidden() ? -1 : 0;
  record->pie_start_angle = static_cast<int16_t>(std::trunc(plot->GetStartAngle()));
  record->pie_titles = plot->GetPieLabelPlacement() != 0 ? 1 : 0;
  record->slice_order = static_cast<uint8_t>(plot->GetSliceSortOrder());
  record->size_mode = static_cast<uint8_t>(plot->GetPieTotalMode());
  plot->GetBaseBrush().ToHostBrush(&record->floor_brush);
  record->surface_base_brush = record->floor_brush;
  plot->GetBasePen().ToHostPen(&record->floor_pen);
  const VtSurfaceDesc &surface = plot->GetSurfaceDesc();
  surface.GetSurfacePen().ToHostPen(&record->surface_pen);
  record->surface_flags = static_cast<int16_t>(surface.GetElementFlags());
  record->contour_flags = static_cast<int16_t>(surface.GetContourFlags());
  // The record holds one step count where the library takes two; the first is kept, and the reader
  // sets both from it.
  record->smoothing_steps = static_cast<int16_t>(surface.GetSmoothing(0));
  record->box_width = percent_of(plot->GetWidthRatio());
  record->box_depth = percent_of(plot->GetDepthRatio());
  plot->GetView().ToViewRecord(record->view);
}

// The record owns a copy of the plot's lights; none when memory fails.
void put_lights(VtChartPlot *plot, ChartRecord *record) {
  LightSetRecord set{};
  plot->GetLight().ToLightSetRecord(set);
  // Earlier lights go before the new list is set, and the count is written only together with its
  // table, so an early return leaves no entries but still the ambient value and edge flag.
  chart_record_drop_lights(record);
  record->lighting.ambient = set.ambient;
  record->lighting.edge_flag = set.flags;
  if (set.count <= 0 || set.lights == nullptr) return;
  auto *lights = static_cast<LightEntry *>(mem_alloc_zero(sizeof(LightEntry) * set.count));
  if (lights == nullptr) return;
  for (int i = 0; i < set.count; i++) {
    const LightRecord &light = set.lights[i];
    lights[i] = LightEntry{light.x, light.y, light.z, light.intensity};
  }
  record->lighting.lights = lights;
  record->lighting.light_count = set.count;
}

// One entry a series; 0 when the table cannot be made.
int put_series(VtChart *chart, ChartRecord *record) {
  VtArray *list = chart->GetSeriesArray();
  const int count = list->GetSize();
  record->series_capacity = static_cast<int16_t>(count);
  record->bar_slots = static_cast<int16_t>(count);
  if (count == 0) return 1;
  record->series = static_cast<SeriesEntry *>(mem_alloc_zero(sizeof(SeriesEntry) * count));
  // The capacity goes back to 0 so that it does not promise entries in a table that was not made.
  if (record->series == nullptr) {
    record->series_capacity = 0;
    return 0;
  }
  for (int i = 0; i < count; i++) {
    const auto *series = static_cast<const VtSeries *>(list->GetAt(i));
    series->ToSeriesRecord(&record->series[i]);
    if (series->IsStacked() != 0) record->stacking = 1;
    // The record has one flag for the chart, so series 0 decides; the reader then gives every
    // series 20 sides or 4.
    if (i == 0 && series->GetBarSides() == kRoundBarSides) record->round_bars = 1;
  }
  return 1;
}

}  // namespace

// The series go in late because put_series raises the stacking flag that is cleared on the way.
// Its failure does not stop the work: the other fields are filled all the same and just the result
// turns 0.
int chart_glue_to_record(VtChart *chart, ChartRecord *record) {
  put_text_section(chart->GetTitle(), &record->title, 0);
  put_text_section(chart->GetFootnote(), &record->footnote, 1);
  chart->GetBackdrop().ToHostBackdrop(&record->chart_backdrop);
  chart->SyncSeries();
  if (VtDataGrid *grid = chart->GetDataGrid()) {
    put_ranges(grid, record);
    record->point_count = static_cast<int16_t>(grid->GetPointCount());
    record->series_count = static_cast<int16_t>(grid->GetSeriesCount());
  }
  record->layout_locked = 0;
  record->margin = kLibraryMargin;
  record->chart_type = chart_old_type_of(chart->GetChartType());
  record->kept_head_1 = 1;
  record->values_per_series = 1;
  record->stacking = 0;
  // For code 1 the reader leaves the orientation the grid found, except for old types 12, 14, 16
  // and 18 to 20, which it turns to a series a column.
  record->arrangement = 1;
  if (VtChartLegend *legend = chart->GetLegend()) legend->ToHostLegend(&record->legend);
  if (VtChartPlot *plot = chart->GetPlot()) {
    put_plot(plot, record);
    put_lights(plot, record);
  }
  const int16_t old_type = record->chart_type;
  // Old types 0 to 4 are their own base type and others fall back to 0: type 3 gives 3, while type
  // 12 or a negative type gives 0.
  record->base_type = old_type >= 0 && old_type <= 4 ? old_type : 0;
  record->bar_width = kBarWidth;
  // With a nonzero value here the reader would take type 0 for type 21.
  record->horizontal = 0;
  record->kept_bar_1 = record->base_type;
  record->stacked = 0;
  record->kept_bar_2 = 0;
  const int ok = put_series(chart, record);
  record->chart_id = -1;
  record->use_count = 1;
  return ok;
}

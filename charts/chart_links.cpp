/*
 * Walks the cell ranges a chart refers to and hands each to a callback, stopping at the first one
 * that answers false. The helpers share one convention, true to go on and false to stop, so the
 * public walk can chain them and pass a stop straight up. Copying cells runs on the same walk: its
 * state travels through the untyped context pointer, and the status left there is the result.
 */
#include "charts/chart_links.h"

#include "sheet/block_copy.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/lib/data_grid.h"
#include "vt/plot/plot.h"

namespace {

// The block copy that keeps cells where they are.
constexpr int kCopyCellsMode = 1;

bool visit_link(const VtGridRange *link, ChartLinkVisit visit, void *context) {
  if (link == nullptr) return true;
  GridRangeRecord range{};
  link->GetRange(&range);
  return visit(range, context);
}

// An inverted range is passed over without stopping the walk: rows 3 to 2 are skipped, while rows
// 3 to 3 are one row and are visited if the columns are in order too.
bool visit_valid(const GridRangeRecord &range, ChartLinkVisit visit, void *context) {
  const bool valid = range.lastRow >= range.firstRow && range.lastCol >= range.firstCol;
  return !valid || visit(range, context);
}

bool visit_grid_labels(const VtDataGrid &grid, ChartLinkVisit visit, void *context) {
  GridRangeRecord names{}, categories{};
  grid.GetSeriesLabelRangeRecord(&names);
  grid.GetCategoryLabelRangeRecord(&categories);
  return visit_valid(names, visit, context) && visit_valid(categories, visit, context);
}

bool visit_axis_titles(VtChart *chart, ChartLinkVisit visit, void *context) {
  const VtChartPlot *plot = chart->GetPlot();
  if (plot == nullptr) return true;
  for (int id = 1; id <= 4; id++) {
    const VtAxis *axis = plot->GetAxis(id);
    if (axis != nullptr && !visit_link(axis->GetTitle().GetTextLink(), visit, context))
      return false;
  }
  return true;
}

// The chart's series count drives the loop, not the grid's: with 5 series on a grid of 3, indexes
// 0 to 2 give their own ranges, and 3 and 4 each give the whole source range.
bool visit_series(VtChart *chart, const VtDataGrid &grid, ChartLinkVisit visit, void *context) {
  const int count = chart->GetSeriesArray()->GetSize();
  for (int i = 0; i < count; i++) {
    GridRangeRecord range{};
    if (i < grid.GetSeriesCount()) {
      grid.GetSeriesRange(i, &range);
    } else {
      grid.GetSourceRangeRecord(&range);
    }
    if (!visit(range, context)) return false;
  }
  return true;
}

struct CellCopy {
  WorksheetDocument *source;
  int16_t source_sheet;
  WorksheetDocument *destination;
  int16_t destination_sheet;
  int status;
};

// Both ends get the same rows and columns, so only document and sheet differ. A zero status ends
// the walk.
bool copy_cells(const GridRangeRecord &range, void *context) {
  auto &copy = *static_cast<CellCopy *>(context);
  const int16_t rows[2] = {range.firstRow, range.lastRow};
  const int16_t columns[2] = {range.firstCol, range.lastCol};
  const int16_t from[2] = {copy.source_sheet, copy.source_sheet};
  const int16_t to[2] = {copy.destination_sheet, copy.destination_sheet};
  copy.status = sheet_copy_block(rows, columns, copy.source, from, rows, columns, copy.destination,
                                 to, kCopyCellsMode);
  return copy.status != 0;
}

int16_t current_sheet_of(const WorksheetDocument *document) {
  return document != nullptr ? document->current_sheet : -1;
}

}  // namespace

bool chart_for_each_link(VtChart *chart, ChartLinkVisit visit, void *context) {
  const VtChartText *texts[] = {chart->GetTitle(), chart->GetFootnote()};
  for (const VtChartText *text : texts)
    if (text != nullptr && !visit_link(text->GetTextLink(), visit, context)) return false;
  const VtDataGrid *grid = chart->GetDataGrid();
  if (grid != nullptr && !visit_grid_labels(*grid, visit, context)) return false;
  if (!visit_axis_titles(chart, visit, context)) return false;
  return grid == nullptr || visit_series(chart, *grid, visit, context);
}

int chart_glue_copy_linked_cells(WorksheetDocument *destination, VtChart *chart) {
  WorksheetDocument *source = sheet_current_view_document();
  CellCopy copy{source, current_sheet_of(source), destination, current_sheet_of(destination), 0};
  // The walk's answer is not needed, since the copy that stops it leaves its 0 in the status.
  chart_for_each_link(chart, copy_cells, &copy);
  return copy.status;
}

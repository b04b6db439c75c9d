/*
 * Translates between cells and printed pages. page_grid_of_sheet settles the printed area and
 * points one PageAxis per direction at the break runs; the runs are not copied, so a grid is good
 * only while those arrays stay in place. page_axis_index goes from an index to its page and
 * page_axis_span from a page to its first index, and both must walk the runs by the same rules or
 * numbers and ranges would disagree.
 */
#include "sheetwin/page_grid.h"

#include "sheet/cell_storage.h"
#include "sheet/draw_object.h"
#include "sheet/range_walk.h"
#include "sheet/row_table.h"
#include "sheet/row_vector_stamp.h"
#include "sheet/sheets.h"

namespace {

// A run's period; runs are checked as they enter a document, and a period
// below 1 still counts as 1 here.
int period_of(const BreakRun &run) { return run.per_page < 1 ? 1 : run.per_page; }

// The used range of a sheet from its row vectors, kept in the sheet's
// record until a row vector changes anywhere: page numbering asks it of
// every sheet before the one it counts in, once per formula.
void cell_extent(WorksheetDocument *document, SheetRecord *record, int16_t *last_row,
                 int16_t *last_column) {
  KeptUsedRange &kept = record->kept_used;
  // The stamp is kept one higher than the counter, so a kept stamp of 0 does not match even while
  // the counter is 0.
  if (kept.stamp != row_vector_stamp + 1) {
    // sheet_used_range works on the current document and sheet, so these are switched for the call
    // and put back before anything else can see the change.
    WorksheetDocument *saved_document = current_document;
    const int16_t saved_sheet = current_sheet;
    current_document = document;
    current_sheet = record->sheet_id;
    sheet_used_range(1);
    current_document = saved_document;
    current_sheet = saved_sheet;
    kept = {row_vector_stamp + 1, used_last_row, used_last_col};
  }
  *last_row = kept.last_row;
  *last_column = kept.last_column;
}

}  // namespace

int page_axis_index(const PageAxis &axis, int index) {
  int start = axis.first;
  int pages = 0;
  int period = 0;
  for (int i = 0; i < axis.count; i++) {
    const BreakRun &run = axis.runs[i];
    // Taken before the skip below, so that a run ending before the start can still give the period
    // for the rest of the axis.
    period = period_of(run);
    if (run.last < start) continue;
    // With runs to index 99 by 50 and to 159 by 30, starting at 0, index 130 lies in the second
    // run: 2 + (130 - 100) / 30 = page 3.
    if (index <= run.last) return pages + (index - start) / period;
    pages += (run.last - start + 1) / period;
    start = run.last + 1;
  }
  // Past the last run of that example, index 200 gives 4 + (200 - 160) / 30 = page 5.
  return period > 0 ? pages + (index - start) / period : pages;
}

int page_axis_count(const PageAxis &axis) { return page_axis_index(axis, axis.last) + 1; }

void page_axis_span(const PageAxis &axis, int page, int *start, int *period) {
  int s = axis.first;
  int step = 0;
  for (int i = 0; i < axis.count; i++) {
    const BreakRun &run = axis.runs[i];
    step = period_of(run);
    if (run.last < s) continue;
    const int band = (run.last - s + 1) / step;
    // In the same example page 3 passes the first band of 2 pages, leaving 1, and starts at 100 +
    // 30 * 1 = 130.
    if (page < band) {
      *start = s + step * page;
      *period = step;
      return;
    }
    page -= band;
    s = run.last + 1;
    if (run.last >= axis.last) break;
  }
  // Three endings: the runs used up the axis, so the page does not exist; the rest goes on in the
  // last period; or there were no runs and the whole axis is page 0.
  if (s > axis.last) {
    *start = s;
    *period = 1;
  } else if (step > 0) {
    *start = s + step * page;
    *period = step;
  } else {
    *start = page == 0 ? s : axis.last + 1;
    *period = axis.last - s + 1;
  }
}

int page_grid_of_sheet(WorksheetDocument *document, int sheet, PageGrid *grid) {
  SheetRecord *record = sheet_record_of(document, sheet);
  if (record == nullptr) return 0;
  const bool current = sheet == document->current_sheet;
  SheetBounds print = current ? document->print_area : record->print_area;
  // An unset print range becomes the whole sheet, whose ends are then drawn in to the used range
  // below.
  if (print.first_row == BOUNDS_UNSET) print = {0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN};
  int16_t last_row = 0;
  int16_t last_column = 0;
  cell_extent(document, record, &last_row, &last_column);
  for (const DrawObject *o = record->objects; o != nullptr; o = o->next) {
    if (o->last_row > last_row) last_row = o->last_row;
    if (o->last_column > last_column) last_column = o->last_column;
  }
  grid->area = print;
  // Each end is treated by itself: a range with a fixed last column but open rows keeps that
  // column and takes the last used row.
  if (print.last_row == SHEET_LAST_ROW) grid->area.last_row = last_row;
  if (print.last_column == SHEET_LAST_COLUMN) grid->area.last_column = last_column;
  grid->rows = {current ? document->row_breaks : record->row_breaks,
                current ? document->row_break_count : record->row_break_count, grid->area.first_row,
                grid->area.last_row};
  grid->columns = {current ? document->column_breaks : record->column_breaks,
                   current ? document->column_break_count : record->column_break_count,
                   grid->area.first_column, grid->area.last_column};
  // Keeps the axis functions from reading runs through a null pointer.
  if (grid->rows.runs == nullptr) grid->rows.count = 0;
  if (grid->columns.runs == nullptr) grid->columns.count = 0;
  return 1;
}

bool page_grid_empty(const PageGrid &grid) {
  return grid.area.last_row < grid.area.first_row || grid.area.last_column < grid.area.first_column;
}

int page_grid_page_of(const PageGrid &grid, int row, int column) {
  // Row page 1 and column page 1 with 3 row pages give 1 + 3 * 1 + 1 = page 5.
  return page_axis_index(grid.rows, row) +
         page_axis_count(grid.rows) * page_axis_index(grid.columns, column) + 1;
}

int page_grid_page_count(const PageGrid &grid) {
  // An empty axis without runs would still count as one page, so emptiness is tested first.
  if (page_grid_empty(grid)) return 0;
  return page_axis_count(grid.rows) * page_axis_count(grid.columns);
}

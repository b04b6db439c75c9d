// How a sheet falls into printed pages: its printed area (the print range,
// its open ends replaced by the used range, drawing objects included) cut
// into pages by the automatic page-break runs of each axis. Pages are
// numbered down the rows first, then across the columns.
#ifndef VORLA_SHEETWIN_PAGE_GRID_H
#define VORLA_SHEETWIN_PAGE_GRID_H

#include <cstdint>

#include "sheet/document.h"

// One axis: its break runs and the printed indexes first..last. A run
// says that the indexes after the previous run up to its last index form
// pages of its period each; runs ending before `first` are skipped. Past
// the last run the rest counts in pages of the last period (one page when
// there is no run), so that a short list from a file still gives pages.
struct PageAxis {
  const BreakRun *runs;
  int count;
  int first;
  int last;
};

// The 0-based page along the axis of `index` (first <= index).
int page_axis_index(const PageAxis &axis, int index);
// The pages along the axis.
int page_axis_count(const PageAxis &axis);
// The first index of 0-based page `page` along the axis and the page's
// period; the start lies past `last` when there is no such page.
void page_axis_span(const PageAxis &axis, int page, int *start, int *period);

// The printed area of a sheet and its axes.
struct PageGrid {
  SheetBounds area;  // first..last printed row and column
  PageAxis rows;
  PageAxis columns;
};

// The grid of sheet id `sheet` of `document`: its print range and runs
// from the document's current-sheet fields for its current sheet, else
// from the sheet's record. The used range is kept in the sheet's record
// until a row vector changes. 0 for a sheet that does not exist.
int page_grid_of_sheet(WorksheetDocument *document, int sheet, PageGrid *grid);
// Whether the area holds no cell (its used range ends before it starts).
bool page_grid_empty(const PageGrid &grid);
// The 1-based page of a cell of the area, or its pages in all.
int page_grid_page_of(const PageGrid &grid, int row, int column);
int page_grid_page_count(const PageGrid &grid);

#endif

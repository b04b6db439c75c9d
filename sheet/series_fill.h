// The series fill: the cells of each selected range become a series that
// starts with the range's first cell, a linear number series up to the
// last cell's number (or stepping by 1), or the month, short month,
// weekday or quarter names continuing from the name in the first cell.
#ifndef VORLA_SHEET_SERIES_FILL_H
#define VORLA_SHEET_SERIES_FILL_H

#include "foundation/pstring.h"

// The name lists a series may run through, in the order they are tried.
enum SeriesList {
  SERIES_MONTHS = 0,         // entry 0 is no month
  SERIES_MONTH_ABBREVS = 1,  // entry 0 is no month
  SERIES_WEEKDAYS = 2,
  SERIES_QUARTERS = 3,
  SERIES_LIST_COUNT = 4,
  SERIES_NUMBERS = 4,  // the mode of a number series
};

// One name list: the core's loaded names (core_init), their count and the
// length of the longest.
struct SeriesNames {
  LenString *const *names;
  int count;
  int max_length;
};

// The list `list` (SeriesList below SERIES_LIST_COUNT).
SeriesNames series_names(int list);

// The walker's preparation step, once per selected range with the
// walker's range set: reads the first and last cells and sets the series.
void series_prepare();
// The walker's cell step: the walker's cell takes its place in the series.
// 0 (the walk stops) when memory runs out.
int series_cell();

// The series fill of the front worksheet window's selection, the
// dispatcher's command: storage made, protection checked, each range
// repainted and its listeners told. 1, or 0 when a check or a step
// failed.
int series_fill_selection();

#endif

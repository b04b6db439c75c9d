// The chart queries of function page 254: settings of the selected chart
// of the active worksheet window, of its selected axis or series.
#ifndef VORLA_CHARTS_CHART_QUERIES_H
#define VORLA_CHARTS_CHART_QUERIES_H

#include "formula/chart_query_page.h"

class VtSeries;
struct ValueRecord;

// The answer of query `id` (formula/chart_query_page.h) into `out`.
void chart_queries_answer(int id, ValueRecord *out);

// The old chart type number of a library chart type (0 past 26).
int chart_glue_old_type(int library_type);
// The combination style of the series' current drawing method: 1 bar, 2
// line, 3 area, 4 step; 0 for later methods or none.
int chart_glue_combination_style(const VtSeries &series);

#endif

// The chart queries of function page 254: settings of the selected chart
// of the active worksheet window, of its selected axis or series.
#ifndef VORLA_CHARTS_CHART_QUERIES_H
#define VORLA_CHARTS_CHART_QUERIES_H

class VtSeries;
struct ValueRecord;

// True for the page-254 ids the chart queries answer (40 to 61, 67 to
// 78, 102 to 126, 135 to 141, 158 and 161).
bool chart_query_id(int id);
// Runs chart query `id` with `top` the stack top: pushes one value and
// returns the new top (null when the stack cannot grow, error 21 posted).
// Without a selected chart, or the selected axis or series a query
// needs, the value is 0.
ValueRecord *chart_vm_selected_chart_function(int id, ValueRecord *top);

// Puts the answer of query `id` into `out` (a cleared entry); the
// charts install chart_queries_answer at start-up.
extern void (*chart_query_answer)(int id, ValueRecord *out);
void chart_queries_answer(int id, ValueRecord *out);

// The old chart type number of a library chart type (0 past 26).
int chart_glue_old_type(int library_type);
// The combination style of the series' current drawing method: 1 bar, 2
// line, 3 area, 4 step; 0 for later methods or none.
int chart_glue_combination_style(const VtSeries &series);

#endif

// The chart queries of function page 254: settings of the selected chart
// of the active worksheet window, of its selected axis or series. The
// answers read the chart library; the charts install them at start-up.
#ifndef VORLA_FORMULA_CHART_QUERY_PAGE_H
#define VORLA_FORMULA_CHART_QUERY_PAGE_H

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
// charts install chart_queries_answer (charts/chart_queries.h) at
// start-up, until then every answer is 0.
extern void (*chart_query_answer)(int id, ValueRecord *out);

#endif

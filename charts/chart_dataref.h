// Chart data references: where a chart series takes its data from, a
// range of cells or a literal list written in a script.
#ifndef VORLA_CHARTS_CHART_DATAREF_H
#define VORLA_CHARTS_CHART_DATAREF_H

#include "docfile/chart_dataref.h"
#include "foundation/pstring.h"

// Builds the list of a literal data reference from `text`: numbers
// separated by the list separator. 0 with error 21 when memory fails, with
// error 12 for a number beyond the range of doubles.
int chart_dataref_parse_list(ChartDataRef *ref, const LenString *text);

#endif

// What the worksheet window and the drawing objects ask of sheet charts.
#ifndef VORLA_CHARTS_CHART_GLUE_H
#define VORLA_CHARTS_CHART_GLUE_H

#include <cstdint>

struct DrawObject;

// A test on one cell reference {first row, last row, first column, last
// column} of a chart.
using ChartRefTest = bool (*)(const int16_t reference[4], const void *context);

// 1 when the test holds for one of the chart's cell references.
int chart_any_reference(const void *chart, ChartRefTest test, const void *context);
// Ends the selection of parts inside a chart whose object is deselected.
void chart_clear_selection(void *chart);
// Shows or hides the selection of the charts of a worksheet window.
void chart_selection_display(DrawObject *charts, int on);

#endif

// The chart functions of bytecode page 240: 48 readers of chart, axis and
// series settings. Each finds its chart (and axis or series) by the
// arguments of one of six patterns and pushes one value.
#ifndef VORLA_CHARTS_CHART_FUNCTIONS_H
#define VORLA_CHARTS_CHART_FUNCTIONS_H

#include <cstdint>

class VtAxis;
class VtChart;
class VtSeries;
struct FunctionList;
struct ValueRecord;
struct WorksheetDocument;

// Which arguments a chart function takes (the last is on top):
// A [[chart,] axis], B [[chart,] series], C [[chart,] series,] selector,
// D [chart], E [chart,] selector, F [[[chart,] series,] point,] selector.
enum ChartPattern : uint8_t {
  CHART_AXIS,
  CHART_SERIES,
  CHART_SERIES_SELECTOR,
  CHART_ONLY,
  CHART_SELECTOR,
  CHART_POINT_CELL
};

// What a chart function works on, found from its arguments.
struct ChartCall {
  VtChart *chart;
  VtAxis *axis;
  VtSeries *series;
  int selector;                 // -1 when it did not convert
  int point;                    // from 1; the series' last point when not given
  WorksheetDocument *document;  // whose cells the chart reads
};

// Puts the function's result into `out`; 0, or an error code.
typedef int (*ChartFunction)(const ChartCall &call, ValueRecord *out);

struct ChartFunctionEntry {
  ChartPattern pattern;
  ChartFunction run;
};

constexpr int CHART_FUNCTION_COUNT = 48;
extern const ChartFunctionEntry chart_functions[CHART_FUNCTION_COUNT];

// How the last chart function call ended: word 0, or -1 with the error
// code the call left as its value. Valid until the next call.
struct ChartFunctionStatus {
  int16_t word;
  int16_t error;
};

// Runs the chart function whose id byte `*cursor` points at, with `top`
// the stack top: leaves the cursor after the count byte and returns the
// new top (null when the stack cannot grow). A failed call leaves its
// error value; an id above 47 gives error 35. A light table that cannot
// be made is a value (error 21), not a failed call.
ValueRecord *chart_vm_function(ValueRecord *top, const uint8_t **cursor);
const ChartFunctionStatus &chart_vm_status();

// The rows of opcodes 768 to 815, which the window layers install.
extern const FunctionList chart_function_list;

#endif

// Selecting items inside a chart by statement: the select statement
// hands the bytes after its object list to each chart it selected. The
// item clause is a code byte and its operands:
//   0, 7  the whole chart     1 title   2 footnote   3 legend   5 plot
//         (one ignored byte each)
//   4     byte e: 1 every series, else a value list of series designators
//   6     byte e: 1 the X, Y, Z and second Y axes, else a value list of
//         axis ids and a byte t (0 the axes, else their titles)
//   8     one byte, nothing selected
//   9     two bytes, a point number and a value list of series: that
//         point of each series
//   10    one byte, a point number and a value list: that point's label
//   above 10 nothing.
// A value list is a run of operands each after a non-zero byte, ended by
// a zero byte; an array operand gives its elements (the last index
// fastest) and ends the list. A series designator is a series number
// (0 or below every series) or a legend text in any case.
#ifndef VORLA_CHARTS_CHART_SELECT_H
#define VORLA_CHARTS_CHART_SELECT_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/value.h"

class VtChart;

// The walk over a value list: its first operand, the read position, the
// value handed out last, the array being walked with its indexes, and the
// buffer of the last text read.
struct ChartArgIterator {
  const uint8_t *start;
  const uint8_t *cursor;
  ValueRecord value;  // owned unless it is an element of `array`
  ValueRecord array;  // the array operand, owned; tag VAL_EMPTY when none
  uint16_t index[ARRAY_MAX_DIMS];
  int16_t owns_value;
  int16_t ended;  // an array's elements ran out: the list is over
  LenString text[PSTR_MAX_LEN + 2];
};

// A new walk starting at `stream` (the byte before the first operand).
void chart_glue_begin_args(ChartArgIterator *it, const uint8_t *stream);
// Back to the first operand, the values held released.
void chart_glue_rewind_args(ChartArgIterator *it);
// Releases the values the walk holds.
void chart_glue_end_args(ChartArgIterator *it);
// The next value of the list into *value (valid until the next call);
// 1 when one was produced, 0 at the end of the list or when an operand
// could not be read.
int16_t chart_glue_next_arg_value(ChartArgIterator *it, const ValueRecord **value);

// Selects the items the clause at `stream` names in `chart`: the first
// keeping the chart's present selection when `extend` is 1 (replacing it
// when 0), every further one added to it.
void chart_glue_select_items(const uint8_t *stream, VtChart *chart, int extend);
// Ends the selection of items inside the chart (its object was left).
void chart_glue_clear_selection(VtChart *chart);

#endif

// How scripts reach charts: a chart of the active worksheet window named
// by object id or name (0 the selected chart), an axis or series of it by
// number (0 the one selected inside the chart), the kinds of what is
// selected inside a chart, and chart data made into script values.
#ifndef VORLA_CHARTS_CHART_VM_H
#define VORLA_CHARTS_CHART_VM_H

#include <cstdint>

#include "foundation/pstring.h"

class VtAxis;
class VtBrush;
class VtChart;
class VtChartText;
class VtColor;
class VtGridRange;
class VtList;
class VtPen;
class VtSeries;
class VtString;
class VtTextBlock;
struct GridRangeRecord;
struct ValueRecord;
struct WindowRecord;
struct WorksheetDocument;

// Error values the chart functions give.
enum : int {
  CHART_ERR_SELECTOR = 12,    // a selector or item outside its range
  CHART_ERR_NO_WINDOW = 13,   // no worksheet window
  CHART_ERR_NO_ARRAY = 21,    // an array cannot be made
  CHART_ERR_NOT_FOUND = 62,   // no such chart, axis or series
  CHART_ERR_UNKNOWN_ID = 35,  // a chart function id above 47
};

// Makes the active worksheet window the current one; that window, or null
// when there is none.
WindowRecord *chart_glue_activate_window();

// The chart of the active window's chart object with that id (widened
// with its sign), or of the first selected chart object for 0; null
// without one or without a window.
VtChart *chart_glue_find_chart(int16_t id);
// The chart of the first on-screen chart object whose name equals
// `name` (case ignored), or null.
VtChart *chart_glue_find_chart_by_name(const LenString *name);
// The chart a script value designates: a number is an id, a text a
// name, anything else (or what does not convert) the selected chart.
VtChart *chart_glue_value_chart(ValueRecord *designator);
// Axis 1 X, 2 Z, 3 Y, 4 second Y; any other number the first axis
// selected inside the chart. Null when there is none.
VtAxis *chart_glue_find_axis(VtChart *chart, int16_t n);
// Series n (from 1) of the chart's ordered series; 0 the first selected
// series. Null when there is none.
VtSeries *chart_glue_find_series(VtChart *chart, int16_t n);
// The list is emptied, then holds the axes (series) selected inside the
// chart in selection order: a series once per series or point selection.
void chart_glue_collect_selected_axes(VtList *list, VtChart *chart);
void chart_glue_collect_selected_series(VtList *list, VtChart *chart);
// 1 when some series of the chart is stacked, else 0.
int chart_glue_any_series_stacked(VtChart *chart);

// The item kind (0 to 14) of the chart's first selection, or of its
// selection n (from 1); 0 when there is none.
int chart_glue_selected_kind_raw(const VtChart *chart);
int chart_glue_selected_kind_raw_at(const VtChart *chart, int n);
// The sheet's kind of an item kind: 0 none or the whole chart, 1 title,
// 2 footnote, 3 legend, 4 series, 5 plot, 6 axis, 7 axis title, 8 a
// label, 9 a data point.
int chart_glue_host_item_kind(int raw);

// Script values of chart data (the value is overwritten, not released).
// A colour as red + 256 x green + 65536 x blue.
void chart_glue_color_to_value(ValueRecord *value, const VtColor &color);
// A ratio x 100, truncated toward zero once the representation error
// is taken off (0.29 gives 29).
void chart_glue_percent_to_value(ValueRecord *value, double ratio);
// A real number.
void chart_glue_real_to_value(ValueRecord *value, double x);
// A reference to the range on its own sheet of `document`.
void chart_glue_range_record_to_value(ValueRecord *value, const GridRangeRecord &range,
                                      WorksheetDocument *document);
void chart_glue_range_to_value(ValueRecord *value, const VtGridRange &range,
                               WorksheetDocument *document);
// The first 255 characters of the text.
void chart_glue_string_to_value(ValueRecord *value, const VtString *text);
// A text block: a reference to its linked cells, else its text, else 0.
void chart_glue_block_value(const VtTextBlock &block, ValueRecord *value,
                            WorksheetDocument *document);
// The same of a title or footnote (0 without one).
void chart_glue_text_value(VtChartText *section, ValueRecord *value, WorksheetDocument *document);
// Part `selector` of a pen (0 colour, 1 second colour, 2 flag byte, 3
// width, 4 style code, 5 and 6 the style byte's upper bit pairs) or a
// brush (0 foreground, 1 background, 2 pattern). 0, or error 12 for
// another selector (nothing written).
int chart_glue_pen_part(ValueRecord *value, const VtPen &pen, int selector);
int chart_glue_brush_part(ValueRecord *value, const VtBrush &brush, int selector);
// The document whose cells the chart reads.
WorksheetDocument *chart_glue_chart_document(const VtChart *chart);

#endif

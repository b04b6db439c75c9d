// What the worksheet window and the drawing objects ask of sheet charts.
#ifndef VORLA_CHARTS_CHART_GLUE_H
#define VORLA_CHARTS_CHART_GLUE_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/chart_hooks.h"

struct DrawObject;
struct ValueRecord;
struct WorksheetDocument;

// The chart library's one-time host set-up with the model's chart hooks
// (sheet/chart_hooks.h), for tests that make, read, write or free charts
// without the program's start-up.
void chart_glue_init();
// Installs the charts' entries into the model's chart hooks: the program
// does so before its core set-up, which starts the library through them
// when the drawing-object templates are made, after the name lists.
void chart_glue_install_hooks();

// 1 when the test holds for one of the chart's cell references.
int chart_any_reference(const VtChart *chart, ChartRefTest test, const void *context);
// Takes the cells the chart links to along into `document` (the
// clipboard's), then has the chart read its cells there. 1, or 0 without
// a document or chart.
int chart_glue_relink_ranges(WorksheetDocument *document, VtChart *chart);
// What is selected inside a chart, in the sheet's kinds: 0 nothing or
// the whole chart, 1 title, 2 footnote, 3 legend, 4 series, 5 plot, 6
// axis, 7 axis title, 8 a label, 9 a data point. The kind of the chart's
// first selection, and of its selection n (from 1; 0 without one).
int chart_glue_selected_item_kind(const VtChart *chart);
int chart_glue_selected_item_kind_at(const VtChart *chart, int n);
// The selection functions' value of the chart's selection n (a number in
// `value`; anything else: the first selection): a series' number, a data
// point's {series, point}, an axis id, else 0; error 12 without a
// selection, 21 when the array cannot be made.
void chart_glue_selected_item_value(const VtChart *chart, ValueRecord *value);
// The chart is in manual-layout mode, its items selected one by one.
int chart_glue_is_manual_layout(const VtChart *chart);
// Sets the menu states (512 bytes by command number, bit 0 enabled, bit
// 1 checked) of the chart commands: the chart's type, its section
// positions, the axis or series selected in it, its 3D, stacking and
// orientation entries. Called for the first selected chart and again for
// each further item of that chart, which leaves the same states.
void chart_glue_fill_menu_state(const void *chart, uint8_t *states);
// The entries of the axis or series selected in the chart, each set once
// (the axis entries while s[146] is 0, the series' while s[155] is 0).
void chart_glue_fill_item_menu_state(const void *chart, uint8_t *states);

#endif

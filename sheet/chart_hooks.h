// What the model, the document files, the drawing objects and the
// worksheet window ask of the charts: starting the library, reading and
// writing a chart as the chart library's archive or as the older
// engine's record, the element selected inside a chart, taking the cells
// a chart links to along to the clipboard, the chart statement's element
// action, the paste-into-charts flag, and a chart object's chart:
// released, copied and its cell references tested (what the windows show
// of a chart and what the user does inside one go through the drawing
// objects' own table, objects/chart_interaction_hooks.h).
// Calls that reach the chart library go through this table, so that the
// library's own calls down into the model close no loop. The charts' entries
// (charts/chart_convert.h, charts/chart_glue.h, charts/chart_object.h,
// charts/chart_device.h and charts/chart_host_hooks.h say what each takes
// and gives) are installed at start-up before the core is set up
// (chart_glue_install_hooks), or with the library itself by tests
// (chart_glue_init). Until then the library is not started and no chart
// exists: none can be read or written ("not available", error 35, for an
// archive; 0 for a record) or copied, no object holds one to place or
// release (a reference is only cleared), no chart has an element selected
// or a cell reference, a chart has no cells to take along, the element
// action is not available, the flag is not kept and the display counts
// as monochrome.
#ifndef VORLA_SHEET_CHART_HOOKS_H
#define VORLA_SHEET_CHART_HOOKS_H

#include <cstdint>

class VtChart;
struct ChartRecord;
struct DrawObject;
struct WorksheetDocument;

// A test on one cell reference {first row, last row, first column, last
// column} of a chart.
using ChartRefTest = bool (*)(const int16_t reference[4], const void *context);

// What turning an old chart record into a chart gave: a chart, no memory
// (the read fails), or a record no version of the program writes (an
// unknown chart type: its object is dropped, the rest reads).
enum ChartRecordResult : int {
  CHART_RECORD_CONVERTED = -1,
  CHART_RECORD_NO_MEMORY = 0,
  CHART_RECORD_REJECTED = 1,
};

struct ChartHooks {
  // start: starts the chart library once the name lists are loaded (its
  // dates and units take the host's names); again does nothing.
  void (*start)();
  // save: the chart's archive at *position, which moves past it; 1 on
  // success.
  int (*save)(uint8_t **position, VtChart *chart);
  // load: a chart from the archive at *cursor, which moves past it, into
  // *slot (null on failure), knowing `object` as its own; 1 on success.
  int (*load)(uint8_t **cursor, VtChart **slot, DrawObject *object);
  // to_record: fills a record made with its defaults from the chart; its
  // chart id is then the number to store. 1, or 0 when its series table
  // cannot be made.
  int (*to_record)(VtChart *chart, ChartRecord *record);
  // from_record: a new chart of the record into *slot (null unless
  // converted), knowing `object` as its own: one of ChartRecordResult.
  int (*from_record)(const ChartRecord *record, VtChart **slot, DrawObject *object);
  // selected_item_kind: the kind code of the element selected inside the
  // chart, 0 for none.
  int (*selected_item_kind)(const VtChart *chart);
  // relink_ranges: the chart's linked cells into `document` (the
  // clipboard's), read there by the chart; 1, or 0 without a document or
  // chart.
  int (*relink_ranges)(WorksheetDocument *document, VtChart *chart);
  // clear_selected_item: the Clear command's branch for charts with
  // items selected inside them: the selected series leave the charts.
  void (*clear_selected_item)();
  // set_in_paste: 1 while cells are pasted into selected charts; the
  // value set.
  int16_t (*set_in_paste)(int16_t value);
  // chart_of: the library chart of a chart object; null for any other.
  VtChart *(*chart_of)(const DrawObject *object);
  // release: releases the chart the reference holds and clears it; the
  // reference.
  VtChart **(*release)(VtChart **chart);
  // copy: a copy of the chart of `object` (a byte copy of the source
  // object), knowing `object` as its own; null when it cannot be made.
  VtChart *(*copy)(DrawObject *object);
  // any_reference: 1 when the test holds for one of the chart's cell
  // references.
  int (*any_reference)(const VtChart *chart, ChartRefTest test, const void *context);
  // Old chart records' defaults: colour_display is 1 when the current port
  // draws in colour on a screen whose visual class is above StaticColor.
  int (*colour_display)();
};

extern ChartHooks chart_hooks;

// The defaults, as before start-up.
extern const ChartHooks chart_quiet_hooks;

#endif

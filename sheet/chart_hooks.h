// What the model and the document files ask of the charts above them:
// reading and writing a chart as the chart library's archive or as the
// older engine's record, the element selected inside a chart, taking the
// cells a chart links to along to the clipboard, the chart statement's
// element action and the paste-into-charts flag. The charts' entries
// (charts/chart_convert.h and charts/chart_glue.h say what each takes
// and gives) are installed with the chart library at start-up
// (chart_glue_init); until then no chart can be read or written ("not
// available", error 35, for an archive; 0 for a record), no chart has an
// element selected, a chart has no cells to take along, the element
// action is not available and the flag is not kept.
#ifndef VORLA_SHEET_CHART_HOOKS_H
#define VORLA_SHEET_CHART_HOOKS_H

#include <cstdint>

class VtChart;
struct ChartRecord;
struct DrawObject;
struct WorksheetDocument;

struct ChartHooks {
  // save: the chart's archive at *position, which moves past it; 1 on
  // success.
  int (*save)(uint8_t **position, VtChart *chart);
  // load: a chart from the archive at *cursor, which moves past it, into
  // *slot (null on failure), knowing `object` as its own; 1 on success.
  int (*load)(uint8_t **cursor, VtChart **slot, DrawObject *object);
  // to_record: a new record of the chart (the caller frees it) and the
  // number to store; 1, or 0 with *record null.
  int (*to_record)(VtChart *chart, const DrawObject *object, ChartRecord **record, int16_t *number);
  // from_record: a new chart of the record into *slot (null on failure);
  // 1 or 0.
  int (*from_record)(const ChartRecord *record, VtChart **slot, DrawObject *object);
  // selected_item_kind: the kind code of the element selected inside the
  // chart, 0 for none.
  int (*selected_item_kind)(const void *chart);
  // relink_ranges: the chart's linked cells into `document` (the
  // clipboard's), read there by the chart; 1, or 0 without a document or
  // chart.
  int (*relink_ranges)(WorksheetDocument *document, void *chart);
  // attribute_command: the chart statement's block; 1 or 0.
  int (*attribute_command)(const uint8_t *block);
  // set_paste_flag: 1 while cells are pasted into selected charts.
  void (*set_paste_flag)(int16_t on);
};

extern ChartHooks chart_hooks;

// The defaults, as before start-up.
extern const ChartHooks chart_quiet_hooks;

#endif

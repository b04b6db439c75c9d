// A sheet chart read from and written to a document: as the chart
// library's archive, or as the older engine's record (charts/chart_record.h).
// The model reaches these through its chart hooks (sheet/chart_hooks.h).
#ifndef VORLA_CHARTS_CHART_CONVERT_H
#define VORLA_CHARTS_CHART_CONVERT_H

#include <cstdint>

class VtChart;
struct ChartRecord;
struct DrawObject;

// A fresh record of `chart` for an old-layout save of `object` (the
// caller frees it): its type and source range, and an empty series table.
// The number to store is negative, as for a chart's first view (every
// chart object holds a chart of its own), and follows the object's id. 1,
// or 0 when memory fails.
int chart_glue_to_record(VtChart *chart, const DrawObject *object, ChartRecord **record,
                         int16_t *number);
// A new chart of the record's source range (the current document's
// current sheet) and type into the slot, knowing `object` as its own. 1,
// or 0 when memory fails.
int chart_glue_from_record(const ChartRecord *record, VtChart **slot, DrawObject *object);
// Writes or reads a chart as the chart library's object archive (version 4
// and later) through an archive over the serializer's output position or
// the reader's cursor, which take the position after the archive back. A
// stored root the library does not know, or one that is not a chart,
// answers "not available" (error 35). 1 on success; on failure the slot
// stays null. The chart loaded knows `object` as its own.
int chart_glue_save(uint8_t **position, VtChart *chart);
int chart_glue_load(uint8_t **cursor, VtChart **slot, DrawObject *object);

#endif

// A sheet chart read from and written to a document: as the chart
// library's archive, or as the older engine's record (docfile/chart_record.h).
// The model reaches these through its chart hooks (sheet/chart_hooks.h).
#ifndef VORLA_CHARTS_CHART_CONVERT_H
#define VORLA_CHARTS_CHART_CONVERT_H

#include <cstdint>

class VtChart;
struct ChartRecord;
struct DrawObject;

// Fills a record made with its defaults from `chart`: texts, backdrops,
// ranges, type, legend, axes, pie, bar and 3D settings, lights and one
// series entry a series; chart id -1 (a body follows), use count 1. 1, or
// 0 when the series table cannot be made.
int chart_glue_to_record(VtChart *chart, ChartRecord *record);
// A new chart of the record, on the current document's current sheet,
// knowing `object` as its own, into the slot: CHART_RECORD_CONVERTED;
// CHART_RECORD_NO_MEMORY when the chart or its grid cannot be made;
// CHART_RECORD_REJECTED for a chart type outside the old types 0 to 32.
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

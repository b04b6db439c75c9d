// A chart on a worksheet: a drawing object of kind 4 whose type data
// holds chart kind 5 (word 0) and one counted reference to a library
// chart, which knows its object back (uncounted) and reads its cells
// through its data grid from the document it lies in.
#ifndef VORLA_CHARTS_CHART_OBJECT_H
#define VORLA_CHARTS_CHART_OBJECT_H

#include <cstdint>

class VtChart;
class VtDataGrid;
struct DrawObject;
struct GridRangeRecord;
struct WorksheetDocument;

// The chart kind of a library chart, the first word of a chart object's
// type data.
constexpr int16_t CHART_KIND_LIBRARY = 5;

// The library chart of a chart object; null for any other object.
VtChart *chart_glue_chart(const DrawObject *object);
// A zero-filled chart object with a new chart, linked at the head of the
// document's current sheet's objects (the sheet record's list) with the next object id, and the
// chart's new grid over an empty range (the caller holds the grid). Null
// when memory fails; nothing then stays allocated or linked.
VtDataGrid *chart_glue_new_object(WorksheetDocument *document, DrawObject **object,
                                  VtChart **chart);
// Makes a chart of `range` (the current document's cells) in the current
// worksheet window's document, anchored at `anchor` {first row, last
// row, first column, last column} with `fractions`, and selects it. -1
// made, 0 not.
int chart_glue_create(const GridRangeRecord &range, const int16_t anchor[4],
                      const uint8_t fractions[4]);
// Releases the chart the reference holds and clears it; the reference.
VtChart **chart_glue_free(VtChart **chart);
// A copy of the chart of `object` (a byte copy of the source object that
// still names the source chart), reading the current document's cells and
// knowing `object` as its own; null when there is none or it cannot be
// made.
VtChart *chart_glue_copy(DrawObject *object);
// The chart knows `object` as its drawing object (set for each chart the
// reader makes), and a change of its cells repaints that object.
void chart_glue_set_host(VtChart *chart, DrawObject *object);
// The chart's grid and its data source's grid read the cells of
// `document`.
void chart_glue_set_document(VtChart *chart, WorksheetDocument *document);

#endif

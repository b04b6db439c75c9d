// The cell ranges a sheet chart links to, and their cells going along with
// a chart copied to another document.
#ifndef VORLA_CHARTS_CHART_LINKS_H
#define VORLA_CHARTS_CHART_LINKS_H

class VtChart;
struct GridRangeRecord;
struct WorksheetDocument;

// Answers whether the walk goes on.
using ChartLinkVisit = bool (*)(const GridRangeRecord &range, void *context);

// Visits each range the chart links to, in this order: the title's and
// the footnote's links, the grid's series-name and category-label ranges
// (when they are valid), the title links of axes 1 to 4, then one range
// per series of the chart (the grid's series range, or its whole source
// range for a series the grid has none for). False when a visit stopped
// the walk.
bool chart_for_each_link(VtChart *chart, ChartLinkVisit visit, void *context);
// Copies the cells of each linked range from the current worksheet
// window's document and sheet to the same cells of `destination`'s
// current sheet, so that a pasted chart keeps its data. The status of the
// last copy (0 for the first that fails, or when the chart links to no
// cells).
int chart_glue_copy_linked_cells(WorksheetDocument *destination, VtChart *chart);

#endif

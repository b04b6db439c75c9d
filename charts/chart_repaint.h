// A chart's cells changed: its object is repainted in every view of its
// document, as a change of the cells under it would be. The chart library
// tells the chart once, whatever windows show it; the glue hears that
// through the chart's grid event and leaves the windows to the model's
// repaint bookkeeping.
#ifndef VORLA_CHARTS_CHART_REPAINT_H
#define VORLA_CHARTS_CHART_REPAINT_H

class VtChart;

// Queues the cells under the chart's object (the group holding it, when it
// lies in one) on the object's sheet for repainting; nothing for a chart
// without an object or a document.
void chart_glue_repaint_object(const VtChart *chart);
// Makes a change of the chart's cells repaint its object.
void chart_glue_watch_grid(VtChart *chart);

#endif

// The painters of the chart types whose axes are not laid out as the
// X-labelled charts': horizontal bars and Gantt bars (turned on their
// side), hi-lo (dates along X), polar and radar (angle and radius).
#ifndef VORLA_VT_PLOT_PAINTER_CHOICE_H
#define VORLA_VT_PLOT_PAINTER_CHOICE_H

class VtChartPlotPainter;
struct VtClassInfo;

// The painter class of the chart type, or null for a type another
// family draws.
const VtClassInfo *vt_turned_painter_class(int chartType);
// A new painter of that class (count 1), or null.
VtChartPlotPainter *vt_turned_painter_create(int chartType);

#endif

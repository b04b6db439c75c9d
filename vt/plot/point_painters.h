// The painters of the chart types whose points are not categories along
// X: pies and donuts, XY, bubble, 3D scatter and XYZ charts.
#ifndef VORLA_VT_PLOT_POINT_PAINTERS_H
#define VORLA_VT_PLOT_POINT_PAINTERS_H

class VtChartPlotPainter;

// The painter of the chart type (count 1), or null for a type another
// painter draws or when memory runs out.
VtChartPlotPainter *vt_point_painter_create(int chartType);

#endif

// The element of a scatter series: the flat line of the points in data
// order, with labels placed beside their markers, markers cut at the
// plot's edge one by one, and drop lines from the markers to the axes.
#ifndef VORLA_VT_PLOT_XY_ELEMENT_H
#define VORLA_VT_PLOT_XY_ELEMENT_H

#include "vt/plot/line_element.h"
#include "vt/plot/plot.h"

class VtXY2dElement : public VtPolyline2dElement {
 public:
  VtXY2dElement(VtChartPlot *plot, VtChartDataSource *source, VtSeries *series, float depth,
                float ribbon);

  // Each labelled point's label beside its marker position, by the
  // point's label position code; then the markers.
  void DrawLabel(VtRenderDriverBase &driver, int labelMode) override;
  // The marker within the plot's clip, skipped when the clip fails.
  void DrawMarker(VtRenderDriverBase &driver, int point, VtPoint2f at) override;
  // From each point's marker position down to the X axis's base line
  // and across to the value axis.
  void DrawDropLines(VtRenderDriverBase &driver) override;

 private:
  // Where the point's marker and label go: the marker path's vertex when
  // the point has a marker or a label, else the point path's.
  VtPoint2f MarkerPosition(int vertex) const;

  VtRef<VtChartPlot> plot;
};

#endif

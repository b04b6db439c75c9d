// The plot painter of hi-lo charts: the flat X-labelled painter whose
// category axis becomes a date axis when a series gives the dates. That
// axis is widened by one day past the last date so that the last date's
// mark fits; a fixed scale stays as the user set it. The value axes are
// set up plainly: their automatic ranges need not include zero.
#ifndef VORLA_VT_PLOT_HILO_PAINTER_H
#define VORLA_VT_PLOT_HILO_PAINTER_H

#include "vt/plot/xlabel_painter.h"

class VtHiLo2dPlot : public VtXLabeled2dPlot {
  VT_CLASS(VtHiLo2dPlot)

 public:
  // Dates with a dates series, else categories.
  VtAxisPainter *CreateXAxisPainter(VtChartPlot *plot) override;
  int ConfigurePlot(VtChartPlot *plot) override;
  int LayoutPlot(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
                 VtChart *chart) override;
};

#endif

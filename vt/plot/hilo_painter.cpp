/*
 * Chooses dates or categories by the plot's date series index, and the layout repeats that test
 * before widening the axis.
 */
#include "vt/plot/hilo_painter.h"

#include "vt/chart/axis.h"
#include "vt/plot/plot.h"

VT_CONCRETE(VtHiLo2dPlot)

VtAxisPainter *VtHiLo2dPlot::CreateXAxisPainter(VtChartPlot *plot) {
  if (plot->GetDateSeriesIndex() < 0) return VtXLabeled2dPlot::CreateXAxisPainter(plot);
  return CreateDatePainter(plot->GetXAxis());
}

// Calls the base painter by name, passing over any set-up of VtXLabeled2dPlot.
int VtHiLo2dPlot::ConfigurePlot(VtChartPlot *plot) {
  return VtChartPlotPainter::ConfigurePlot(plot);
}

int VtHiLo2dPlot::LayoutPlot(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
                             VtChart *chart) {
  VtAxis *x = plot->GetXAxis();
  // The computed scale is widened before the axes are fitted to it.
  if (plot->GetDateSeriesIndex() >= 0 && x != nullptr && x->IsFixedScaleEffective() == 0) {
    // A reported maximum of 45000 is stored as 45001.
    x->SetComputedMaximum(x->GetMaximum() + 1);
  }
  return VtChartPlotPainter::LayoutPlot(driver, content, plot, chart);
}

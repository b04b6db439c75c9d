// The painter base's work on the chart: data, axes, layout, elements.
#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/plot/plot.h"
#include "vt/plot/plot_painter.h"

VtAxisPlacement *VtChartPlotPainter::CreateAxisPlacement(int, VtBox3f *, VtBox3f *, VtBox3f *,
                                                         VtBox3f *) {
  return nullptr;
}
int VtChartPlotPainter::LayoutBox(VtRenderDriverBase &, const VtRect2f &, VtChart *, VtChartPlot *,
                                  int, const VtBox3f &, VtBox3f *, int) {
  return VT_OK;
}
int VtChartPlotPainter::PrepareData(VtChart *, VtChartPlot *, VtChartDataSource *, VtCollection *) {
  return VT_OK;
}
VtChartElement *VtChartPlotPainter::CreateBaseElement(VtChart *, VtChartPlot *) { return nullptr; }
void VtChartPlotPainter::AddSeriesHandles(VtPath2i *, VtChart *, VtSeries *, int, int) {}
int VtChartPlotPainter::GetZCategoryCount(VtChart *) { return 0; }
int VtChartPlotPainter::GetZSeriesCount(VtChart *) { return 0; }
void VtChartPlotPainter::GetViewSettings(VtChart *, VtChartPlot *plot, float *rotation,
                                         float *elevation, int *displayOption) {
  *rotation = plot->GetView().GetRotation();
  *elevation = plot->GetView().GetElevation();
  *displayOption = plot->GetDisplayOption(0);
}
int VtChartPlotPainter::ConfigurePlot(VtChartPlot *) { return VT_OK; }
int VtChartPlotPainter::Attach(VtChart *, VtChartPlot *plot, VtChartPlotPainter *) {
  return ConfigurePlot(plot);
}
bool VtChartPlotPainter::CanDraw(VtChart *) const { return true; }
int VtChartPlotPainter::LayoutPlot(VtRenderDriverBase &, const VtRect2f &, VtChartPlot *,
                                   VtChart *) {
  return VT_OK;
}
void VtChartPlotPainter::LayoutSeriesLabels(VtChartPlot *, VtChart *, VtSeries *,
                                            VtChartDataSource *) {}
VtScaleInterval *VtChartPlotPainter::CreateScaleInterval(VtAxis *) { return nullptr; }
void VtChartPlotPainter::DrawElements(VtRenderDriverBase &, const VtRect2f &, VtChartPlot *,
                                      VtChart *) {}
int VtChartPlotPainter::FindElementItem(VtRenderDriverBase &, VtChart *, VtSeries *, int, void *,
                                        int) {
  return 0;
}

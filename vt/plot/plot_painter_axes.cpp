// The painter base's work on the plot's axes; the axis model is not
// built yet.
#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/plot.h"
#include "vt/plot/plot_painter.h"

VtAxisPlacement *VtChartPlotPainter::CreateAxisPlacement(int, VtBox3f *, VtBox3f *, VtBox3f *,
                                                         VtBox3f *) {
  return nullptr;
}

int VtChartPlotPainter::ConfigurePlot(VtChartPlot *) { return VT_OK; }

int VtChartPlotPainter::Attach(VtChart *chart, VtChartPlot *plot, VtChartPlotPainter *) {
  const int status = ConfigurePlot(plot);
  VtChartLegendPainter *legendPainter = CreateLegendPainter(plot, nullptr);
  if (legendPainter != nullptr) {
    if (chart != nullptr && chart->GetLegend() != nullptr) {
      chart->GetLegend()->SetPainter(legendPainter);
    }
    legendPainter->Release();
  }
  return status;
}

int VtChartPlotPainter::LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *,
                                  VtChartPlot *plot, int, const VtBox3f &, VtBox3f *out, int) {
  const float height = content.Width() > 0 ? content.Height() / content.Width() : 1;
  VtBox3f box(VtPoint3f(0, 0, 0), VtPoint3f(1, height, 1));
  plot->GetView().SetProjection(3);
  VtBox3f outer;
  driver.SetView3D(plot->GetView(), content, 1.0f, nullptr, box, outer);
  *out = box;
  return VT_OK;
}

int VtChartPlotPainter::LayoutPlot(VtRenderDriverBase &driver, const VtRect2f &content,
                                   VtChartPlot *plot, VtChart *chart) {
  if (chart->GetDataSource() == nullptr) return VT_NO_PLOT_DATA;
  float rotation = 0;
  float elevation = 0;
  int displayOption = 0;
  GetViewSettings(chart, plot, &rotation, &elevation, &displayOption);
  plot->GetView().SetProjection(displayOption);
  const int status = LayoutBox(driver, content, chart, plot, 0, plotBox, &plotBox, 0);
  if (status != VT_OK) return status;
  const VtBox3f available = plotBox;
  const VtBox3f noInsets;
  VtBox3f out;
  FitBox(driver, content, plot, noInsets, &plotBox, &out, available);
  AdjustBox(plot, &plotBox, &box3d, &frameBox);
  return status;
}

VtScaleInterval *VtChartPlotPainter::CreateScaleInterval(VtAxis *) { return nullptr; }

#include "vt/plot/stub_plot_painter.h"

#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/category_axis.h"
#include "vt/chart/chart_data_source.h"
#include "vt/chart/value_axis.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/bubble_plot.h"
#include "vt/plot/method_set.h"
#include "vt/plot/plot.h"

VT_CONCRETE(VtStubPlotPainter)

namespace {

// The chart types drawn in 3D, by type code.
constexpr bool kType3d[kVtChartTypeCount] = {
    true,  false, true,  false, true,  false, true,  false, true, false, true,  false, true, true,
    false, true,  false, false, false, false, false, false, true, true,  false, true,  true,
};

// The flat bar, line, area, step and combination charts, by type code.
constexpr bool kTypeFramed[kVtChartTypeCount] = {
    false, true,  false, true,  false, true,  false, true,  false,
    true,  false, false, false, false, false, false, false, false,
    false, false, false, false, false, false, false, false, false,
};

// The painter (count 1) with its interval, or null when memory runs out.
VtAxisPainter *with_interval(VtAxisPainter *painter, VtScaleInterval *interval) {
  if (painter == nullptr || interval == nullptr) {
    if (painter != nullptr) painter->Release();
    if (interval != nullptr) interval->Release();
    return nullptr;
  }
  painter->SetInterval(interval);
  interval->Release();  // the painter holds it now
  return painter;
}

}  // namespace

VtStubPlotPainter *VtStubPlotPainter::CreateForType(int chartType) {
  if (chartType < 0 || chartType >= kVtChartTypeCount) return nullptr;
  // The bubble chart's painter keeps room for its bubbles.
  if (chartType == 19) return vt_new<VtBubble2dPlot>();
  VtStubPlotPainter *painter = vt_new<VtStubPlotPainter>();
  if (painter != nullptr) painter->chartType = chartType;
  return painter;
}

bool VtStubPlotPainter::Is3D() const { return kType3d[chartType]; }

bool VtStubPlotPainter::HasAxes() const { return kTypeFramed[chartType]; }

VtAxisPainter *VtStubPlotPainter::CreateXAxisPainter(VtChartPlot *plot) {
  if (!HasAxes()) return VtChartPlotPainter::CreateXAxisPainter(plot);
  return with_interval(vt_new<VtCategoryAxis>(nullptr, 0), vt_new<VtScaleInterval>());
}

VtAxisPainter *VtStubPlotPainter::CreateYAxisPainter(VtChartPlot *plot) {
  if (!HasAxes() || plot->GetYAxis() == nullptr) {
    return VtChartPlotPainter::CreateYAxisPainter(plot);
  }
  return with_interval(vt_new<VtValueAxis>(), CreateScaleInterval(plot->GetYAxis()));
}

int VtStubPlotPainter::LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content,
                                 VtChart *chart, VtChartPlot *plot, int pass, const VtBox3f &in,
                                 VtBox3f *out, int flags) {
  const int status =
      VtChartPlotPainter::LayoutBox(driver, content, chart, plot, pass, in, out, flags);
  if (status != VT_OK || !HasAxes()) return status;
  // The box in twips, so that labels keep their size along the axes.
  VtBox3f box(VtPoint3f(content.min.x, content.min.y, 0),
              VtPoint3f(content.max.x, content.max.y, 0));
  VtBox3f outer;
  driver.SetView3D(plot->GetView(), content, 1.0f, nullptr, box, outer);
  *out = box;
  return VT_OK;
}

int VtStubPlotPainter::PrepareData(VtChart *chart, VtChartPlot *plot, VtChartDataSource *source,
                                   VtCollection *series) {
  const int status = VtChartPlotPainter::PrepareData(chart, plot, source, series);
  VtAxis *y = plot->GetYAxis();
  if (!HasAxes() || y == nullptr || source == nullptr) return status;
  for (int s = 0; s < source->GetSeriesCount(); s++) {
    for (int p = 0; p < source->GetCellCount(); p++) {
      double value = 0.0;
      if (y->GetDataValue(source, p, s, &value, nullptr) != 0) y->FeedRange(p, s, value, value);
    }
  }
  return status;
}

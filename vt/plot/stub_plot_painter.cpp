#include "vt/plot/stub_plot_painter.h"

#include <algorithm>
#include <cmath>

#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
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

// The bar, line, area, step and combination charts, 3D and flat, by
// type code.
constexpr bool kTypeFramed[kVtChartTypeCount] = {
    true,  true,  true,  true,  true,  true,  true,  true,  true,
    true,  false, false, false, false, false, false, false, false,
    false, false, false, false, false, false, false, false, false,
};

// The oblique projection of the views.
constexpr int kObliqueProjection = 1;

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

VtAxisPlacement *VtStubPlotPainter::CreateAxisPlacement(int displayOption, VtBox3f *margins,
                                                        VtBox3f *cube, VtBox3f *frame,
                                                        VtBox3f *spare) {
  if (!HasAxes() || !Is3D()) {
    return VtChartPlotPainter::CreateAxisPlacement(displayOption, margins, cube, frame, spare);
  }
  if (displayOption == kObliqueProjection) {
    return vt_new<VtObliqueAxisPlacement>(spare, frame, cube, margins);
  }
  return vt_new<VtRotatingAxisPlacement>(spare, frame, cube, margins);
}

int VtStubPlotPainter::LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content,
                                 VtChart *chart, VtChartPlot *plot, int pass, const VtBox3f &in,
                                 VtBox3f *out, int flags) {
  // The base views flat; a 3D chart keeps the projection it was given.
  const int projection = plot->GetView().GetProjection();
  const int status =
      VtChartPlotPainter::LayoutBox(driver, content, chart, plot, pass, in, out, flags);
  if (status != VT_OK || !HasAxes()) return status;
  // The box in twips, so that labels keep their size along the axes.
  const float depth =
      Is3D() ? std::min(std::fabs(content.Width()), std::fabs(content.Height())) / 2 : 0.0f;
  VtBox3f box(VtPoint3f(content.min.x, content.min.y, 0),
              VtPoint3f(content.max.x, content.max.y, depth));
  if (Is3D()) plot->GetView().SetProjection(projection);
  VtBox3f outer;
  driver.SetView3D(plot->GetView(), content, 1.0f, nullptr, box, outer);
  *out = box;
  if (Is3D()) AdjustBox(plot, out, &box3d, &frameBox);
  return VT_OK;
}

void VtStubPlotPainter::AdjustBox(VtChartPlot *plot, VtBox3f *box, VtBox3f *inner,
                                  VtBox3f *painterBox) {
  if (!HasAxes() || !Is3D()) {
    VtChartPlotPainter::AdjustBox(plot, box, inner, painterBox);
    return;
  }
  *inner = *box;
  *painterBox = *box;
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

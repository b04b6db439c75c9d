/*
 * Makes a placeholder painter for a chart type and looks up in a table, by type code, whether that
 * type is drawn in 3D.
 */
#include "vt/plot/stub_plot_painter.h"

#include "vt/base/vt_memory.h"
#include "vt/plot/method_set.h"

VT_CONCRETE(VtStubPlotPainter)

namespace {

// The chart types drawn in 3D, by type code.
constexpr bool kType3d[kVtChartTypeCount] = {
    true,  false, true,  false, true,  false, true,  false, true, false, true,  false, true, true,
    false, true,  false, false, false, false, false, false, true, true,  false, true,  true,
};

}  // namespace

VtStubPlotPainter *VtStubPlotPainter::CreateForType(int chartType) {
  if (chartType < 0 || chartType >= kVtChartTypeCount) return nullptr;
  VtStubPlotPainter *painter = vt_new<VtStubPlotPainter>();
  if (painter != nullptr) painter->chartType = chartType;
  return painter;
}

// The index is not tested here, so a subclass calling SetChartType has to stay within the table.
bool VtStubPlotPainter::Is3D() const { return kType3d[chartType]; }

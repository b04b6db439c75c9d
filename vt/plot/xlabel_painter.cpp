/*
 * Turns a chart type code into a painter through a table of class records, and supplies the axis
 * painters, zero-based value scale and backdrop of the flat charts. The 3D painters inherit the
 * axis makers and ConfigurePlot from here but replace the fit and the backdrop. FitBox leaves its
 * result in frameBox, which later layout steps read.
 */
#include "vt/plot/xlabel_painter.h"

#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/category_axis.h"
#include "vt/chart/item_tag.h"
#include "vt/chart/scale_interval.h"
#include "vt/chart/value_axis.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/method_set.h"
#include "vt/plot/plot.h"

VT_ABSTRACT(VtXLabeled2dPlot)
VT_CONCRETE(VtBar2dPlot)
VT_CONCRETE(VtLine2dPlot)
VT_CONCRETE(VtArea2dPlot)
VT_CONCRETE(VtStep2dPlot)
VT_CONCRETE(VtCombo2dPlot)

namespace {

// The painter class of each chart type this family draws, by type code.
const VtClassInfo *const kPainterOfType[kVtChartTypeCount] = {
    &VtBar3dPlot::classInfo,
    &VtBar2dPlot::classInfo,
    &VtLine3dPlot::classInfo,
    &VtLine2dPlot::classInfo,
    &VtArea3dPlot::classInfo,
    &VtArea2dPlot::classInfo,
    &VtStep3dPlot::classInfo,
    &VtStep2dPlot::classInfo,
    &VtCombo3dPlot::classInfo,
    &VtCombo2dPlot::classInfo,
    nullptr,
    nullptr,
    &VtZClustBar3dPlot::classInfo,
};

}  // namespace

const VtClassInfo *VtXLabeled2dPlot::ClassForType(int chartType) {
  // The range check guards the table index; a code inside the range can still give null, as 10
  // does, while 12 gives VtZClustBar3dPlot.
  if (chartType < 0 || chartType >= kVtChartTypeCount) return nullptr;
  return kPainterOfType[chartType];
}

VtChartPlotPainter *VtXLabeled2dPlot::CreateForType(int chartType) {
  const VtClassInfo *record = ClassForType(chartType);
  if (record == nullptr || record->factory == nullptr) return nullptr;
  // The cast is unchecked, so each class entered in the table must derive from VtChartPlotPainter.
  return static_cast<VtChartPlotPainter *>(record->factory());
}

VtAxisPainter *VtXLabeled2dPlot::WithLinearInterval(VtAxisPainter *painter) {
  // Callers pass a fresh allocation straight in, so either argument can be null here and
  // WithInterval has to cope with both.
  return WithInterval(painter, vt_new<VtScaleInterval>());
}

VtAxisPainter *VtXLabeled2dPlot::CreateXAxisPainter(VtChartPlot *) {
  return WithLinearInterval(vt_new<VtCategoryAxis>(nullptr, 0));
}

VtAxisPainter *VtXLabeled2dPlot::CreateYAxisPainter(VtChartPlot *plot) {
  return ScaledPainter<VtValueAxis>(plot->GetYAxis());
}

VtAxisPainter *VtXLabeled2dPlot::CreateSecondYAxisPainter(VtChartPlot *plot) {
  return ScaledPainter<VtValueAxis>(plot->GetSecondYAxis());
}

int VtXLabeled2dPlot::ConfigurePlot(VtChartPlot *plot) {
  const int status = VtChartPlotPainter::ConfigurePlot(plot);
  for (VtAxis *axis : {plot->GetYAxis(), plot->GetSecondYAxis()}) {
    // Bars and areas are measured from zero. The surface painter calls
    // VtChartPlotPainter::ConfigurePlot directly to avoid this setting.
    if (axis != nullptr) axis->SetIncludeZero(-1);
  }
  return status;
}

int VtXLabeled2dPlot::FitBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
                             const VtBox3f &insets, VtBox3f *box, VtBox3f *out,
                             const VtBox3f &available) {
  const int fit = VtChartPlotPainter::FitBox(driver, content, plot, insets, box, out, available);
  // Copied only after the base call, which writes the fitted box; copying earlier would keep the
  // caller's old box.
  frameBox = *box;
  return fit;
}

void VtXLabeled2dPlot::DrawBackdrop(VtRenderDriverBase &driver, const VtRect2f &,
                                    VtChartPlot *plot) {
  FillPlotArea(driver, plot);
}

void VtXLabeled2dPlot::AddInnerHandles(VtRenderDriverBase *driver, VtChartPlot *plot,
                                       VtPath2i *path) {
  AddYAxisOutline(driver, plot, path);
}

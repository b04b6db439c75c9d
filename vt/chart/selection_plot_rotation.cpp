// The plot selection's part in turning a 3D plot with the mouse.
#include "vt/base/host_hooks.h"
#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/chart/rotate_manager.h"
#include "vt/chart/select_manager.h"
#include "vt/chart/selection_classes.h"
#include "vt/graphics/render_driver.h"
#include "vt/graphics/view3.h"
#include "vt/plot/plot.h"
#include "vt/window/window.h"

namespace {

// The host's rotation pointer.
constexpr int kRotationPointer = 15;
// 3D horizontal bars and 3D Gantt charts turn within a quadrant.
constexpr int kHorizontalBars3d = 10;
constexpr int kGantt3d = 22;
constexpr int kQuadrantLimit = 89;

}  // namespace

// The base runs first, and any status but VT_OK ends the press before a drag or rotation can
// begin. A plain press then drags, but only in layout editing; a press with the alternate flag
// rotates, but only when the chart allows it.
int VtChPlotSelection::SetSelected(bool extend) {
  const int status = VtChartItemSelection::SetSelected(extend);
  if (status != VT_OK) return status;
  const VtChart *chart = GetChart();
  if ((state & VT_PRESS_ALTERNATE) == 0) {
    if (chart != nullptr && chart->IsLayoutEditing() != 0) return BeginDrag();
    return VT_OK;
  }
  if (chart == nullptr || chart->IsRotationEnabled() == 0) return VT_OK;
  return StartRotation();
}

int VtChPlotSelection::StartRotation() {
  VtChart *chart = GetChart();
  VtChartPlot *plot = GetPlotSection();
  if (plot == nullptr) return VT_OK;
  // The rotate manager has to be accepted by the window before Begin is called; on failure the
  // status goes back and no rotation is started.
  const int status = window->SetMouseManager(vt_ch_rotate_manager());
  if (status != VT_OK) return status;
  const int rotation = static_cast<int>(plot->GetView().GetRotation());
  const int elevation = static_cast<int>(plot->GetView().GetElevation());
  // The whole part and the remainder travel separately. With both angles at 32.5, rotation is 32
  // and extra 0.5, and ApplyRotation adds them together again. The elevation's fraction is
  // dropped.
  const float extra = chart->GetRotation() - static_cast<float>(rotation);
  int maximum = -1;
  int invert = 0;
  // The display option is tested before the chart type, so a chart meeting both conditions also
  // gets the invert flag. With neither, maximum stays -1.
  if (plot->GetDisplayOption(0) == 1) {
    maximum = kQuadrantLimit;
    invert = -1;
  } else if (chart->GetChartType() == kHorizontalBars3d || chart->GetChartType() == kGantt3d) {
    maximum = kQuadrantLimit;
  }
  vt_ch_rotate_manager()->Begin(this, rotation, extra, elevation, 0, maximum, invert);
  return status;
}

int VtChPlotSelection::GetPointerShape() const {
  const VtChart *chart = GetChart();
  const VtChartPlot *plot = GetPlotSection();
  if (chart != nullptr && plot != nullptr && chart->IsRotationEnabled() != 0 && plot->Is3D() &&
      (state & VT_PRESS_ALTERNATE) != 0)
    return kRotationPointer;
  return VtChartItemSelection::GetPointerShape();
}

// This also changes the selection it is called on: bounds is recomputed from the section's present
// rectangle before the clone is made.
VtChartItemSelection *VtChPlotSelection::GetAlternate() {
  const VtChart *chart = GetChart();
  if (chart != nullptr && section != nullptr) {
    const VtRect2f &model = section->GetRect();
    VtRect2f pixels(chart->ModelToWindow(model.min), chart->ModelToWindow(model.max));
    pixels.Normalize();
    bounds = VtRect2iFromFloat(pixels);
  }
  return static_cast<VtChartItemSelection *>(Clone());
}

void VtChPlotSelection::DrawRotationFeedback(float rotation, float elevation, float extraRotation) {
  VtChart *chart = GetChart();
  VtChartPlot *plot = GetPlotSection();
  // The drivers are fetched only after the attachment succeeds, and they stay attached until this
  // scope ends, after the plot has drawn.
  VtAttachedDrivers attached(chart);
  if (!attached.Ok() || plot == nullptr) return;
  plot->DrawRotationFeedback(chart->GetDisplayDriver(), chart->GetRenderDriver(), rotation,
                             elevation, extraRotation);
}

void VtChPlotSelection::EraseRotationFeedback(float extraRotation) {
  VtChart *chart = GetChart();
  VtChartPlot *plot = GetPlotSection();
  VtAttachedDrivers attached(chart);
  if (!attached.Ok() || plot == nullptr) return;
  plot->EraseRotationFeedback(chart->GetDisplayDriver(), chart->GetRenderDriver(), extraRotation);
}

// The order here is rotation, extra, elevation, while DrawRotationFeedback takes rotation,
// elevation, extra. All are floats, so swapped arguments would compile without complaint.
void VtChPlotSelection::ApplyRotation(float rotation, float extraRotation, float elevation) {
  VtChartPlot *plot = GetPlotSection();
  if (plot != nullptr) plot->SetViewAngles(window, rotation + extraRotation, elevation);
  // The view as the chart now holds it: normalised, elevation 0 to 90.
  if (VtChart *chart = GetChart(); plot != nullptr && chart != nullptr)
    vt_host_hooks.chart_glue_record_view(chart->GetRotation(), chart->GetElevation());
  // Runs even when there is no plot, so that the mouse does not stay with the rotate manager set
  // in StartRotation.
  MakeSelectManagerCurrent();
}

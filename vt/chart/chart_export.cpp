// The chart's image for export, and data points in window pixels.
#include <cmath>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/render_driver.h"
#include "vt/plot/plot.h"
#include "vt/plot/plot_painter.h"

namespace {

// Other kinds make ExportToHost answer VT_NOT_SUPPORTED before a driver is created.
bool is_export_kind(int kind) { return kind == 1 || kind == 3; }

}  // namespace

// The painter turns the data values into a model point and the render driver projects that into
// the window. The output is written only on VT_OK.
int VtChart::ProjectDataPoint(const VtPoint3f &data, VtPoint2i *out) {
  VtChartPlot *chartPlot = plot.Get();
  VtChartPlotPainter *painter = chartPlot != nullptr ? chartPlot->GetPainter() : nullptr;
  if (painter == nullptr || renderDriver == nullptr) return VT_NOT_SUPPORTED;
  VtPoint3f at(0, 0, 0);
  const int status = painter->DataToPoint(chartPlot, data.x, data.y, data.z, &at);
  if (status != VT_OK) return status;
  // Rounded down rather than cut off, so -0.5 lands on pixel -1 and not on 0.
  const VtPoint2f window = renderDriver->ProjectPoint3(at);
  *out = VtPoint2i(static_cast<int32_t>(std::floor(window.x)),
                   static_cast<int32_t>(std::floor(window.y)));
  return VT_OK;
}

int VtChart::ExportToHost(intptr_t *out, int kind, int flags) {
  *out = 0;
  if (!is_export_kind(kind)) return VT_NOT_SUPPORTED;
  auto *display = vt_new<VtDisplayDriver>();
  if (display == nullptr) return VT_NO_MEMORY;
  int status = AttachDriver(display, bounds, kind);
  if (status == VT_OK) status = ExportTo(display, kind, flags);
  // Detaching runs even after a failed attach or export and must come before the driver is
  // deleted. Its own status counts only if nothing failed earlier.
  const int ended = DetachDriver(display, bounds, kind);
  if (status == VT_OK) status = ended;
  vt_delete(display);
  return status;
}

int VtChart::ExportToFile(const char *, int kind, int flags) {
  intptr_t image = 0;
  return ExportToHost(&image, kind, flags);
}

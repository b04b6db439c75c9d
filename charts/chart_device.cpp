#include "charts/chart_device.h"

#include "charts/chart_draw_hook.h"
#include "charts/chart_object.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "objects/frames/objtrack.h"
#include "sheet/current_window.h"
#include "vt/chart/chart.h"

namespace {

// The port measures text from the fonts' stored descriptions while a
// chart is placed or drawn; the mode it had comes back afterwards.
class ChartMetricsScope {
 public:
  ChartMetricsScope() : port_(current_port) {
    if (port_ == nullptr) return;
    kept_ = port_->metric_source;
    port_->metric_source = METRIC_SOURCE_OUTLINE;
  }
  ~ChartMetricsScope() {
    if (port_ != nullptr) port_->metric_source = kept_;
  }
  ChartMetricsScope(const ChartMetricsScope &) = delete;
  ChartMetricsScope &operator=(const ChartMetricsScope &) = delete;

 private:
  Port *port_;
  int16_t kept_ = 0;
};

// The chart window over the rectangle, in the current worksheet window,
// at the current port's resolution.
void set_window(VtChart *chart, VtPoint2i origin, VtPoint2i extent) {
  chart->SetHostWindow(sheet_current_view_window());
  chart->SetOriginAndExtent(origin, extent);
  if (current_port != nullptr)
    chart->SetResolution(
        VtPoint2i(current_port->zoomed_resolution_x, current_port->zoomed_resolution_y));
}

// Printing and pictures of the sheet draw through the PostScript device.
bool drawn_on_screen() { return dev_ops != &device_tables[DEVICE_POSTSCRIPT]; }

}  // namespace

void chart_glue_place(VtChart *chart, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  if (chart == nullptr) return;
  set_window(chart, VtPoint2i(left, top), VtPoint2i(right - left, bottom - top));
  const ChartMetricsScope metrics;
  chart_glue_set_document(chart, sheet_current_view_document());
  chart->ResetSectionLayout(0);
  chart->Relayout();
}

void chart_glue_draw(VtChart *chart, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  if (chart == nullptr) return;
  int16_t &handles = objtrack()->handle_visibility;
  const int16_t kept_handles = handles;
  VtPoint2i extent(right - left, bottom - top);
  if (!drawn_on_screen()) {
    extent = VtPoint2i(extent.x + 1, extent.y + 1);
    handles = 0;
  }
  set_window(chart, VtPoint2i(left, top), extent);
  chart_draw_hook_set(chart);
  {
    const ChartMetricsScope metrics;
    chart->Draw();
  }
  chart_draw_hook_clear();
  handles = kept_handles;
}

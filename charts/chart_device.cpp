#include "charts/chart_device.h"

#include "charts/chart_draw_hook.h"
#include "charts/chart_object.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "objects/frames/objtrack.h"
#include "sheet/current_window.h"
#include "sheet/drawing_flag.h"
#include "shell/window_kinds.h"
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

// Whether the window is one of the worksheet windows on the screen.
bool shown_worksheet_window(const WindowRecord *window) {
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr;
       w = next_window_of_kind(w)) {
    if (w == window) return true;
  }
  return false;
}

// The chart window over the rectangle, in the current worksheet window,
// at the current port's resolution. A page window (printing, page
// breaks) hosts the chart only while it is placed or drawn: it goes
// afterwards, and the chart's window on the screen comes back.
class HostScope {
 public:
  HostScope(VtChart *chart, VtPoint2i origin, VtPoint2i extent)
      : chart_(chart), kept_(chart->GetHostWindow()) {
    WindowRecord *window = sheet_current_view_window();
    restores_ = !shown_worksheet_window(window);
    chart->SetHostWindow(window);
    chart->SetOriginAndExtent(origin, extent);
    if (current_port != nullptr)
      chart->SetResolution(
          VtPoint2i(current_port->zoomed_resolution_x, current_port->zoomed_resolution_y));
  }
  ~HostScope() {
    if (restores_) chart_->SetHostWindow(kept_);
  }
  HostScope(const HostScope &) = delete;
  HostScope &operator=(const HostScope &) = delete;

 private:
  VtChart *chart_;
  WindowRecord *kept_ = nullptr;
  bool restores_ = false;
};

// Printing and pictures of the sheet draw through the PostScript device.
bool drawn_on_screen() { return dev_ops != &device_tables[DEVICE_POSTSCRIPT]; }

}  // namespace

void chart_glue_place(VtChart *chart, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  if (chart == nullptr) return;
  const HostScope host(chart, VtPoint2i(left, top), VtPoint2i(right - left, bottom - top));
  const ChartMetricsScope metrics;
  chart_glue_set_document(chart, sheet_current_view_document());
  chart->ResetSectionLayout(0);
  chart->Relayout();
}

void chart_glue_draw(VtChart *chart, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  if (chart == nullptr) return;
  int16_t &handles = object_drawing_flag;
  const int16_t kept_handles = handles;
  VtPoint2i extent(right - left, bottom - top);
  if (!drawn_on_screen()) {
    extent = VtPoint2i(extent.x + 1, extent.y + 1);
    handles = 0;
  }
  const HostScope host(chart, VtPoint2i(left, top), extent);
  chart_draw_hook_set(chart);
  {
    const ChartMetricsScope metrics;
    chart->Draw();
  }
  chart_draw_hook_clear();
  handles = kept_handles;
}

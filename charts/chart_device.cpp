#include "charts/chart_device.h"

#include "charts/chart_draw_hook.h"
#include "charts/chart_object.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "objects/frames/objtrack.h"
#include "sheet/current_window.h"
#include "sheet/drawing_flag.h"
#include "sheet/sheet_view.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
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

// Whether the view is shown in one of the worksheet windows on the screen.
bool shown_worksheet_view(const SheetView *view) {
  if (view == nullptr) return false;
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr;
       w = next_window_of_kind(w)) {
    if (w == view->window) return true;
  }
  return false;
}

VtPoint2i zoomed_resolution(const Port &port) {
  return VtPoint2i(port.zoomed_resolution_x, port.zoomed_resolution_y);
}

// The chart window over the rectangle, in the current view, at the
// resolution of the window showing it and of the current port. A page
// window (printing, page breaks) hosts the chart only while it is placed
// or drawn: it goes afterwards, and the chart's view on the screen comes
// back with its resolution.
class HostScope {
 public:
  HostScope(VtChart *chart, VtPoint2i origin, VtPoint2i extent)
      : chart_(chart), kept_(chart->GetHostView()), kept_resolution_(chart->GetResolution()) {
    SheetView *view = current_view;
    restores_ = !shown_worksheet_view(view);
    chart->SetHostView(view);
    if (view != nullptr && view->window != nullptr)
      chart->SetHostResolution(zoomed_resolution(*win_port(view->window)));
    chart->SetOriginAndExtent(origin, extent);
    if (current_port != nullptr) chart->SetResolution(zoomed_resolution(*current_port));
  }
  ~HostScope() {
    if (!restores_) return;
    chart_->SetHostView(kept_);
    chart_->SetHostResolution(kept_resolution_);
  }
  HostScope(const HostScope &) = delete;
  HostScope &operator=(const HostScope &) = delete;

 private:
  VtChart *chart_;
  SheetView *kept_ = nullptr;
  VtPoint2i kept_resolution_;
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

// Drawing the chart: on its host window, through a caller's drivers
// (picking and export), and onto another device at another resolution
// and size (print and images).
#include <cmath>

#include "sheet/current_window.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/render_driver.h"
#include "vt/graphics/text_driver.h"
#include "vt/plot/plot.h"
#include "vt/plot/plot_painter.h"

namespace {

// What a pick pass fills the chart with, so that a pick anywhere in it
// finds the chart.
const VtBrush kPickBrush = VtBrush::Solid(VtColor::Black);

// Invalidation and notifications are off while the chart draws, so that
// its sections' changes during layout cause no repaint and no event; the
// busy pointer shows while a drawing (not a pick) runs.
class DrawingScope {
 public:
  DrawingScope(VtChart &chart, int32_t &invalidate, int32_t &notify, bool busy)
      : window(chart),
        invalidateFlag(invalidate),
        notifyFlag(notify),
        savedInvalidate(invalidate),
        savedNotify(notify),
        pointer(busy) {
    invalidate = 0;
    notify = 0;
    if (pointer) {
      window.SavePointerShape();
      window.SetPointerShape(VT_POINTER_BUSY);
    }
  }
  DrawingScope(const DrawingScope &) = delete;
  DrawingScope &operator=(const DrawingScope &) = delete;
  ~DrawingScope() {
    invalidateFlag = savedInvalidate;
    notifyFlag = savedNotify;
    if (pointer) window.RestorePointerShape();
  }

 private:
  VtChart &window;
  int32_t &invalidateFlag;
  int32_t &notifyFlag;
  int32_t savedInvalidate;
  int32_t savedNotify;
  bool pointer;
};

// A render driver over the chart's text driver and `display` that sees
// the chart as the chart's own render driver does; null when memory runs
// out.
VtRenderDriver *new_render_driver(VtTextDriver *text, VtDisplayDriver *display,
                                  VtRenderDriver *model) {
  auto *render = vt_new<VtRenderDriver>(text, display);
  if (render != nullptr && model != nullptr) {
    render->ShareView(model->GetViewTransform());
    render->SetLight(model->GetLight());
  }
  return render;
}

}  // namespace

void VtChart::Draw() { Draw(0); }

int VtChart::Draw(int) {
  SetHostView(current_view);
  if (!IsScreenUpdating() || IsInterrupted()) return VT_OK;
  const bool drawing = renderDriver == nullptr || renderDriver->GetPickMode() == 0;
  int status = VT_OK;
  {
    DrawingScope scope(*this, invalidateEnabled, notificationsEnabled, drawing);
    status = Relayout();
    if (status == VT_OK) status = AttachDrivers();
    if (status == VT_OK) {
      drawCount++;
      status = useBitmap == 1 ? DrawBitmap() : DrawDirect();
      DetachDrivers();
    }
    if (status == VT_OK && !IsInterrupted()) VtWindow::Draw();
  }
  if (status != VT_OK) FireEvent(VT_EVENT_DRAW_FAILED, nullptr);
  return status;
}

// The bitmap path needs a drawing driver over the display, which the
// bitmap of this system cannot give.
int VtChart::DrawBitmap() {
  VtDeviceDriver *offscreen = bitmap.CreateOffscreenDriver(displayDriver, 0);
  if (offscreen == nullptr) return VT_NO_MEMORY;
  vt_delete(offscreen);
  return VT_NO_MEMORY;
}

// Backdrop and plot; legend, footnote and title only while the plot's
// painter can draw. Each step is skipped once the user interrupts.
int VtChart::DrawDirect() {
  ResetRenderState(*renderDriver);
  if (!IsInterrupted()) backdrop.Draw(*renderDriver, VtRect2iFromFloat(bounds));
  VtChartPlot *const plotSection = plot.Get();
  if (!IsInterrupted() && plotSection != nullptr) plotSection->Draw(*renderDriver, this);
  VtChartPlotPainter *painter = plotSection != nullptr ? plotSection->GetPainter() : nullptr;
  if (painter == nullptr || !painter->CanDraw(this)) return VT_OK;
  VtChartSection *const after[] = {legend.Get(), footnote.Get(), title.Get()};
  for (VtChartSection *section : after)
    if (section != nullptr && !IsInterrupted()) section->Draw(*renderDriver, this);
  return VT_OK;
}

int VtChart::DrawWith(VtRenderDriver *render, VtDisplayDriver *display, const VtRect2i &rect) {
  SetHostView(current_view);
  VtDisplayDriver *const ownDisplay = displayDriver;
  VtRenderDriver *const ownRender = renderDriver;
  displayDriver = display;
  renderDriver = render;
  displayAttachCount++;
  const int mode = render->GetPickMode();
  int status = VT_OK;
  {
    DrawingScope scope(*this, invalidateEnabled, notificationsEnabled, mode == 0);
    status = Layout(render, display);
    if (status == VT_OK) {
      ResetRenderState(*render);
      if (mode != 0) {
        render->DrawRectF(VtRect2fFromInt(rect), kPickBrush, VtPen::Null);
      } else {
        backdrop.Draw(*render, rect);
      }
      VtChartSection *const order[] = {plot.Get(), legend.Get(), footnote.Get(), title.Get()};
      for (VtChartSection *section : order)
        if (section != nullptr) section->Draw(*render, this);
      if (mode == 0) VtWindow::Draw();
    }
  }
  displayDriver = ownDisplay;
  renderDriver = ownRender;
  displayAttachCount--;
  return status;
}

// The target in device pixels becomes twips; the chart is laid out anew
// for it (fit layout), stretched onto it (fit scale) or drawn at its own
// size. A failure fires event 39.
int VtChart::RenderTo(VtDisplayDriver *display, VtPoint2i resolution, const VtRect2i &target,
                      int fitLayout, int fitScale) {
  int status = VT_OUT_OF_RANGE;
  if (display != nullptr && resolution.x > 0 && resolution.y > 0) {
    SetHostView(current_view);
    VtRenderDriver *render = new_render_driver(textDriver, display, renderDriver);
    status = render == nullptr ? VT_NO_MEMORY : AttachTextDriver();
    if (status == VT_OK) {
      status = RenderThrough(render, display, resolution, target, fitLayout, fitScale);
      if (fitLayout != 0) Relayout();
      DetachTextDriver();
    }
    vt_delete(render);
  }
  if (status != VT_OK) FireEvent(VT_EVENT_DRAW_FAILED, nullptr);
  return status;
}

int VtChart::RenderThrough(VtRenderDriver *render, VtDisplayDriver *display, VtPoint2i resolution,
                           const VtRect2i &target, int fitLayout, int fitScale) {
  DrawingScope scope(*this, invalidateEnabled, notificationsEnabled, false);
  const VtPoint2i low(target.min.x * 1440 / resolution.x, target.min.y * 1440 / resolution.y);
  const VtPoint2i high(target.max.x * 1440 / resolution.x, target.max.y * 1440 / resolution.y);
  const VtPoint2f size(static_cast<float>(high.x - low.x), static_cast<float>(high.y - low.y));
  const VtRect2f saved = bounds;
  VtPoint2f effective(static_cast<float>(resolution.x), static_cast<float>(resolution.y));
  if (fitLayout != 0) {
    SetBounds(VtRect2f(VtPoint2f(0, 0), VtPoint2f(size.x - 1, size.y - 1)));
  } else if (fitScale != 0 && bounds.Width() != 0 && bounds.Height() != 0) {
    effective = VtPoint2f(std::trunc(effective.x * size.x / bounds.Width()),
                          std::trunc(effective.y * size.y / bounds.Height()));
  }
  const VtPoint2f corner(static_cast<float>(low.x) * static_cast<float>(resolution.x) / 1440,
                         static_cast<float>(low.y) * static_cast<float>(resolution.y) / 1440);
  render->UpdateDeviceMapping(VtPoint2f(0, bounds.max.y), corner, effective, 1);
  const int status = DrawWith(render, display, VtRect2iFromFloat(bounds));
  SetBounds(saved);
  if (renderDriver != nullptr) MapForWindow(*renderDriver, GetResolution());
  return status;
}

int VtChart::ExportTo(VtDisplayDriver *display, int kind, int flags) {
  SetHostView(current_view);
  int status = AttachTextDriver();
  if (status != VT_OK) return status;
  VtRenderDriver *render = new_render_driver(textDriver, display, renderDriver);
  if (render == nullptr) {
    DetachTextDriver();
    return VT_NO_MEMORY;
  }
  MapForWindow(*render, GetResolution());
  render->SetColorOption(flags & 2);
  status = DrawWith(render, display, VtRect2iFromFloat(bounds));
  if (kind == 2 || kind == 4) SetResolution(GetResolution());
  vt_delete(render);
  DetachTextDriver();
  return status;
}

// Placing the chart's sections in its rectangle, keeping the rectangle in
// step with the window extent, and model rectangles as window repaints.
#include <algorithm>

#include "sheet/current_window.h"
#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/chart/selection_item.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/render_driver.h"
#include "vt/plot/plot.h"

namespace {

// The selection handles' tolerance of 3 pixels, and one more.
constexpr float kRepaintMargin = 4;

VtPoint2f resolution_of(VtPoint2i resolution) {
  return VtPoint2f(static_cast<float>(resolution.x), static_cast<float>(resolution.y));
}

}  // namespace

int VtChart::Layout(VtRenderDriverBase *render, VtDisplayDriver *) {
  const int32_t notifying = notificationsEnabled;
  notificationsEnabled = 0;
  SetHostView(current_view);
  if (render != nullptr && render->GetPickMode() == 0 && bounds.Width() != 0 &&
      bounds.Height() != 0 && LayoutNeeded())
    PlaceSections(*render);
  notificationsEnabled = notifying;
  return VT_OK;
}

// Title and footnote take their strips first; the surface and contour
// plots are placed once before the legend so that it can follow them.
void VtChart::PlaceSections(VtRenderDriverBase &render) {
  layoutValid = -1;
  layoutCount++;
  // Every layout starts out of 3D, whatever the driver drew last, so the
  // same chart lays out the same each time.
  render.Disable3D(0);
  UpdateSeries();
  VtRect2f free = bounds;
  if (!backdrop.IsEmpty()) {
    const VtRect2f insets = VtRect2fFromInt(backdrop.GetFrameInsets());
    free.min = free.min + insets.min;
    free.max = free.max - insets.max;
  }
  if (title.Get() != nullptr) title->Layout(render, &free, this);
  if (footnote.Get() != nullptr) footnote->Layout(render, &free, this);
  VtChartPlot *const plotSection = plot.Get();
  if (plotSection != nullptr && legend.Get() != nullptr && (chartType == 23 || chartType == 24)) {
    VtRect2f scratch = free;
    plotSection->Layout(render, &scratch, this);
    plotSection->SetLayoutValid(legend->IsLayoutValid());
  }
  if (legend.Get() != nullptr) legend->Layout(render, &free, this);
  if (plotSection != nullptr) plotSection->Layout(render, &free, this);
  // The selections' rectangles follow the items' new places.
  for (int i = 0; i < GetSelectionCount(); i++) {
    VtSelection *selection = GetSelectionAt(i);
    if (selection != nullptr && selection->IsKindOf(&VtChartItemSelection::classInfo))
      static_cast<VtChartItemSelection *>(selection)->ResetRects();
  }
}

int VtChart::Relayout() {
  int status = AttachDrivers();
  if (status != VT_OK) return status;
  displayDriver->SetOrigin(GetOrigin());
  status = Layout(renderDriver, displayDriver);
  DetachDrivers();
  return status;
}

// Every section is asked, so that each one clears what it has laid out.
bool VtChart::LayoutNeeded() {
  bool needed = layoutValid == 0 || seriesValid == 0;
  VtChartSection *sections[4];
  GetSections(sections);
  for (VtChartSection *section : sections)
    if (section != nullptr && section->NeedsLayout(this) != 0) needed = true;
  return needed;
}

void VtChart::SetBounds(const VtRect2f &next) {
  if (next == bounds) return;
  VtChartSection *sections[4];
  GetSections(sections);
  for (VtChartSection *section : sections)
    if (section != nullptr) section->Rescale(bounds, next);
  bounds = next;
  layoutValid = 0;
  seriesValid = 0;
}

// The chart is the window less one pixel each way, at least 10 x 10
// pixels, in twips at the window's resolution.
int VtChart::SetExtent(VtPoint2i extent) {
  if (VtWindow::SetExtent(extent) == 0) return -1;
  VtPoint2i pixels(extent.x - 1, extent.y - 1);
  if (pixels.x <= 0 || pixels.y <= 0) pixels = VtPoint2i(10, 10);
  const VtPoint2f resolution = resolution_of(GetResolution());
  SetBounds(
      VtRect2f(VtPoint2f(0, 0), VtPoint2f(static_cast<float>(pixels.x) * 1440 / resolution.x,
                                          static_cast<float>(pixels.y) * 1440 / resolution.y)));
  if (renderDriver != nullptr)
    renderDriver->SetView2D(VtPoint2f(0, bounds.max.y), VtPoint2f(0.5f, 0.5f), resolution);
  return -1;
}

int VtChart::SetOrigin(VtPoint2i origin) {
  const int changed = VtWindow::SetOrigin(origin);
  if (changed != 0 && displayDriver != nullptr) displayDriver->SetOrigin(origin);
  return changed;
}

void VtChart::SetResolution(VtPoint2i resolution) {
  if (renderDriver != nullptr) MapForWindow(*renderDriver, resolution);
  if (displayDriver != nullptr) displayDriver->SetDeviceResolution(resolution);
  if (renderDriver != nullptr) renderDriver->SetDeviceResolution(resolution);
}

// The model's top left corner on the first pixel's centre, y down; the
// device takes the resolution.
void VtChart::MapForWindow(VtRenderDriver &render, VtPoint2i resolution) const {
  render.UpdateDeviceMapping(VtPoint2f(0.5f, bounds.max.y), VtPoint2f(0.5f, 0.5f),
                             resolution_of(resolution), 1);
}

int VtChart::InvalidateModelRect(const VtRect2f &rect) {
  if (invalidateEnabled == 0) return VT_NOT_ENABLED;
  const VtPoint2f a = ModelToWindow(rect.min);
  const VtPoint2f b = ModelToWindow(rect.max);
  const VtRect2f grown(
      VtPoint2f(std::min(a.x, b.x) - kRepaintMargin, std::min(a.y, b.y) - kRepaintMargin),
      VtPoint2f(std::max(a.x, b.x) + kRepaintMargin, std::max(a.y, b.y) + kRepaintMargin));
  InvalidateRect(VtRect2iFromFloat(grown));
  return VT_OK;
}

void VtChart::ResetRenderState(VtRenderDriverBase &driver) { driver.Disable3D(-1); }

void VtChart::ResetSectionLayout(int flag) {
  VtChartSection *sections[4];
  GetSections(sections);
  for (int i = 0; i < 4; i++) {
    if (sections[i] == nullptr) continue;
    if (flag == 0) sections[i]->SetLayoutValid(0);
    // Title and footnote keep their text's arrangement on request.
    sections[i]->SetContentValid(i < 2 ? flag : 0);
  }
}

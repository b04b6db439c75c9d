// The chart's four drivers and their attachment counts.
#include <cstdio>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/pick_render_driver.h"
#include "vt/graphics/text_driver.h"

namespace {

// Takes the pointer by reference so that the chart's own member becomes null, which the null tests
// in the attach and detach methods rely on.
template <typename T>
void delete_driver(T *&driver) {
  vt_delete(driver);
  driver = nullptr;
}

}  // namespace

// The render and pick drivers are built over the text and display drivers, so they go first.
void VtChart::DeleteDrivers() {
  delete_driver(renderDriver);
  delete_driver(pickDriver);
  delete_driver(displayDriver);
  delete_driver(textDriver);
}

// Replaces any earlier set. After a failure the drivers already made stay in their members until
// the next DeleteDrivers.
int VtChart::CreateDrivers() {
  DeleteDrivers();
  textDriver = CreateTextDriver();
  displayDriver = CreateDisplayDriver();
  // Tested before the render and pick drivers are built over these two.
  if (textDriver == nullptr || displayDriver == nullptr) return VT_NO_MEMORY;
  renderDriver = vt_new<VtRenderDriver>(textDriver, displayDriver);
  pickDriver = vt_new<VtPickRenderDriver>(textDriver, displayDriver);
  if (renderDriver == nullptr || pickDriver == nullptr) return VT_NO_MEMORY;
  // The text and display drivers are initialized before the two that draw through them; the first
  // failure ends the loop.
  VtDriver *const order[] = {textDriver, displayDriver, renderDriver, pickDriver};
  for (VtDriver *driver : order) {
    const int status = driver->Initialize();
    if (status != VT_OK) return status;
  }
  // A pick pass sees the chart as the screen shows it.
  pickDriver->ShareView(renderDriver->GetViewTransform());
  pickDriver->SetLight(renderDriver->GetLight());
  return VT_OK;
}

// Only the first attachment hands the chart to the driver; later ones just count. Two attachments
// call SetChart once and leave the count at 2, so the driver is released at the second detachment.
// A failure leaves the count as it was and needs no detachment.
int VtChart::AttachDisplayDriver() {
  if (displayAttachCount == 0) {
    const int status = displayDriver != nullptr ? displayDriver->SetChart(this) : VT_NOT_DRAWN;
    if (status != VT_OK) return status;
  }
  displayAttachCount++;
  return VT_OK;
}

int VtChart::AttachTextDriver() {
  if (textAttachCount == 0) {
    const int status = textDriver != nullptr ? textDriver->SetChart(this) : VT_NOT_DRAWN;
    if (status != VT_OK) return status;
  }
  textAttachCount++;
  return VT_OK;
}

int VtChart::AttachDrivers() {
  const int status = AttachDisplayDriver();
  return status != VT_OK ? status : AttachTextDriver();
}

// A detachment too many is reported and ignored, which keeps the count from going below 0.
void VtChart::DetachDisplayDriver() {
  if (displayAttachCount == 0) {
    std::fputs("chart display driver detached too many times", stdout);
    return;
  }
  if (--displayAttachCount == 0 && displayDriver != nullptr) ReleaseDisplayDriver(displayDriver);
}

void VtChart::DetachTextDriver() {
  if (textAttachCount == 0) {
    std::fputs("chart text driver detached too many times", stdout);
    return;
  }
  if (--textAttachCount == 0 && textDriver != nullptr) ReleaseTextDriver(textDriver);
}

void VtChart::DetachDrivers() {
  DetachDisplayDriver();
  DetachTextDriver();
}

// While DrawWith runs this is its caller's display, because it swaps the member and raises the
// count itself.
VtDisplayDriver *VtChart::GetDisplayDriver() {
  if (displayAttachCount > 0) return displayDriver;
  std::fputs("Display driver not attached to window", stdout);
  return nullptr;
}

VtTextDriver *VtChart::GetTextDriver() {
  if (textAttachCount > 0) return textDriver;
  std::fputs("Text driver not attached to window", stdout);
  return nullptr;
}

// Needs both attachments, since the render driver works over the text and display drivers
// together.
VtRenderDriver *VtChart::GetRenderDriver() {
  if (displayAttachCount > 0 && textAttachCount > 0) return renderDriver;
  std::fputs("Render driver not attached to window", stdout);
  return nullptr;
}

// Needs no attachment; before the drivers are created the point comes back unchanged.
VtPoint2f VtChart::ModelToWindow(VtPoint2f point) const {
  return renderDriver != nullptr ? renderDriver->TransformPoint2(point) : point;
}

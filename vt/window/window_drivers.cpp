// The drivers a chart window makes and lends: its display and text
// drivers, and a draw driver it attaches for drawing into another device.
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/text_driver.h"
#include "vt/window/window.h"

namespace {

// The kinds of attachment a window takes for another device.
bool is_device_kind(int kind) { return kind == 1 || kind == 3; }

}  // namespace

VtDisplayDriver *VtWindow::CreateDisplayDriver() {
  auto *driver = vt_new<VtDisplayDriver>();
  if (driver != nullptr) driver->SetChart(this);
  return driver;
}

VtTextDriver *VtWindow::CreateTextDriver() {
  auto *driver = vt_new<VtTextDriver>();
  if (driver != nullptr) driver->SetChart(this);
  return driver;
}

int VtWindow::ReleaseDisplayDriver(VtDriver *driver) { return driver->Detach(); }

int VtWindow::ReleaseTextDriver(VtDriver *driver) { return driver->Detach(); }

int VtWindow::AttachDriver(VtDrawDriver *driver, const VtRect2f &, int kind) {
  if (!is_device_kind(kind)) return VT_NOT_SUPPORTED;
  const int status = driver->SetChart(this);
  if (status == 0) {
    const VtRect2f area(VtPoint2f::Zero, VtPoint2f(float(extent.x), float(extent.y)));
    driver->DrawRectF(area, VtBrush::SolidWhite, VtPen::Null);
  }
  return status;
}

int VtWindow::DetachDriver(VtDriver *driver, const VtRect2f &, int kind) {
  if (!is_device_kind(kind)) return VT_NOT_SUPPORTED;
  driver->Detach();
  return VT_NOT_DRAWN;
}

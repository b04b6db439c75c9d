/*
 * Ties a display driver to a block of code: the constructor attaches and places it, and the
 * destructor undoes that in reverse order.
 */
#include "charts/chart_driver_scope.h"

#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/graphics/display_driver.h"

ChartDriverScope::ChartDriverScope(VtChart *owner) : chart(owner) {
  attached = chart->AttachDisplayDriver() == VT_OK;
  driver = attached ? chart->GetDisplayDriver() : nullptr;
  if (driver != nullptr) driver->SetOrigin(chart->GetOrigin());
}

ChartDriverScope::~ChartDriverScope() {
  if (driver != nullptr) driver->ResetOrigin();
  if (attached) chart->DetachDisplayDriver();
}

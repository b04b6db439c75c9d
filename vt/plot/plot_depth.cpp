// The depth of a plot point from the viewer, by which the drawing methods
// order their elements.
#include <cmath>

#include "vt/graphics/render_driver_base.h"
#include "vt/plot/plot.h"

namespace {

// The oblique view has no eye: depths count from a point far behind and
// to the upper right of every plot.
constexpr VtPoint3f kFarPoint(10000.0f, 10000.0f, -10000.0f);

}  // namespace

float VtChartPlot::GetPointDepth(VtRenderDriverBase &driver, VtPoint3f point) const {
  if (GetDisplayOption(0) != 1) return driver.GetViewTransform()->GetDepth(point);
  const float dx = point.x - kFarPoint.x;
  const float dy = point.y - kFarPoint.y;
  const float dz = point.z - kFarPoint.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// What each bar method answers differently: flat or 3D, upright or
// horizontal, row or cluster layout, the Gantt range and the dates series.
#include <cmath>

#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/graphics/draw_driver.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/bar_method.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

// Holds what the bar methods change in the shared passes, and the factory that maps ids to them.
// The flat method switches to the cluster layout and answers 0 to the base face test; the 3D
// methods derived from it keep the clusters but have to bring the test back. The Gantt methods
// supply their own point range, and the dates method hands its column to the plot.
VT_CONCRETE(VtBar2dMethod)
VT_CONCRETE(VtBarHorz2dMethod)
VT_CONCRETE(VtBarHorz3dMethod)
VT_CONCRETE(VtBarZClust3dMethod)
VT_CONCRETE(VtGantt2dMethod)
VT_CONCRETE(VtGantt3dMethod)
VT_CONCRETE(VtDates2dMethod)

namespace {

// A start and a duration: the bar runs forward by the duration's size.
bool gantt_range(VtChartDataSource *source, int point, const VtSeries *series,
                 const VtAxis *valueAxis, double *low, double *high, int *negative) {
  const int column = series->GetIndex();
  double duration = 0;
  *negative = 0;
  // The start sits in the series' own column and the duration in the next. A start of 10 with
  // duration -3 gives 10 to 13. On false, low may already be written, so callers must ignore the
  // outputs.
  if (valueAxis->GetDataValue(source, point, column, low, nullptr) == 0 ||
      valueAxis->GetDataValue(source, point, column + 1, &duration, nullptr) == 0) {
    return false;
  }
  *high = *low + std::fabs(duration);
  return true;
}

}  // namespace

void VtBar2dMethod::DrawSymbol(VtDrawDriver *driver, VtSeries *series, const VtRect2f &rect) {
  const VtPicture *picture = series->GetPointPicture(-1);
  if (picture != nullptr) {
    driver->DrawPicture(picture->GetImageHandle(), 1, VtRect2iFromFloat(rect));
    return;
  }
  driver->DrawRectF(rect, series->GetPointBrush(-1), series->GetPointPen(-1));
}

void VtBar2dMethod::ComputeBarLayout(VtRenderDriverBase &, VtChart *chart, VtChartPlot *plot,
                                     VtSeries *series) {
  ComputeClusterLayout(chart, plot, series);
}

void VtBarHorz3dMethod::DrawSymbol(VtDrawDriver *driver, VtSeries *series, const VtRect2f &rect) {
  // Names the base class to bypass the picture and rectangle of VtBar2dMethod.
  VtChartMethod::DrawSymbol(driver, series, rect);
}

// The face at the low end of the value direction, turned outward as the
// upright bar's bottom face is.
int VtBarHorz3dMethod::TestBaseFace(VtRenderDriverBase &driver, const VtBox3f &box) {
  const VtPoint3f a = box.min;
  const VtPoint3f b(box.min.x, box.min.y, box.max.z);
  const VtPoint3f c(box.min.x, box.max.y, box.max.z);
  return driver.ShadeTriangle(a, b, c, 1, 0) != -1 ? -1 : 0;
}

void VtBarZClust3dMethod::DrawSymbol(VtDrawDriver *driver, VtSeries *series, const VtRect2f &rect) {
  VtChartMethod::DrawSymbol(driver, series, rect);
}

int VtBarZClust3dMethod::TestBaseFace(VtRenderDriverBase &driver, const VtBox3f &box) {
  // Without this override the 0 from VtBar2dMethod would apply to these 3D bars.
  return VtBar3dMethod::TestBaseFace(driver, box);
}

bool VtGantt2dMethod::GetPointRange(VtChartDataSource *source, int point, VtSeries *series,
                                    const VtAxis *valueAxis, double *low, double *high,
                                    int *negative, int) {
  return gantt_range(source, point, series, valueAxis, low, high, negative);
}

bool VtGantt3dMethod::GetPointRange(VtChartDataSource *source, int point, VtSeries *series,
                                    const VtAxis *valueAxis, double *low, double *high,
                                    int *negative, int) {
  return gantt_range(source, point, series, valueAxis, low, high, negative);
}

void VtDates2dMethod::PrepareSeries(VtSeries *series, VtChartPlot *plot) {
  // Both passes read this index to find each point's date, so it has to be set before they run.
  plot->SetDateSeriesIndex(series->GetIndex());
}

bool bar_method_is_bar(int methodId) {
  // Must accept the same ids as bar_method_create; a new method goes into both.
  return (methodId >= 0 && methodId <= 4) || methodId == 21 || methodId == 22 ||
         (methodId >= 26 && methodId <= 31);
}

VtChartMethod *bar_method_create(int methodId) {
  // Ids 27 to 31 are the two-value forms of 0 to 4.
  const int twoValues = methodId >= 27 && methodId <= 31 ? -1 : 0;
  // Id 29 becomes 29 - 27 = 2, the horizontal 3D bar with two values, while 21, 22 and 26 pass
  // unchanged.
  switch (twoValues != 0 ? methodId - 27 : methodId) {
    case 0:
      return vt_new<VtBar3dMethod>(twoValues);
    case 1:
      return vt_new<VtBar2dMethod>(twoValues);
    case 2:
      return vt_new<VtBarHorz3dMethod>(twoValues);
    case 3:
      return vt_new<VtBarHorz2dMethod>(twoValues);
    case 4:
      return vt_new<VtBarZClust3dMethod>(twoValues);
    // No flag is passed, as the Gantt constructors ask for two values themselves.
    case 21:
      return vt_new<VtGantt2dMethod>();
    case 22:
      return vt_new<VtGantt3dMethod>();
    case 26:
      return vt_new<VtDates2dMethod>();
    default:
      return nullptr;
  }
}

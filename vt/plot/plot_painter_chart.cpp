// The painter base's work on the chart: whether it can draw, its data,
// counts and view.
#include <algorithm>
#include <cmath>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_data_source.h"
#include "vt/chart/chart_element.h"
#include "vt/graphics/render_driver.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/data_element.h"
#include "vt/plot/plot.h"
#include "vt/plot/plot_painter.h"
#include "vt/plot/series.h"

namespace {

// The chart type whose plot may hide its axes.
constexpr int kSurface3d = 23;

}  // namespace

int VtChartPlotPainter::PrepareData(VtChart *, VtChartPlot *plot, VtChartDataSource *source,
                                    VtCollection *series) {
  int status = VT_OK;
  VtPosition at = nullptr;
  for (VtObject *o = series->GetFirst(&at); o != nullptr; o = series->GetNext(&at)) {
    status = static_cast<VtSeries *>(o)->AddToAxisRanges(plot, source);
  }
  FeedDates(plot, source);
  return status;
}

// Each point's value in the date series' column is the point's category
// value: the X axis's scale takes it in.
void VtChartPlotPainter::FeedDates(VtChartPlot *plot, VtChartDataSource *source) {
  const int dates = plot->GetDateSeriesIndex();
  VtAxis *x = plot->GetXAxis();
  if (dates < 0 || x == nullptr || source == nullptr) return;
  const int points = source->GetCellCount();
  for (int i = 0; i < points; i++) {
    double value = 0;
    if (x->GetDataValue(source, i, dates, &value, nullptr) != 0)
      x->FeedRange(i, dates, value, value);
  }
}

bool VtChartPlotPainter::CanDraw(VtChart *chart) const {
  VtChartDataSource *source = chart->GetDataSource();
  if (source == nullptr || chart->GetSeriesCount() == 0) return false;
  const int points = source->GetCellCount();
  if (points > 1) return true;
  if (points < 1) return false;
  const VtAxis *x = chart->GetPlot() != nullptr ? chart->GetPlot()->GetXAxis() : nullptr;
  return x == nullptr || x->IsOnTickMarks() == 0;
}

int VtChartPlotPainter::GetZCategoryCount(VtChart *chart) { return chart->GetStackCount(); }

int VtChartPlotPainter::GetZSeriesCount(VtChart *chart) { return chart->GetSeriesCount(); }

void VtChartPlotPainter::GetViewSettings(VtChart *chart, VtChartPlot *plot, float *rotation,
                                         float *elevation, int *displayOption) {
  *rotation = chart->GetRotation();
  *elevation = chart->GetElevation();
  *displayOption = plot->GetDisplayOption(0);
}

VtChartElement *VtChartPlotPainter::CreateBaseElement(VtChart *chart, VtChartPlot *plot) {
  return vt_new<VtBaseElement>(chart, plot);
}

namespace {

// Calls `visit` with each data element of the series in the chart's
// element list until it answers true.
template <typename Visit>
void each_series_element(VtChart *chart, const VtSeries *series, Visit visit) {
  if (chart == nullptr || series == nullptr) return;
  const VtBtree *elements = chart->GetElementList();
  VtPosition at = nullptr;
  for (VtObject *o = elements->GetFirst(&at); o != nullptr; o = elements->GetNext(&at)) {
    if (!o->IsKindOf(&VtDataElement::classInfo)) continue;
    auto *element = static_cast<VtDataElement *>(o);
    if (element->GetSeries() == series && visit(element)) return;
  }
}

// Elements hold plot units, which reach the device through the plot's
// view as they do when the elements draw: a selection asks with the
// section's flat mapping in force, under which the marks and the points
// hit would land off the bars.
class PlotViewScope {
 public:
  explicit PlotViewScope(VtRenderDriverBase &d) : driver(d), was3d(d.Enable3D(0)) {}
  ~PlotViewScope() {
    if (was3d == 0) driver.Disable3D(0);
  }
  PlotViewScope(const PlotViewScope &) = delete;
  PlotViewScope &operator=(const PlotViewScope &) = delete;

 private:
  VtRenderDriverBase &driver;
  int was3d;
};

}  // namespace

void VtChartPlotPainter::AddSeriesHandles(VtPath2i *path, VtChart *chart, VtSeries *series,
                                          int point, int which) {
  VtRenderDriver *driver = chart != nullptr ? chart->GetRenderDriver() : nullptr;
  if (driver == nullptr) return;
  const PlotViewScope view(*driver);
  each_series_element(chart, series, [&](VtDataElement *element) {
    const int own = element->GetPointIndex();
    if (point < 0 || own < 0 || own == point) element->AddHandles(*driver, which, path);
    return false;
  });
}

void VtChartPlotPainter::LayoutSeriesLabels(VtChartPlot *plot, VtChart *chart, VtSeries *series,
                                            VtChartDataSource *source) {
  if (plot == nullptr || series == nullptr || source == nullptr) return;
  const VtAxis *axis = series->UsesSecondAxis() ? plot->GetSecondYAxis() : plot->GetYAxis();
  if (axis == nullptr) return;
  const double largest = std::max(std::fabs(axis->GetMinimum()), std::fabs(axis->GetMaximum()));
  const bool scaled = axis->GetScaleType() != VT_SCALE_PERCENT && largest > 0;
  const int points = source->GetCellCount();
  int status = VT_OK;
  // Only a point that shows its label gets one: a record for every point
  // would grow every drawn series by its whole length.
  for (int n = 0; n < points && status == VT_OK; n++) {
    if (series->GetPointLabelLocation(n) == 0) continue;
    double value = 0.0;
    axis->GetDataValue(source, n, series->GetValueColumn(), &value, nullptr);
    status = series->UpdatePointLabelText(chart, plot, source, n, value,
                                          scaled ? value / largest : value);
  }
}

void VtChartPlotPainter::DrawElements(VtRenderDriverBase &driver, const VtRect2f &,
                                      VtChartPlot *plot, VtChart *chart) {
  if (DrawElementShapes(driver, plot, chart)) DrawElementLabels(driver, chart);
}

bool VtChartPlotPainter::DrawElementShapes(VtRenderDriverBase &driver, VtChartPlot *plot,
                                           VtChart *chart) {
  const VtBtree *elements = chart->GetElementList();
  const bool skipAxes = plot->GetSurfaceAxesShown() == 0 && chart->GetChartType() == kSurface3d;
  VtPosition at = nullptr;
  for (VtObject *o = elements->GetFirst(&at); o != nullptr; o = elements->GetNext(&at)) {
    if (skipAxes && o->IsA(&VtAxisElement::classInfo)) continue;
    if (VtChart::IsInterrupted()) return false;
    auto *element = static_cast<VtChartElement *>(o);
    if (element->BeginClip(driver, plot) != VT_OK) continue;
    element->Draw(driver, 0);
    element->EndClip(driver, plot);
  }
  return true;
}

void VtChartPlotPainter::DrawElementLabels(VtRenderDriverBase &driver, VtChart *chart) {
  const VtBtree *elements = chart->GetElementList();
  VtPosition at = nullptr;
  for (VtObject *o = elements->GetFirst(&at); o != nullptr; o = elements->GetNext(&at)) {
    static_cast<VtChartElement *>(o)->DrawLabels(driver, 0, 0);
  }
}

int VtChartPlotPainter::FindElementItem(VtRenderDriverBase &driver, VtChart *chart,
                                        VtSeries *series, VtPoint2i point, int *pointIndex,
                                        int tolerance) {
  int found = 0;
  const PlotViewScope view(driver);
  each_series_element(chart, series, [&](VtDataElement *element) {
    found = element->HitTest(driver, point.x, point.y, pointIndex, tolerance) ? -1 : 0;
    return found != 0;
  });
  return found;
}

#include "vt/plot/chart_method.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtChartMethod)

int VtChartMethod::ComputeSeries(VtChartPlot *, VtSeries *, VtChartDataSource *, int) {
  return VT_NOT_SUPPORTED;
}

void VtChartMethod::PrepareSeries(VtSeries *, VtChartPlot *) {}

void VtChartMethod::LayoutSeries(VtDrawDriver *, VtChartPlot *, VtChart *, VtSeries *, int) {}

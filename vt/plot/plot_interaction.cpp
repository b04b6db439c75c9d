// What the chart's selections and its rotate manager ask of the plot:
// the painter answers for the chart type.
#include "vt/chart/chart.h"
#include "vt/plot/plot.h"

// The window is cast to VtChart without a check, so callers must pass the chart itself. pointIndex
// must not be null: it is written before the painter is tested, which gives the caller -1 even
// when there is no painter.
int VtChartPlot::HitSeries(VtRenderDriverBase &driver, VtWindow *window, VtSeries *series,
                           VtPoint2i point, int *pointIndex, int tolerance) {
  *pointIndex = -1;
  if (!painter) return 0;
  return painter->FindElementItem(driver, static_cast<VtChart *>(window), series, point, pointIndex,
                                  tolerance);
}

void VtChartPlot::AddSeriesHandles(VtPath2i *path, VtChart *chart, VtSeries *series, int point,
                                   int which) {
  if (painter) painter->AddSeriesHandles(path, chart, series, point, which);
}

void VtChartPlot::AddInnerHandles(VtRenderDriverBase *driver, int kind, VtPath2i *path) {
  // The painter takes the driver by reference, so a null driver has to be turned away before it is
  // dereferenced.
  if (painter && driver != nullptr) painter->AddInnerHandles(*driver, kind, this, path);
}

int VtChartPlot::DrawPointFeedback(VtDisplayDriver *display, VtRenderDriverBase *driver,
                                   VtSeries *series, int point, VtPoint2f delta) {
  return painter ? painter->DrawPointFeedback(this, display, driver, series, point, delta) : 0;
}

// The offset goes to the painter unchanged; a result of 0 can also mean that there was no painter
// to ask.
int VtChartPlot::MovePoint(VtSeries *series, int point, VtPoint2f delta) {
  return painter ? painter->MovePoint(this, series, point, delta) : 0;
}

void VtChartPlot::DrawRotationFeedback(VtDisplayDriver *display, VtRenderDriverBase *driver,
                                       float rotation, float elevation, float extraRotation) {
  if (painter) {
    painter->DrawRotationFeedback(this, display, driver, rotation, elevation, extraRotation);
  }
}

void VtChartPlot::EraseRotationFeedback(VtDisplayDriver *display, VtRenderDriverBase *driver,
                                        float extraRotation) {
  if (painter) painter->EraseRotationFeedback(this, display, driver, extraRotation);
}

void VtChartPlot::SetViewAngles(VtWindow *window, float rotation, float elevation) {
  if (painter) painter->SetViewAngles(window, rotation, elevation);
}

// The painter only decides whether there is an answer at all. CreateScaleInterval is a static
// function that gets just the axis, so the result does not depend on which painter is held.
VtScaleInterval *VtChartPlot::MakeBandScale(VtAxis *axis) const {
  return painter ? VtChartPlotPainter::CreateScaleInterval(axis) : nullptr;
}

/*
 * Supplies the fallback behaviour of a drawing method: computing is refused, preparing and layout
 * do nothing, and the other methods work from the series' brush, pen, legend text and grid.
 * DrawLegendSymbol goes through the virtual DrawSymbol, so a method that overrides just the symbol
 * still gets a square legend key.
 */
#include "vt/plot/chart_method.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart_data_source.h"
#include "vt/graphics/draw_driver.h"
#include "vt/plot/series.h"

VT_CONCRETE(VtChartMethod)

int VtChartMethod::ComputeSeries(VtChartPlot *, VtSeries *, VtChartDataSource *, int) {
  return VT_NOT_SUPPORTED;
}

void VtChartMethod::PrepareSeries(VtSeries *, VtChartPlot *) {}

void VtChartMethod::LayoutSeries(VtRenderDriverBase *, VtChartPlot *, VtChart *, VtSeries *, int) {}

void VtChartMethod::DrawSymbol(VtDrawDriver *driver, VtSeries *series, const VtRect2f &rect) {
  // Index -1 asks for the look of the series as a whole, not of one point.
  driver->DrawRectF(rect, series->GetPointBrush(-1), VtPen::Solid(series->GetPointPen(-1).colour));
}

int VtChartMethod::DrawLegendSymbol(VtDrawDriver *driver, VtSeries *series, const VtRect2f &rect) {
  VtRect2f square = rect;
  const float excess = rect.Width() - rect.Height();
  if (excess > 0) {
    // A rectangle 60 wide and 20 high has an excess of 40 and loses 20 at each side. In the tall
    // case the excess is negative, so the same signs shrink the height.
    square.min.x += excess / 2;
    square.max.x -= excess / 2;
  } else if (excess < 0) {
    square.min.y -= excess / 2;
    square.max.y += excess / 2;
  }
  DrawSymbol(driver, series, square);
  return VT_OK;
}

int VtChartMethod::GetPointLabelText(VtChartPlot *, VtSeries *series, VtChartDataSource *source,
                                     int point, VtColor *, VtString *text) {
  VtDataGrid *grid = source != nullptr ? source->GetGrid() : nullptr;
  if (grid == nullptr) return VT_NOT_SUPPORTED;
  return grid->GetPointValueString(text, series->GetValueColumn(), point);
}

int VtChartMethod::PlaceLabel(VtDrawDriver *driver, VtSeries *series, float pair[2],
                              VtPoint2f *point) {
  VtTextBlock &block = series->GetLegendText();
  block.SetAutoPlacement(-1);
  const int status = block.Layout(*driver);
  // Read after Layout, which works out the extent; an extent of 400 by 120 gives a pair of 120 and
  // 120.
  const VtPoint2i extent = block.GetOffset();
  *point = VtPoint2f(static_cast<float>(extent.x), static_cast<float>(extent.y));
  pair[0] = pair[1] = point->y;
  return status;
}

// The scatter method's value pass and point placement.
#include "vt/plot/xy_method.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/plot/xy_element.h"

VT_CONCRETE(VtXYMethod)

namespace {

// A gap breaks the line (else a missing cell counts as 0).
bool breaks_at_gaps(const VtSeries *series) { return series->HasLayoutFlagB() != 0; }

// The cell's value through the axis, 0 when it is missing.
bool axis_value(const VtAxis *axis, const VtChartDataSource *source, int point, int column,
                double *out) {
  *out = 0;
  // A false return covers both a null axis and a failed read. The value is set back to 0 after a
  // failed read, so callers that ignore the result can still use it as 0.
  if (axis != nullptr && axis->GetDataValue(source, point, column, out, nullptr) != 0) return true;
  *out = 0;
  return false;
}

}  // namespace

int VtXYMethod::ComputeSeries(VtChartPlot *plot, VtSeries *series, VtChartDataSource *source, int) {
  if (plot == nullptr || series == nullptr || source == nullptr) return VT_OK;
  VtAxis *xAxis = plot->GetXAxis();
  VtAxis *yAxis = plot->GetYAxis();
  if (xAxis == nullptr || yAxis == nullptr) return VT_OK;
  const int column = series->GetIndex();
  const bool gaps = breaks_at_gaps(series);
  const int points = source->GetCellCount();
  for (int i = 0; i < points; i++) {
    double x = 0;
    double y = 0;
    const bool hasX = axis_value(xAxis, source, i, column, &x);
    const bool hasY = axis_value(yAxis, source, i, column + 1, &y);
    // The pair is fed together or not at all. For x = 3 with an empty y, a series that breaks at
    // gaps feeds neither axis, so the 3 does not widen the X range; otherwise 3 and 0 are fed.
    if ((hasX || !gaps) && (hasY || !gaps)) {
      xAxis->FeedRange(i, column, x, x);
      yAxis->FeedRange(i, column + 1, y, y);
    }
  }
  return VT_OK;
}

// The source is read without a null check, so the caller must supply one.
void VtXYMethod::BeginLayout(VtRenderDriverBase &, VtChartPlot *, VtChartDataSource *source) {
  pointCount = source->GetCellCount();
  ribbonDepth = 0;
  categoryStep = 1;
}

// ComputeVertex reads through this method and GetYValue, while ComputeSeries calls axis_value
// directly. An override that changes the values therefore moves the points but not the ranges fed
// to the axes, unless ComputeSeries is overridden as well.
bool VtXYMethod::GetXValue(VtChartPlot *plot, VtChartDataSource *source, int point, int column,
                           double *out) {
  return axis_value(plot->GetXAxis(), source, point, column, out);
}

bool VtXYMethod::GetYValue(VtChartPlot *plot, VtChartDataSource *source, int point, int column,
                           double *out) {
  return axis_value(plot->GetYAxis(), source, point, column, out);
}

void VtXYMethod::ComputeVertex(int point, int column, VtChartPlot *plot, VtChartDataSource *source,
                               VtSeries *series, VtPathVertex *vertex, int) {
  // With gap at 0 an absent value can never set missing, and the point is placed at value 0
  // instead.
  const int gap = breaks_at_gaps(series) ? -1 : 0;
  int missing = 0;
  double value = 0;
  if (!GetXValue(plot, source, point, column, &value)) missing = gap;
  const float x = PointToX(plot->GetXAxis(), point, value, missing);
  // The variable value is reused, which works because a failed read sets it to 0 and so the x
  // value cannot pass for a y. missing is never cleared between the reads: an absent x also
  // reaches PointToY. An absent y alone comes too late for PointToX, so x = 2 with an empty y
  // under gap breaking gives PointToX 0, PointToY -1 and a vertex flag of -1.
  if (!GetYValue(plot, source, point, column + 1, &value)) missing = gap;
  const float y = PointToY(plot->GetYAxis(), point, value, missing);
  *vertex = VtPathVertex(VtPoint2f(x, y));
  // The flag has to follow the assignment above, which replaces the whole vertex.
  vertex->SetFlag1To(missing);
}

VtPolyline3dElement *VtXYMethod::NewElement(VtChartDataSource *source, VtChartPlot *plot,
                                            VtSeries *series, float depth, float ribbon, int) {
  // NewXYElement is virtual, so a derived method can supply its own element and still get the plot
  // rectangle set here. Note that the two methods take plot and source in opposite order.
  VtPolyline2dElement *element = NewXYElement(plot, source, series, depth, ribbon);
  if (element != nullptr) line_method_set_plot_rect(element, plot, series);
  return element;
}

VtPolyline2dElement *VtXYMethod::NewXYElement(VtChartPlot *plot, VtChartDataSource *source,
                                              VtSeries *series, float depth, float ribbon) {
  return vt_new<VtXY2dElement>(plot, source, series, depth, ribbon);
}

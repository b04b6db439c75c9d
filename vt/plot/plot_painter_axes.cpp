// The painter base's work on the plot's axes: their painters and
// options for the chart type, the plot box and the layout sequence.
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_painter.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_data_source.h"
#include "vt/chart/date_axis.h"
#include "vt/chart/date_interval.h"
#include "vt/chart/scale_interval.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/plot.h"
#include "vt/plot/plot_painter.h"

namespace {

// Hands a new painter to the axis; the axis holds the only reference.
void give_painter(VtAxis *axis, VtAxisPainter *made) {
  // Without an axis nobody takes the painter over, so it is released here or it would leak.
  if (axis == nullptr) {
    if (made != nullptr) made->Release();
    return;
  }
  axis->SetPainter(made);
  if (made != nullptr) made->Release();
}

constexpr int kMaxFitPasses = 16;

// X, the second Y before a Y linked to it, Z; then each finishes.
void lay_out_axes(VtRenderDriverBase &driver, VtChartDataSource *source, VtAxis *const axes[4],
                  VtAxisPlacement *const placements[4]) {
  // Index 1 is the Y axis and 2 the second Y: the order is 0, 1, 2, 3 normally and 0, 2, 1, 3 when
  // Y is linked.
  const bool linked = axes[1] != nullptr && axes[1]->IsLinked() != 0;
  const int order[4] = {0, linked ? 2 : 1, linked ? 1 : 2, 3};
  for (const int i : order) {
    if (axes[i] != nullptr && placements[i] != nullptr) {
      axes[i]->Layout(&driver, source, placements[i]);
    }
  }
  // A separate loop, so no axis finishes before all have been laid out. It also reaches an axis
  // whose placement could not be made.
  for (int i = 0; i < 4; i++) {
    if (axes[i] != nullptr) axes[i]->FinishLayout(&driver, source);
  }
}

}  // namespace

VtAxisPlacement *VtChartPlotPainter::CreateAxisPlacement(int, VtBox3f *margins, VtBox3f *cube,
                                                         VtBox3f *frame, VtBox3f *spare) {
  // The boxes go to the placement in the reverse of the parameter order; an override must keep
  // track of which is which.
  return vt_new<VtFlatAxisPlacement>(spare, frame, cube, margins);
}

// Runs on each ArrangeContent as well as from Attach, so a painter built by ScaledPainter follows
// the axis's current scale type. The plain style is cleared before the Create calls, but the zero
// and tick mark options are set after them, overwriting what a Create override chose. A type that
// wants other options sets them after calling this.
int VtChartPlotPainter::ConfigurePlot(VtChartPlot *plot) {
  VtAxis *x = plot->GetXAxis();
  VtAxis *axes[4] = {x, plot->GetYAxis(), plot->GetSecondYAxis(), plot->GetZAxis()};
  for (VtAxis *axis : axes) {
    if (axis != nullptr) axis->SetPlainStyle(0);
  }
  give_painter(axes[0], CreateXAxisPainter(plot));
  give_painter(axes[1], CreateYAxisPainter(plot));
  give_painter(axes[2], CreateSecondYAxisPainter(plot));
  give_painter(axes[3], CreateZAxisPainter(plot));
  for (VtAxis *axis : axes) {
    if (axis == nullptr) continue;
    axis->SetIncludeZero(0);
    axis->SetOnTickMarksAllowed(axis == x ? -1 : 0);
  }
  return VT_OK;
}

int VtChartPlotPainter::Attach(VtChart *chart, VtChartPlot *plot, VtChartPlotPainter *previous) {
  const int status = ConfigurePlot(plot);
  const int basis = GetPercentBasis();
  // The basis is written only when it changes with the painter, so switching between types of
  // equal basis leaves the axes' own setting alone.
  if (previous == nullptr || previous->GetPercentBasis() != basis) {
    for (VtAxis *axis : {plot->GetXAxis(), plot->GetYAxis(), plot->GetZAxis()}) {
      if (axis != nullptr) axis->SetPercentBasis(basis);
    }
  }
  VtChartLegendPainter *legendPainter = CreateLegendPainter(plot, nullptr);
  if (legendPainter != nullptr) {
    if (chart != nullptr && chart->GetLegend() != nullptr) {
      chart->GetLegend()->SetPainter(legendPainter);
    }
    // Drops the local reference whether or not a legend took the painter.
    legendPainter->Release();
  }
  return status;
}

// LayoutPlot passes plotBox as both the input and the output box, so an override must read the
// first before it writes the second.
int VtChartPlotPainter::LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *,
                                  VtChartPlot *plot, int, const VtBox3f &, VtBox3f *out, int) {
  // Content of 8000 by 6000 gives 0.75, hence a box of 1 by 0.75 by 1. A width of zero takes 1
  // instead of dividing by it.
  const float height = content.Width() > 0 ? content.Height() / content.Width() : 1;
  VtBox3f box(VtPoint3f(0, 0, 0), VtPoint3f(1, height, 1));
  // Replaces the projection LayoutPlot has just set from the display option.
  plot->GetView().SetProjection(3);
  VtBox3f outer;
  driver.SetView3D(plot->GetView(), content, 1.0f, nullptr, box, outer);
  *out = box;
  VtAxis *x = plot->GetXAxis();
  VtAxis *y = plot->GetYAxis();
  VtAxis *second = plot->GetSecondYAxis();
  if (x != nullptr) x->SetCrossAxis(y);
  if (y != nullptr) y->SetCrossAxis(x);
  if (second != nullptr) second->SetCrossAxis(x);
  if (plot->GetZAxis() != nullptr) plot->GetZAxis()->SetCrossAxis(second);
  return VT_OK;
}

// The order matters: the axes measure first, LayoutBox then gives the available box, the fit loop
// takes the margins off it, AdjustBox settles the other boxes, and only then are the axes laid
// out. The early return comes before anything is allocated.
int VtChartPlotPainter::LayoutPlot(VtRenderDriverBase &driver, const VtRect2f &content,
                                   VtChartPlot *plot, VtChart *chart) {
  if (chart->GetDataSource() == nullptr) return VT_NO_PLOT_DATA;
  float rotation = 0;
  float elevation = 0;
  int displayOption = 0;
  GetViewSettings(chart, plot, &rotation, &elevation, &displayOption);
  plot->GetView().SetProjection(displayOption);
  // The placements read the boxes while the axes measure: each layout
  // starts from none, as the first does, not from the last layout's.
  plotBox = box3d = frameBox = VtBox3f();
  // One placement per axis, classified for the view: X, Y, second Y, Z.
  VtBox3f margins;
  // The two Y axes share the first number and differ in the second.
  const int kinds[4][2] = {{0, 0}, {1, 1}, {1, 2}, {2, 0}};
  VtAxisPlacement *placements[4] = {};
  for (int i = 0; i < 4; i++) {
    // All four placements point at the same boxes, so a margin one axis claims counts for the
    // whole plot.
    placements[i] = CreateAxisPlacement(displayOption, &margins, &plotBox, &frameBox, &box3d);
    if (placements[i] != nullptr) {
      placements[i]->Classify(kinds[i][0], kinds[i][1], rotation, elevation);
    }
  }
  VtAxis *axes[4] = {plot->GetXAxis(), plot->GetYAxis(), plot->GetSecondYAxis(), plot->GetZAxis()};
  VtChartDataSource *source = chart->GetDataSource();
  for (int i = 0; i < 4; i++) {
    if (axes[i] == nullptr || placements[i] == nullptr) continue;
    const bool z = i == 3;
    axes[i]->Measure(&driver, chart, source, placements[i], z ? GetZCategoryCount(chart) : 0,
                     z ? GetZSeriesCount(chart) : 0);
  }
  const int status = LayoutBox(driver, content, chart, plot, 0, plotBox, &plotBox, 0);
  if (status == VT_OK) {
    // Each pass starts again from this copy because the margins are totals, not increments: a left
    // margin that grows from 300 to 400 must put the edge 400 in, not 700.
    const VtBox3f available = plotBox;
    // Margins only grow, so the fit ends; the bound guards a placement
    // that would answer a change for ever.
    for (int pass = 0; pass < kMaxFitPasses; pass++) {
      plotBox = available;
      VtBox3f out;
      const int fit = FitBox(driver, content, plot, margins, &plotBox, &out, available);
      int changed = 0;
      for (int i = 0; i < 4; i++) {
        if (axes[i] != nullptr && placements[i] != nullptr) {
          // The call stands on the right of |=, which does not short-circuit, so each axis gets
          // its turn in a pass even after another has reported a change.
          changed |= axes[i]->Fit(&driver, source, placements[i], fit);
        }
      }
      // A fit of 0 ignored the margins, so another pass would give the same box; no change means
      // the box already matches them.
      if (fit == 0 || changed == 0) break;
    }
    AdjustBox(plot, &plotBox, &box3d, &frameBox);
    lay_out_axes(driver, source, axes, placements);
  }
  // Reached on a failed LayoutBox too. The placements were given the address of the local margins,
  // so they must not outlive this call.
  for (VtAxisPlacement *placement : placements) vt_delete(placement);
  return status;
}

// Takes over the caller's reference to both arguments, whatever the outcome; a caller must release
// neither.
VtAxisPainter *VtChartPlotPainter::WithInterval(VtAxisPainter *painter, VtScaleInterval *interval) {
  if (painter == nullptr || interval == nullptr) {
    if (painter != nullptr) painter->Release();
    if (interval != nullptr) interval->Release();
    return nullptr;
  }
  painter->SetInterval(interval);
  interval->Release();  // the painter holds it now
  return painter;
}

VtScaleInterval *VtChartPlotPainter::CreateScaleInterval(VtAxis *axis) {
  switch (axis->GetScaleType()) {
    case 1:
      return vt_new<VtLogInterval>(axis->GetLogBase());
    case 2:
      return vt_new<VtPercentInterval>(axis->GetPercentBasis());
    default:
      return vt_new<VtScaleInterval>();
  }
}

// Both allocations can be passed straight in, since WithInterval releases the one that succeeded
// if the other fails.
VtAxisPainter *VtChartPlotPainter::CreateDatePainter(VtAxis *axis) {
  if (axis == nullptr) return nullptr;
  return WithInterval(vt_new<VtDateAxis>(), vt_new<VtDateInterval>(axis->GetWeekdaysOnly()));
}

/*
 * Gives the answers a chart type's painter inherits when it overrides nothing: mostly null
 * painters, empty drawing hooks and zero results, so an override need not call the base for these.
 * The real work here is FitBox, which turns the axes' insets into a plot box, and FillPlotArea,
 * which paints that box. FillPlotArea reads the plotBox member that LayoutPlot fills, so it
 * belongs after a layout. It draws inside a VtPlotAreaDrawing, whose constructor and destructor
 * bracket the drawing with the flat mode and the item tag.
 */
#include "vt/plot/plot_painter.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart_legend.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/plot.h"

VT_ABSTRACT(VtChartPlotPainter)

VtChartPlotPainter::~VtChartPlotPainter() = default;

VtChartLegendPainter *VtChartPlotPainter::CreateLegendPainter(VtChartPlot *, VtRenderDriverBase *) {
  return vt_new<VtChartLegendPainter>();
}

// A null answer is not skipped: ConfigurePlot still passes it to the axis's SetPainter.
VtAxisPainter *VtChartPlotPainter::CreateXAxisPainter(VtChartPlot *) { return nullptr; }

VtAxisPainter *VtChartPlotPainter::CreateYAxisPainter(VtChartPlot *) { return nullptr; }

VtAxisPainter *VtChartPlotPainter::CreateSecondYAxisPainter(VtChartPlot *) { return nullptr; }

VtAxisPainter *VtChartPlotPainter::CreateZAxisPainter(VtChartPlot *) { return nullptr; }

void VtChartPlotPainter::AdjustBox(VtChartPlot *, VtBox3f *, VtBox3f *, VtBox3f *) {}

// Works on X and Y only; Z keeps the available range. With 0 to 5000 available and insets of 300
// and 200, the side runs from 300 to 4800 and the answer is -1.
int VtChartPlotPainter::FitBox(VtRenderDriverBase &, const VtRect2f &, VtChartPlot *,
                               const VtBox3f &insets, VtBox3f *box, VtBox3f *out,
                               const VtBox3f &available) {
  VtBox3f fitted = available;
  fitted.min.x += insets.min.x;
  fitted.min.y += insets.min.y;
  fitted.max.x -= insets.max.x;
  fitted.max.y -= insets.max.y;
  int answer = -1;
  // One short side is enough to drop the insets of both. A width of 1000 with insets of 200 leaves
  // 600, under 720, so the box restarts from the available one and, with a full scale of 100, runs
  // from 100 to 900. The 0 answer ends LayoutPlot's fit loop.
  if (fitted.max.x - fitted.min.x < VT_PLOT_BOX_MIN ||
      fitted.max.y - fitted.min.y < VT_PLOT_BOX_MIN) {
    const float scale = GetFullScale();
    fitted = available;
    fitted.min.x += scale;
    fitted.min.y += scale;
    fitted.max.x -= scale;
    fitted.max.y -= scale;
    answer = 0;
  }
  *box = fitted;
  *out = fitted;
  return answer;
}

// Only codes 0 and 1 depend on Is3D; 2 to 5 give the same answer for flat and 3D painters.
int VtChartPlotPainter::TranslateChange(int code) const {
  switch (code) {
    case 0:
      return Is3D() ? 2 : 0;
    case 1:
      return Is3D() ? -1 : 0;
    case 2:
    case 3:
    case 4:
    case 5:
      return 2;
    default:
      return 0;
  }
}

void VtChartPlotPainter::DrawBackdrop(VtRenderDriverBase &, const VtRect2f &, VtChartPlot *) {}

int VtChartPlotPainter::DrawPointFeedback(VtChartPlot *, VtDisplayDriver *, VtRenderDriverBase *,
                                          VtSeries *, int, VtPoint2f) {
  return 0;
}

void VtChartPlotPainter::DrawRotationFeedback(VtChartPlot *, VtDisplayDriver *,
                                              VtRenderDriverBase *, float, float, float) {}

void VtChartPlotPainter::DrawOverlay(VtRenderDriverBase &, const VtRect2f &, VtChartPlot *) {}

void VtChartPlotPainter::EraseRotationFeedback(VtChartPlot *, VtDisplayDriver *,
                                               VtRenderDriverBase *, float) {}

void VtChartPlotPainter::AddInnerHandles(VtRenderDriverBase *, VtChartPlot *, VtPath2i *) {}

float VtChartPlotPainter::GetRotationPeriod(const VtChartPlot *plot) const {
  return plot->GetView().GetProjection() == VT_PROJECTION_OBLIQUE ? 90.0f : 360.0f;
}

// Nothing is written to the point, so a caller must check the status before reading it.
int VtChartPlotPainter::DataToPoint(VtChartPlot *, double, double, double, VtPoint3f *) {
  return VT_NOT_SUPPORTED;
}

int VtChartPlotPainter::MovePoint(VtChartPlot *, VtSeries *, int, VtPoint2f) { return 0; }

void VtChartPlotPainter::SetViewAngles(VtWindow *, float, float) {}

void VtChartPlotPainter::FillPlotArea(VtRenderDriverBase &driver, VtChartPlot *plot) const {
  // Must be a named local: an unnamed temporary would be destroyed, closing the tag, before the
  // rectangle is drawn.
  VtPlotAreaDrawing area(driver, plot);
  driver.DrawRectF(VtRect2fFromBox(plotBox), plot->GetWallBrush(), plot->GetWallPen());
}

void VtChartPlotPainter::AddYAxisOutline(VtRenderDriverBase *driver, VtChartPlot *plot,
                                         VtPath2i *path) {
  if (VtAxis *y = plot->GetYAxis()) y->AddPlaneOutline(driver, *path);
}

VtPlotAreaDrawing::VtPlotAreaDrawing(VtRenderDriverBase &driver, VtChartPlot *plot)
    : driver(driver), tag(nullptr, VT_TAG_PLOT_INNER) {
  was3d = driver.Enable3D(0);
  tagged = plot->OpenItemTag(driver, &tag);
}

VtPlotAreaDrawing::~VtPlotAreaDrawing() {
  // Ends the item only if OpenItemTag reported it open, keeping begin and end paired, and does so
  // before the 3D state is touched, the reverse of the constructor's order.
  if (tagged) vt_end_item(driver, &tag);
  if (was3d == 0) driver.Disable3D(0);
}

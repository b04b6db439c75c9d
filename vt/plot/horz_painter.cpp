/*
 * Supplies the axis placements, axis painters and 3D box geometry of bars that run across the
 * plot. In 3D the X-labelled painter computes the box first, and LayoutBox then exchanges two of
 * its extents. The wall, base and handle methods rely on the result: values along x, categories
 * along y. The Gantt classes change just the painter of the value axis and the set-up.
 */
#include "vt/plot/horz_painter.h"

#include <utility>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/category_axis.h"
#include "vt/chart/chart.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/plot.h"

VT_CONCRETE(VtHorzBar2dPlot)
VT_CONCRETE(VtGantt2dPlot)
VT_CONCRETE(VtHorzBar3dPlot)
VT_CONCRETE(VtGantt3dPlot)

namespace {

constexpr int kObliqueProjection = 1;
// The face the walls' outline lies in: the box's right face.
constexpr int kRightFace = 3;

}  // namespace

VtAxisPlacement *VtHorzBar2dPlot::CreateAxisPlacement(int, VtBox3f *margins, VtBox3f *cube,
                                                      VtBox3f *frame, VtBox3f *spare) {
  // The four boxes go on in the reverse of the order they arrive in. They share one type, so a
  // mix-up would still compile.
  return vt_new<VtHorzAxisPlacement>(spare, frame, cube, margins);
}

VtAxisPainter *VtGantt2dPlot::CreateYAxisPainter(VtChartPlot *plot) {
  return CreateDatePainter(plot->GetYAxis());
}

int VtGantt2dPlot::ConfigurePlot(VtChartPlot *plot) {
  return VtChartPlotPainter::ConfigurePlot(plot);
}

VtAxisPainter *VtGantt3dPlot::CreateYAxisPainter(VtChartPlot *plot) {
  return CreateDatePainter(plot->GetYAxis());
}

int VtGantt3dPlot::ConfigurePlot(VtChartPlot *plot) {
  return VtChartPlotPainter::ConfigurePlot(plot);
}

VtAxisPlacement *VtHorzBar3dPlot::CreateAxisPlacement(int displayOption, VtBox3f *margins,
                                                      VtBox3f *cube, VtBox3f *frame,
                                                      VtBox3f *spare) {
  // Every display option other than the oblique one gets the 3D placement.
  if (displayOption == kObliqueProjection) {
    return vt_new<VtHorzObliqueAxisPlacement>(spare, frame, cube, margins);
  }
  return vt_new<VtHorz3dAxisPlacement>(spare, frame, cube, margins);
}

VtAxisPainter *VtHorzBar3dPlot::CreateSecondYAxisPainter(VtChartPlot *plot) {
  VtAxis *second = plot->GetSecondYAxis();
  // This create method also changes the axis itself. The virtual call below then picks the kind of
  // painter, so a Gantt plot gets a date painter here without an override of its own.
  if (second != nullptr) second->SetPlainStyle(-1);
  return CreateYAxisPainter(plot);
}

VtAxisPainter *VtHorzBar3dPlot::CreateZAxisPainter(VtChartPlot *) {
  return WithLinearInterval(vt_new<VtZClusteredAxis>());
}

int VtHorzBar3dPlot::LayoutPlot(VtRenderDriverBase &driver, const VtRect2f &content,
                                VtChartPlot *plot, VtChart *chart) {
  // Storing the value it already has sends the rotation through the chart's setter again, which
  // must happen before the base layout uses it.
  chart->SetRotation(chart->GetRotation());
  return VtChartPlotPainter::LayoutPlot(driver, content, plot, chart);
}

int VtHorzBar3dPlot::LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                               VtChartPlot *plot, int pass, const VtBox3f &in, VtBox3f *out,
                               int flags) {
  const int status =
      VtXLabeled3dPlot::LayoutBox(driver, content, chart, plot, pass, in, out, flags);
  // A failed layout returns here with its box not swapped.
  if (status != VT_OK) return status;
  const VtAxis *z = plot->GetZAxis();
  float *categories = nullptr;
  float *values = nullptr;
  float *depth = nullptr;
  // The pointers lead into out->max, so the swap changes the box itself. With the Z axis along z,
  // or no Z axis, a max of (300, 200, 50) becomes (200, 300, 50).
  GetExtentComponents(&out->max, z != nullptr ? z->GetDirection() : 2, &categories, &values,
                      &depth);
  std::swap(*categories, *values);
  return status;
}

void VtHorzBar3dPlot::GetExtentComponents(VtPoint3f *point, int zDirection, float **width,
                                          float **height, float **depth) {
  const bool alongZ = zDirection == 2;
  *width = &point->y;
  *height = alongZ ? &point->x : &point->z;
  *depth = alongZ ? &point->z : &point->x;
}

VtBox3f VtHorzBar3dPlot::GetWallThickness(VtChartPlot *plot) const {
  VtBox3f thickness(VtPoint3f(0, 0, 0), VtPoint3f(0, 0, 0));
  const float wall = plot->GetWallWidth();
  // Each side of the thickness is the slab on that side of the box, and sides left at zero have
  // none. The base takes its own height, not the wall width.
  thickness.min.y = wall;
  thickness.min.x = plot->GetBaseHeight();
  thickness.max.z = wall;
  return thickness;
}

void VtHorzBar3dPlot::BuildWallOutline(const VtBox3f &p, const VtBox3f &o, int) {
  // Depth with and without the back wall, then height with and without the floor. For a plot box
  // of z 0..100 and y 0..200, and an outer box 10 larger at max z and min y, these are 110, 100,
  // 210 and 200.
  TraceWallOutline(true, o.max.z - p.min.z, p.max.z - p.min.z, p.max.y - o.min.y,
                   p.max.y - p.min.y);
}

int VtHorzBar3dPlot::PushWallTransform(VtRenderDriverBase &driver, const VtBox3f &p, int) {
  VtTransform3 wall;
  wall.SetFaceOrientation(VtPoint3f(p.max.x, p.min.y, p.min.z), kRightFace);
  return driver.PushTransform(wall, kRightFace);
}

void VtHorzBar3dPlot::SetBaseTop(int, const VtBox3f &plotBox) { frameBox.max.x = plotBox.min.x; }

void VtHorzBar3dPlot::GetOutlineCorners(VtPoint3f corners[6]) const {
  const VtBox3f &b = frameBox;
  const VtBox3f &p = plotBox;
  // Each corner differs from the next in one coordinate, and the last from the first, so the six
  // follow the box's edges round a closed outline. Keep this order when changing a corner.
  corners[0] = VtPoint3f(b.min.x, b.max.y, b.max.z);
  corners[1] = VtPoint3f(p.max.x, b.max.y, b.max.z);
  corners[2] = VtPoint3f(p.max.x, b.min.y, b.max.z);
  corners[3] = VtPoint3f(p.max.x, b.min.y, b.min.z);
  corners[4] = VtPoint3f(b.min.x, b.min.y, b.min.z);
  corners[5] = VtPoint3f(b.min.x, b.max.y, b.min.z);
}

void VtHorzBar3dPlot::AddInnerHandles(VtRenderDriverBase *driver, VtChartPlot *, VtPath2i *path) {
  if (driver == nullptr) return;
  VtPoint3f corners[6];
  GetOutlineCorners(corners);
  for (const VtPoint3f &corner : corners) path->AddPoint(driver->ProjectPoint3(corner));
}

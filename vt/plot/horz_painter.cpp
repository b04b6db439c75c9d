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
// The faces the walls' outline lies in: the box's right face for an
// oblique view, else its left face.
constexpr int kRightFace = 3;
constexpr int kLeftFace = 2;

}  // namespace

VtAxisPlacement *VtHorzBar2dPlot::CreateAxisPlacement(int, VtBox3f *margins, VtBox3f *cube,
                                                      VtBox3f *frame, VtBox3f *spare) {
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
  if (displayOption == kObliqueProjection) {
    return vt_new<VtHorzObliqueAxisPlacement>(spare, frame, cube, margins);
  }
  return vt_new<VtHorz3dAxisPlacement>(spare, frame, cube, margins);
}

VtAxisPainter *VtHorzBar3dPlot::CreateSecondYAxisPainter(VtChartPlot *plot) {
  VtAxis *second = plot->GetSecondYAxis();
  if (second != nullptr) second->SetPlainStyle(-1);
  return CreateYAxisPainter(plot);
}

VtAxisPainter *VtHorzBar3dPlot::CreateZAxisPainter(VtChartPlot *) {
  return WithLinearInterval(vt_new<VtZClusteredAxis>());
}

int VtHorzBar3dPlot::LayoutPlot(VtRenderDriverBase &driver, const VtRect2f &content,
                                VtChartPlot *plot, VtChart *chart) {
  chart->SetRotation(chart->GetRotation());
  return VtChartPlotPainter::LayoutPlot(driver, content, plot, chart);
}

int VtHorzBar3dPlot::LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                               VtChartPlot *plot, int pass, const VtBox3f &in, VtBox3f *out,
                               int flags) {
  const int status =
      VtXLabeled3dPlot::LayoutBox(driver, content, chart, plot, pass, in, out, flags);
  if (status != VT_OK) return status;
  const VtAxis *z = plot->GetZAxis();
  float *categories = nullptr;
  float *values = nullptr;
  float *depth = nullptr;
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
  const float base = plot->GetBaseHeight();
  thickness.min.y = wall;
  if (plot->GetView().GetProjection() == kObliqueProjection) {
    thickness.min.x = base;
    thickness.max.z = wall;
  } else {
    thickness.max.z = base;
    thickness.max.x = wall;
  }
  return thickness;
}

void VtHorzBar3dPlot::BuildWallOutline(const VtBox3f &p, const VtBox3f &o, int projection) {
  const bool oblique = projection == kObliqueProjection;
  const float uIn = oblique ? o.max.z - p.min.z : o.max.x - p.min.x;
  const float uOut = oblique ? p.max.z - p.min.z : p.max.x - p.min.x;
  TraceWallOutline(true, uIn, uOut, p.max.y - o.min.y, p.max.y - p.min.y);
}

int VtHorzBar3dPlot::PushWallTransform(VtRenderDriverBase &driver, const VtBox3f &p,
                                       int projection) {
  const bool oblique = projection == kObliqueProjection;
  const int face = oblique ? kRightFace : kLeftFace;
  VtTransform3 wall;
  wall.SetFaceOrientation(VtPoint3f(oblique ? p.max.x : p.min.x, p.min.y, p.min.z), face);
  return driver.PushTransform(wall, face);
}

void VtHorzBar3dPlot::SetBaseTop(int projection, const VtBox3f &plotBox) {
  if (projection == kObliqueProjection) {
    frameBox.max.x = plotBox.min.x;
  } else {
    frameBox.min.z = plotBox.max.z;
  }
}

void VtHorzBar3dPlot::GetOutlineCorners(int projection, VtPoint3f corners[6]) const {
  const VtBox3f &b = frameBox;
  const VtBox3f &p = plotBox;
  if (projection == kObliqueProjection) {
    corners[0] = VtPoint3f(b.min.x, b.max.y, b.max.z);
    corners[1] = VtPoint3f(p.max.x, b.max.y, b.max.z);
    corners[2] = VtPoint3f(p.max.x, b.min.y, b.max.z);
    corners[3] = VtPoint3f(p.max.x, b.min.y, b.min.z);
    corners[4] = VtPoint3f(b.min.x, b.min.y, b.min.z);
    corners[5] = VtPoint3f(b.min.x, b.max.y, b.min.z);
    return;
  }
  corners[0] = VtPoint3f(b.min.x, b.max.y, b.max.z);
  corners[1] = VtPoint3f(b.max.x, b.max.y, b.max.z);
  corners[2] = VtPoint3f(b.max.x, b.max.y, p.min.z);
  corners[3] = VtPoint3f(b.max.x, b.min.y, p.min.z);
  corners[4] = VtPoint3f(b.min.x, b.min.y, p.min.z);
  corners[5] = VtPoint3f(b.min.x, b.min.y, b.max.z);
}

void VtHorzBar3dPlot::AddInnerHandles(VtRenderDriverBase *driver, VtChartPlot *plot,
                                      VtPath2i *path) {
  if (driver == nullptr) return;
  VtPoint3f corners[6];
  GetOutlineCorners(plot->GetView().GetProjection(), corners);
  for (const VtPoint3f &corner : corners) path->AddPoint(driver->ProjectPoint3(corner));
}

// The 3D X-labelled painters: the box, its fit with the base and walls,
// the base slab and the walls, and the chart's view under the mouse.
#include <algorithm>

#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/category_axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/item_tag.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/plot.h"
#include "vt/plot/rotation_feedback.h"
#include "vt/plot/surface_desc.h"
#include "vt/plot/xlabel_painter.h"

VT_ABSTRACT(VtXLabeled3dPlot)
VT_CONCRETE(VtBar3dPlot)
VT_CONCRETE(VtLine3dPlot)
VT_CONCRETE(VtArea3dPlot)
VT_CONCRETE(VtStep3dPlot)
VT_CONCRETE(VtCombo3dPlot)
VT_CONCRETE(VtZClustBar3dPlot)

namespace {

constexpr int kObliqueProjection = 1;
// The face whose plane the walls' outline lies in: the floor.
constexpr int kFloorFace = 4;

// A division count below one counts as one, so an empty axis still
// gives the box a size.
float divisions(const VtAxis *axis) {
  return static_cast<float>(std::max(1, axis != nullptr ? axis->GetMajorDivisions() : 1));
}

void cross(VtAxis *a, VtAxis *b) {
  if (a != nullptr) a->SetCrossAxis(b);
  if (b != nullptr) b->SetCrossAxis(a);
}

// How many of the box's three extents are under the smallest plot size.
int small_extents(const VtBox3f &box) {
  const VtPoint3f size = box.max - box.min;
  return (size.x < VT_PLOT_BOX_MIN) + (size.y < VT_PLOT_BOX_MIN) + (size.z < VT_PLOT_BOX_MIN);
}

// Whether a step from `at` along `outward`, in the driver's current
// frame, comes nearer the viewer: a wall whose outer side turns to the
// viewer stands in front of the plot.
bool steps_toward_viewer(VtRenderDriverBase &driver, VtPoint2f at, VtPoint2f outward) {
  VtViewTransform3 *view = driver.GetViewTransform();
  if (view == nullptr) return false;
  const VtTransform3 &viewing = view->GetViewing();
  const float from = viewing.TransformPoint3(VtPoint3fFrom2f(at)).z;
  return viewing.TransformPoint3(VtPoint3fFrom2f(at + outward)).z < from;
}

// A value axis drawn again over the series: its ticks, labels and
// title. Its grid lines lie on the walls' inner faces, which a wall in
// front hides and a wall behind keeps behind the series. An axis whose
// labels stand in the scene is left alone: its parts are sorted among
// the series already.
void draw_over_series(VtRenderDriverBase &driver, VtAxis *axis) {
  if (axis == nullptr || axis->AreLabels3D() != 0) return;
  axis->DrawScale(&driver, 0);
  axis->DrawTitle(&driver);
}

}  // namespace

VtAxisPlacement *VtXLabeled3dPlot::CreateAxisPlacement(int displayOption, VtBox3f *margins,
                                                       VtBox3f *cube, VtBox3f *frame,
                                                       VtBox3f *spare) {
  if (displayOption == kObliqueProjection) {
    return vt_new<VtObliqueAxisPlacement>(spare, frame, cube, margins);
  }
  return vt_new<VtRotatingAxisPlacement>(spare, frame, cube, margins);
}

VtAxisPainter *VtXLabeled3dPlot::CreateZAxisPainter(VtChartPlot *) {
  return WithLinearInterval(vt_new<VtCategoryAxis>(nullptr, 1));
}

VtAxisPainter *VtZClustBar3dPlot::CreateZAxisPainter(VtChartPlot *) {
  return WithLinearInterval(vt_new<VtZClusteredAxis>());
}

void VtXLabeled3dPlot::GetExtentComponents(VtPoint3f *point, int zDirection, float **width,
                                           float **height, float **depth) {
  const bool alongZ = zDirection == 2;
  *width = alongZ ? &point->x : &point->z;
  *height = &point->y;
  *depth = alongZ ? &point->z : &point->x;
}

int VtXLabeled3dPlot::LayoutBox(VtRenderDriverBase &, const VtRect2f &, VtChart *,
                                VtChartPlot *plot, int, const VtBox3f &, VtBox3f *out, int) {
  VtAxis *x = plot->GetXAxis();
  VtAxis *z = plot->GetZAxis();
  // The axis with more divisions takes its full ratio.
  const float nx = divisions(x);
  const float nz = divisions(z);
  const float m = std::max(nx, nz);
  VtBox3f box(VtPoint3f(0, 0, 0), VtPoint3f(0, 0, 0));
  float *width = nullptr;
  float *height = nullptr;
  float *depth = nullptr;
  GetExtentComponents(&box.max, z != nullptr ? z->GetDirection() : 2, &width, &height, &depth);
  *width = plot->GetWidthRatio() * nx / m;
  *height = 1.0f;
  *depth = plot->GetDepthRatio() * nz / m;
  *out = box;
  VtAxis *second = plot->GetSecondYAxis();
  VtAxis *y = plot->GetYAxis();
  const int projection = plot->GetView().GetProjection();
  if (x != nullptr && x->GetDirection() == 0 && projection != kObliqueProjection) {
    cross(x, second);
    cross(y, z);
  } else {
    cross(x, y);
    cross(z, second);
  }
  return VT_OK;
}

VtBox3f VtXLabeled3dPlot::GetThicknessBox(VtChartPlot *plot) const {
  if (!HasWalls()) return VtBox3f(VtPoint3f(0, 0, 0), VtPoint3f(0, 0, 0));
  return GetWallThickness(plot);
}

VtBox3f VtXLabeled3dPlot::GetWallThickness(VtChartPlot *plot) const {
  VtBox3f thickness(VtPoint3f(0, 0, 0), VtPoint3f(0, 0, 0));
  const float wall = plot->GetWallWidth();
  thickness.min.y = plot->GetBaseHeight();
  (plot->GetView().GetProjection() == kObliqueProjection ? thickness.min.x : thickness.max.x) =
      wall;
  thickness.max.z = wall;
  return thickness;
}

void VtXLabeled3dPlot::AddThickness(VtChartPlot *plot, VtBox3f *box) const {
  const VtBox3f thickness = GetWallThickness(plot);
  box->min = box->min - thickness.min;
  box->max = box->max + thickness.max;
}

int VtXLabeled3dPlot::FitBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
                             const VtBox3f &insets, VtBox3f *box, VtBox3f *out,
                             const VtBox3f &available) {
  const VtBox3f thickness = GetThicknessBox(plot);
  int keep = -1;
  VtBox3f fitted;
  for (;;) {
    // Room for the axes' labels, and for the base and walls while kept.
    VtBox3f room = insets;
    if (keep != 0) {
      room.min = room.min + thickness.min;
      room.max = room.max + thickness.max;
    }
    fitted = available;
    VtBox3f outer;
    if (driver.SetView3D(plot->GetView(), content, 1.0f, &room, fitted, outer) == 0) {
      keep = 0;
      break;
    }
    if (keep == 0 || small_extents(fitted) < 2) break;
    keep = 0;  // too small for the walls and base: fit the box alone
  }
  *box = fitted;
  if (keep != 0) AddThickness(plot, &fitted);
  frameBox = fitted;
  box3d = fitted;
  *out = fitted;
  return keep;
}

void VtXLabeled3dPlot::BuildWallOutline(const VtBox3f &p, const VtBox3f &o, int projection) {
  const bool oblique = projection == kObliqueProjection;
  const float uIn = oblique ? o.min.x - p.max.x : o.max.z - p.min.z;
  const float uOut = oblique ? p.min.x - p.max.x : p.max.z - p.min.z;
  const float vIn = oblique ? p.min.z - o.max.z : p.min.x - o.max.x;
  const float vOut = oblique ? p.min.z - p.max.z : p.min.x - p.max.x;
  TraceWallOutline(oblique, uIn, uOut, vIn, vOut);
}

void VtXLabeled3dPlot::TraceWallOutline(bool uIsX, float uIn, float uOut, float vIn, float vOut) {
  // u is the component the first and third steps change, v the other.
  VtPoint2f at(0, 0);
  float &u = uIsX ? at.x : at.y;
  float &v = uIsX ? at.y : at.x;
  outline.Clear();
  outline.AddPoint(at);
  u = uOut;
  outline.AddPoint(at);
  v = vOut;
  outline.AddPoint(at);
  u = uIn;
  outline.AddPoint(at);
  v -= vIn;
  outline.AddPoint(at);
  u = 0;
  outline.AddPoint(at);
}

void VtXLabeled3dPlot::AdjustBox(VtChartPlot *plot, VtBox3f *box, VtBox3f *, VtBox3f *) {
  // The frame is the box grown by the base and walls; below the floor it
  // is the base slab.
  const VtBox3f outer = frameBox;
  const int projection = plot->GetView().GetProjection();
  SetBaseTop(projection, *box);
  BuildWallOutline(*box, outer, projection);
}

void VtXLabeled3dPlot::SetBaseTop(int, const VtBox3f &plotBox) { frameBox.max.y = plotBox.min.y; }

int VtXLabeled3dPlot::PushWallTransform(VtRenderDriverBase &driver, const VtBox3f &p,
                                        int projection) {
  const float z = projection == kObliqueProjection ? p.max.z : p.min.z;
  VtTransform3 floor;
  floor.SetFaceOrientation(VtPoint3f(p.max.x, p.max.y, z), kFloorFace);
  return driver.PushTransform(floor, kFloorFace);
}

void VtXLabeled3dPlot::DrawWalls(VtRenderDriverBase &driver, VtChartPlot *plot) {
  if (PushWallTransform(driver, plotBox, plot->GetView().GetProjection()) != VT_OK) return;
  VtPath2f path;
  const VtAxis *y = plot->GetYAxis();
  const float height = y != nullptr ? y->GetLength() : plotBox.max.y - plotBox.min.y;
  if (VtPath2fFromPath2i(outline, &path) == VT_OK) {
    driver.DrawRibbons(path, height, plot->GetWallBrush(), plot->GetWallPen(), -1);
  }
  driver.PopTransform();
}

void VtXLabeled3dPlot::DrawFrontWalls(VtRenderDriverBase &driver, VtChartPlot *plot) {
  if (outline.GetCount() != 6) return;
  if (PushWallTransform(driver, plotBox, plot->GetView().GetProjection()) != VT_OK) return;
  // The L splits at its inner corner into the wall along its first run
  // and the wall across its end; the plot lies on the side of the first
  // run that the second step turns to.
  VtPoint2f a[6];
  for (uint32_t i = 0; i < 6; i++) a[i] = outline.GetPoint(i);
  const VtPoint2f corner = a[1] + a[5] - a[0];
  const struct {
    VtPoint2f quad[4];
    VtPoint2f inner;
    VtPoint2f outward;
  } walls[2] = {{{a[0], a[1], corner, a[5]}, a[0], a[1] - a[2]},
                {{a[2], a[3], a[4], corner}, a[2], a[1] - a[0]}};
  const VtAxis *y = plot->GetYAxis();
  const float height = y != nullptr ? y->GetLength() : plotBox.max.y - plotBox.min.y;
  for (const auto &wall : walls) {
    if (!steps_toward_viewer(driver, wall.inner, wall.outward)) continue;
    VtPath2i quad;
    for (const VtPoint2f &p : wall.quad) quad.AddPoint(p);
    VtPath2f path;
    if (VtPath2fFromPath2i(quad, &path) == VT_OK) {
      driver.DrawRibbons(path, height, plot->GetWallBrush(), plot->GetWallPen(), -1);
    }
  }
  driver.PopTransform();
}

void VtXLabeled3dPlot::DrawBackdrop(VtRenderDriverBase &driver, const VtRect2f &,
                                    VtChartPlot *plot) {
  const int was3d = driver.Enable3D(0);
  VtChItemTag tag(nullptr, VT_TAG_PLOT_INNER);
  const bool tagged = plot->OpenItemTag(driver, &tag);
  const bool surface = DrawsSurface();
  if (!surface || (plot->GetSurfaceDesc().GetElementFlags() & VT_SURFACE_BASE_CONTOUR) != 0)
    driver.DrawBox(frameBox, plot->GetBaseBrush(), plot->GetBasePen());
  if (!surface || plot->GetSurfaceAxesShown() != 0) DrawWalls(driver, plot);
  if (tagged) vt_end_item(driver, &tag);
  if (was3d == 0) driver.Disable3D(0);
}

void VtXLabeled3dPlot::DrawOverlay(VtRenderDriverBase &driver, const VtRect2f &,
                                   VtChartPlot *plot) {
  if (DrawsSurface() && plot->GetSurfaceAxesShown() == 0) return;
  const int was3d = driver.Enable3D(0);
  {
    VtChItemTag tag(nullptr, VT_TAG_PLOT_INNER);
    const bool tagged = plot->OpenItemTag(driver, &tag);
    DrawFrontWalls(driver, plot);
    if (tagged) vt_end_item(driver, &tag);
  }
  for (VtAxis *axis : {plot->GetSecondYAxis(), plot->GetYAxis()}) draw_over_series(driver, axis);
  if (was3d == 0) driver.Disable3D(0);
}

void VtXLabeled3dPlot::DrawElements(VtRenderDriverBase &driver, const VtRect2f &content,
                                    VtChartPlot *plot, VtChart *chart) {
  if (!DrawElementShapes(driver, plot, chart)) return;
  if (!DrawsSurface()) DrawOverlay(driver, content, plot);
  DrawElementLabels(driver, chart);
}

void VtXLabeled3dPlot::AddInnerHandles(VtRenderDriverBase *driver, VtChartPlot *plot,
                                       VtPath2i *path) {
  if (driver == nullptr) return;
  // The base slab's floor corners and the walls' top, as the view shows
  // them: which far corners show turns with the projection.
  const VtBox3f &w = frameBox;
  const float top = plotBox.max.y;
  const bool oblique = plot->GetView().GetProjection() == kObliqueProjection;
  const VtPoint3f corners[6] = {
      VtPoint3f(w.min.x, w.min.y, w.min.z),
      VtPoint3f(w.max.x, w.min.y, w.min.z),
      VtPoint3f(w.max.x, top, w.max.z),
      VtPoint3f(w.min.x, top, w.max.z),
      oblique ? VtPoint3f(w.min.x, top, w.min.z) : VtPoint3f(w.min.x, w.min.y, w.max.z),
      oblique ? VtPoint3f(w.max.x, w.min.y, w.max.z) : VtPoint3f(w.max.x, top, w.min.z)};
  for (const VtPoint3f &corner : corners) path->AddPoint(driver->ProjectPoint3(corner));
}

void VtXLabeled3dPlot::DrawRotationFeedback(VtChartPlot *plot, VtDisplayDriver *display,
                                            VtRenderDriverBase *driver, float rotation,
                                            float elevation, float arrowAngle) {
  const VtBox3f *box = Get3dBox();
  if (box == nullptr || driver == nullptr) return;
  plot->GetView().SetRotation(rotation);
  plot->GetView().SetElevationValue(elevation);
  // Fitting a copy brings the driver's projection up to the new view.
  VtBox3f copy = *box;
  VtBox3f outer;
  driver->SetView3D(plot->GetView(), plot->GetContentRect(*driver), 1.0f, nullptr, copy, outer);
  vt_draw_rotation_feedback(display, driver, *box, arrowAngle);
}

void VtXLabeled3dPlot::EraseRotationFeedback(VtChartPlot *, VtDisplayDriver *display,
                                             VtRenderDriverBase *driver, float arrowAngle) {
  const VtBox3f *box = Get3dBox();
  if (box != nullptr && driver != nullptr)
    vt_draw_rotation_feedback(display, driver, *box, arrowAngle);
}

void VtXLabeled3dPlot::SetViewAngles(VtWindow *window, float rotation, float elevation) {
  auto *chart = static_cast<VtChart *>(vt_cast_check(window, &VtChart::classInfo));
  if (chart == nullptr) return;
  chart->SetRotation(rotation);
  chart->SetElevation(elevation);
}

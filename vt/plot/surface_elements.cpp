/*
 * Draws a surface mesh as a 3D surface with side curtains, as a contour image on the floor or the
 * top plane, or as a flat contour. TakeFacing turns the driver's view into a sign for an image
 * plane and Compare sorts by that sign, so it has to run before the element is put in order. Draw
 * then derives a cell mode from the plot's description and hands it to Walk, which runs a cell
 * context over the mesh between the plot box's floor and ceiling. The wire mesh and the curtains
 * read profile lines from the mesh instead, through one point list that they share.
 */
#include "vt/plot/surface_elements.h"

#include <cmath>
#include <utility>

#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_painter.h"
#include "vt/chart/chart.h"
#include "vt/chart/item_tag.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/plot.h"
#include "vt/plot/plot_painter.h"
#include "vt/plot/surface_cells.h"
#include "vt/plot/surface_desc.h"

VT_CONCRETE(VtSurfaceElement)
VtClassInfo VtSurfaceBaseElement::nameRecord;
VtClassInfo VtSurfaceProjElement::nameRecord;
VtClassInfo VtContourDispElement::nameRecord;
VtClassInfo VtSurfaceDispElement::nameRecord;

namespace {

int sign_of(int d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// The four edges of the box's face at height y.
void draw_level_outline(VtRenderDriverBase &driver, const VtBox3f &box, float y, const VtPen &pen) {
  // The corners go round the face, neighbours differing in one coordinate, and the modulo joins
  // the last to the first. In another order two of the lines would be diagonals.
  const VtPoint3f corners[4] = {
      VtPoint3f(box.min.x, y, box.min.z), VtPoint3f(box.max.x, y, box.min.z),
      VtPoint3f(box.max.x, y, box.max.z), VtPoint3f(box.min.x, y, box.max.z)};
  for (int i = 0; i < 4; i++) driver.DrawLine3D(corners[i], corners[(i + 1) % 4], pen);
}

// A tag opened for what follows until the scope ends; nothing without a
// selection to name.
class OpenTag {
 public:
  OpenTag(VtRenderDriverBase &on, VtChItemTag &item) : driver(on), tag(item) {
    // The destructor repeats this test, so the selection must not change while the scope is open,
    // or begin and end would no longer pair up.
    if (tag.selection != nullptr) vt_begin_item(driver, vt_chart_tag_sink(), &tag);
  }
  // A copy would end the same item a second time when it is destroyed.
  OpenTag(const OpenTag &) = delete;
  OpenTag &operator=(const OpenTag &) = delete;
  ~OpenTag() {
    if (tag.selection != nullptr) vt_end_item(driver, &tag);
  }

 private:
  VtRenderDriverBase &driver;
  VtChItemTag &tag;
};

}  // namespace

VtSurfaceElement::VtSurfaceElement(VtChart *chart, VtChartPlot *plot, VtBiCubicParser *cells,
                                   int swappedFlag)
    : VtBaseElement(chart, plot),
      desc(plot != nullptr ? &plot->GetSurfaceDesc() : nullptr),
      swapped(swappedFlag) {
  mesh.Assign(cells);
}

int VtSurfaceElement::Compare(const VtObject *other) const {
  if (other == nullptr || !other->IsA(&VtSurfaceElement::classInfo)) {
    return VtBaseElement::Compare(other);
  }
  const auto *surface = static_cast<const VtSurfaceElement *>(other);
  // The difference can be 2, as between a floor at -1 and a top plane at 1, so it is cut down to
  // its sign. Equal facings fall through to CompareOrder, while IsEqual stops at the facing and
  // calls such elements equal.
  const int byFacing = sign_of(GetFacing() - surface->GetFacing());
  return byFacing != 0 ? byFacing : CompareOrder(surface);
}

bool VtSurfaceElement::IsEqual(const VtObject *other) const {
  if (other == nullptr || !other->IsA(&VtSurfaceElement::classInfo)) {
    return VtBaseElement::IsEqual(other);
  }
  return GetFacing() == static_cast<const VtSurfaceElement *>(other)->GetFacing();
}

int VtSurfaceElement::CopyFrom(const VtObject *source) {
  return source != nullptr && source->IsA(&VtSurfaceElement::classInfo) ? VT_NOT_SUPPORTED
                                                                        : VT_INCOMPATIBLE;
}

VtBox3f VtSurfaceElement::PlotBox() const {
  // An element without a plot or painter gets a default box here instead of a null dereference;
  // WorldBox does the same.
  const VtChartPlotPainter *painter = GetPlot() != nullptr ? GetPlot()->GetPainter() : nullptr;
  return painter != nullptr ? painter->GetPlotBox() : VtBox3f();
}

VtBox3f VtSurfaceElement::WorldBox() const {
  const VtChartPlotPainter *painter = GetPlot() != nullptr ? GetPlot()->GetPainter() : nullptr;
  return painter != nullptr ? painter->GetFrameBox() : VtBox3f();
}

// Asks the driver to shade a unit triangle lying in the plane and uses just the sign of the
// answer. The order of the points matters: the cross product of its edges is (0, 1, 0), and
// swapping two points would reverse the facing of both image planes. A result of 0, the plane seen
// edge-on, counts as not facing away.
bool VtSurfaceElement::PlaneFacesAway(VtRenderDriverBase &driver, float height) {
  return driver.ShadeTriangle(VtPoint3f(0, height, 0), VtPoint3f(0, height, 1),
                              VtPoint3f(1, height, 1), -1, 0) < 0;
}

void VtSurfaceElement::Walk(VtRenderDriverBase &driver, int mode, float plane, bool interruptible) {
  if (mesh.Get() == nullptr || desc == nullptr) return;
  const VtBox3f box = PlotBox();
  VtSurfaceCellContext cells;
  // The context lives for this one walk, so the box is read afresh and no cell state carries over
  // to the next drawing.
  cells.Init(desc, mode, &driver, swapped != 0, box.min.y, box.max.y, plane);
  cells.WalkMesh(mesh.Get(), interruptible);
}

void VtSurfaceElement::RedrawFloorAxes(VtRenderDriverBase &driver) {
  for (VtAxis *axis : {GetPlot()->GetXAxis(), GetPlot()->GetZAxis()}) {
    if (axis == nullptr) continue;
    // The tag is declared before its guard because the guard keeps a reference to it: destruction
    // runs backwards, so the item ends while the tag still exists, and before the next axis begins
    // its own.
    VtChItemTag tag(axis->GetAxisSelection(), VT_TAG_AXIS_LINE);
    OpenTag open(driver, tag);
    axis->DrawAxisLine(&driver);
  }
}

// --- the floor image ---------------------------------------------------

VtSurfaceBaseElement::VtSurfaceBaseElement(VtChart *chart, VtChartPlot *plot,
                                           VtBiCubicParser *cells, int swappedFlag)
    : VtSurfaceElement(chart, plot, cells, swappedFlag) {}

void VtSurfaceBaseElement::TakeFacing(VtRenderDriverBase &driver) {
  // The surface keeps facing 0, so 1 sorts the floor after it and -1 before it. When neither plane
  // faces away, the order is floor -1, surface 0, top plane 1; when both do, it is top plane -1,
  // surface 0, floor 1.
  facing = PlaneFacesAway(driver, WorldBox().max.y) ? 1 : -1;
}

void VtSurfaceBaseElement::Draw(VtRenderDriverBase &driver, int labelMode) {
  // The base part is drawn before the tests, so it appears even when the contour image is switched
  // off.
  VtBaseElement::Draw(driver, labelMode);
  if (desc == nullptr || (desc->GetElementFlags() & VT_SURFACE_BASE_CONTOUR) == 0) return;
  const int mode = vt_contour_mode(desc->GetContourFlags(), VT_CONTOUR_BASE_BANDS,
                                   VT_CONTOUR_BASE_LINES, VT_CELLS_NONE);
  if (mode == VT_CELLS_NONE) return;
  Walk(driver, mode, PlotBox().min.y, true);
  // The image lies in the floor plane and has just been painted over the axis lines there, so they
  // are drawn once more on top.
  RedrawFloorAxes(driver);
}

// --- the top plane image -------------------------------------------------

VtSurfaceProjElement::VtSurfaceProjElement(VtChart *chart, VtChartPlot *plot,
                                           VtBiCubicParser *cells, int swappedFlag)
    : VtSurfaceElement(chart, plot, cells, swappedFlag) {}

void VtSurfaceProjElement::TakeFacing(VtRenderDriverBase &driver) {
  facing = PlaneFacesAway(driver, PlotBox().max.y) ? -1 : 1;
}

void VtSurfaceProjElement::Draw(VtRenderDriverBase &driver, int) {
  const VtBox3f box = PlotBox();
  const int mode = desc != nullptr ? desc->GetProjectionMode() : VT_CELLS_NONE;
  // The range test relies on the band and line modes having consecutive values. A new mode placed
  // between the two ends would be drawn as well.
  if (mode < VT_CELLS_BANDS || mode > VT_CELLS_BANDS_AND_LINES) return;
  Walk(driver, mode, box.max.y, false);
  const VtPen &pen = GetPlot()->GetWallPen();
  // An empty wall pen drops the outline alone; the image has been drawn by then.
  if (pen.IsEmpty()) return;
  draw_level_outline(driver, box, box.max.y, pen);
}

// --- the flat contour ----------------------------------------------------

VtContourDispElement::VtContourDispElement(VtChart *chart, VtChartPlot *plot,
                                           VtBiCubicParser *cells, int swappedFlag)
    : VtSurfaceElement(chart, plot, cells, swappedFlag) {}

void VtContourDispElement::Draw(VtRenderDriverBase &driver, int labelMode) {
  if (desc == nullptr) return;  // made without a plot
  // Seen from straight above every band shows its own colour.
  VtLight3 &light = driver.GetLight();
  // The light is the driver's own object, changed in place, so both values are saved first and put
  // back at the end. A return added between here and the last SetLight would leave later drawing
  // fully lit.
  const float ambient = light.GetAmbient();
  const float edgeShade = light.GetEdgeShade();
  light.SetAmbient(1.0f);
  light.SetEdgeShade(1.0f);
  driver.SetLight(light);
  const int mode =
      vt_contour_mode(desc->GetContourFlags(), VT_CONTOUR_BANDS, VT_CONTOUR_LINES, VT_CELLS_NONE);
  VtBaseElement::Draw(driver, labelMode);
  const VtBox3f box = PlotBox();
  Walk(driver, mode, box.min.y, false);
  // The box is flat: its outline is the floor's.
  draw_level_outline(driver, box, box.min.y, GetPlot()->GetBasePen());
  RedrawFloorAxes(driver);
  light.SetAmbient(ambient);
  light.SetEdgeShade(edgeShade);
  driver.SetLight(light);
}

// --- the 3D surface ------------------------------------------------------

VtSurfaceDispElement::VtSurfaceDispElement(VtChart *chart, VtChartPlot *plot,
                                           VtBiCubicParser *cells, int swappedFlag)
    : VtSurfaceElement(chart, plot, cells, swappedFlag) {}

bool VtSurfaceDispElement::DrawProfiles(VtRenderDriverBase &driver, int direction, int interval,
                                        int smoothing) {
  const int lines = direction == 0 ? mesh->GetColumnCount() : mesh->GetRowCount();
  const int rows = interval != 0 ? lines : 1;
  const int steps = interval == 0 || interval == 1 ? 1 : (smoothing > 1 ? smoothing : 1);
  for (int r = 0; r < rows; r++) {
    // The last line has no cell beyond it to step into.
    const int rowSteps = r + 1 < lines ? steps : 1;
    for (int s = 0; s < rowSteps; s++) {
      if (VtChart::IsInterrupted()) return false;
      const int status =
          direction == 0 ? mesh->GetLineAlongZ(r, s, &points) : mesh->GetLineAlongX(r, s, &points);
      // A line that cannot be read, or that has fewer than two points, is passed over without
      // ending the loop; false is kept for an interruption.
      if (status == VT_OK && points.GetCount() > 1)
        driver.DrawPolyline3D(points, desc->GetSurfacePen());
    }
  }
  return true;
}

bool VtSurfaceDispElement::EdgeProfile(int direction, bool last) {
  const int lines = direction == 0 ? mesh->GetColumnCount() : mesh->GetRowCount();
  // Without this test an empty mesh would ask for line -1 when the last one is wanted.
  if (lines < 1) return false;
  const int line = last ? lines - 1 : 0;
  const int status = direction == 0 ? mesh->GetLineAlongZ(line, 0, &points)
                                    : mesh->GetLineAlongX(line, 0, &points);
  return status == VT_OK && points.GetCount() > 1;
}

namespace {

// What the tick walk of a curtain needs.
struct CurtainWalk {
  VtRenderDriverBase *driver;
  // Borrowed from the element's point list, which must stay unchanged until the tick walk returns.
  const VtPath3f *profile;
  int direction;  // 0: the profile runs along z, 1 along x
  float floor;
  // True until the first tick has been handled, so that the line along the floor is drawn once per
  // curtain and not once per tick.
  bool first;
};

float along_of(VtPoint3f p, int direction) { return direction == 0 ? p.z : p.x; }

// The profile's height at `along`, linear between the two points around
// it; the nearer end outside the profile.
float profile_height(const VtPath3f &profile, int direction, float along) {
  const int n = profile.GetCount();
  for (int i = 0; i + 1 < n; i++) {
    const VtPoint3f p = profile.GetPoint(i);
    const VtPoint3f q = profile.GetPoint(i + 1);
    const float a = along_of(p, direction);
    const float b = along_of(q, direction);
    // A positive product means both ends lie on the same side of the place, so the segment misses
    // it. The test works for profiles running either way. Between (0, height 10) and (4, height
    // 30), place 1 gives 10 + 20 * 1 / 4 = 15. Two points at the same place return the first
    // height, which avoids a division by zero.
    if ((along - a) * (along - b) > 0) continue;
    return a == b ? p.y : p.y + (q.y - p.y) * (along - a) / (b - a);
  }
  const VtPoint3f first = profile.GetPoint(0);
  const VtPoint3f last = profile.GetPoint(n - 1);
  // Reached when no segment spans the place. For ends at 0 and 10, place 12 is 12 away from the
  // first and 2 from the last, so the last height is used; a tie also goes to the last.
  const bool nearFirst =
      std::abs(along - along_of(first, direction)) < std::abs(along - along_of(last, direction));
  return nearFirst ? first.y : last.y;
}

VtPoint3f on_floor(VtPoint3f p, float floor) { return VtPoint3f(p.x, floor, p.z); }

// Whether the box's side of the direction (0 the x sides, 1 the z sides)
// at its high or low end turns its outside to the viewer: a unit
// triangle in that side's plane wound to face outwards.
bool side_faces_viewer(VtRenderDriverBase &driver, const VtBox3f &box, int direction, bool high) {
  VtPoint3f at = box.min;
  if (high && direction == 0) at.x = box.max.x;
  if (high && direction != 0) at.z = box.max.z;
  VtPoint3f a = direction == 0 ? VtPoint3f(at.x, at.y, at.z + 1) : VtPoint3f(at.x, at.y + 1, at.z);
  VtPoint3f c = direction == 0 ? VtPoint3f(at.x, at.y + 1, at.z) : VtPoint3f(at.x + 1, at.y, at.z);
  // The order built above has its normal along +x or +z, outwards for the high side. The low
  // side's outside points the other way, hence the swap.
  if (!high) std::swap(a, c);
  return driver.ShadeTriangle(a, at, c, -1, 0) >= 0;
}

// Called for the ticks of the axis under a curtain: draws a line from the floor up to the profile
// at the tick's place, and on the first call the curtain's floor line too. The profile needs at
// least one point, which EdgeProfile has made sure of.
void curtain_tick(void *data, VtTickRecord &record) {
  auto *walk = static_cast<CurtainWalk *>(data);
  VtAxis *axis = record.axis;
  VtRenderDriverBase &driver = *walk->driver;
  const VtPath3f &profile = *walk->profile;
  if (walk->first && axis->IsHidden() == 0) {
    VtChItemTag tag(axis->GetAxisSelection(), VT_TAG_AXIS_TICKS);
    OpenTag open(driver, tag);
    driver.DrawLine3D(on_floor(profile.GetPoint(0), walk->floor),
                      on_floor(profile.GetPoint(profile.GetCount() - 1), walk->floor),
                      axis->GetLinePen());
  }
  // Cleared even when the axis is hidden, so the floor line is considered at the first tick alone.
  walk->first = false;
  // The tick's place along the curtain, whichever component the axis
  // sets.
  const VtPoint3f at = axis->ValueToPoint(record.value, VtPoint3f(0, 0, 0));
  // Read by the axis's direction but written below by the curtain's, since the two are held
  // separately. The foot's other coordinate comes from the profile, which keeps the line in the
  // curtain's plane.
  const float along = axis->GetDirection() == 2 ? at.z : at.x;
  VtPoint3f foot = profile.GetPoint(0);
  (walk->direction == 0 ? foot.z : foot.x) = along;
  foot.y = walk->floor;
  VtPoint3f top = foot;
  top.y = profile_height(profile, walk->direction, along);
  VtChItemTag tag(axis->GetAxisSelection(), VT_TAG_AXIS_LINE);
  OpenTag open(driver, tag);
  driver.DrawLine3D(foot, top, axis->GetMajorGridPen());
}

}  // namespace

void VtSurfaceDispElement::DrawCurtainTicks(VtRenderDriverBase &driver, VtAxis *axis,
                                            int direction) {
  if (axis == nullptr || axis->GetPainter() == nullptr) return;
  // EdgeProfile must have filled the point list before this, as the walk draws against whatever
  // profile it holds.
  CurtainWalk walk{&driver, &points, direction, WorldBox().min.y, true};
  axis->GetPainter()->WalkTicksWith(&driver, axis, &walk, curtain_tick, nullptr, 0);
}

void VtSurfaceDispElement::DrawCurtain(VtRenderDriverBase &driver, int direction) {
  if (VtChart::IsInterrupted()) return;
  const VtBox3f world = WorldBox();
  // The high side's curtain when it turns to the viewer, else the low
  // side's, so that one of each pair shows at every rotation.
  const bool high = side_faces_viewer(driver, world, direction, true);
  // Both tests can fail when the pair of sides is seen edge-on. The last profile is then read, but
  // no face or ticks are drawn, at most its line.
  const bool faces = high || side_faces_viewer(driver, world, direction, false);
  if (!EdgeProfile(direction, high || !faces)) return;
  if (faces) {
    // Wound to face outwards: the profile and back along the floor on
    // the high side, the other way round on the low side.
    const int n = points.GetCount();
    // The floor points lie under the last profile point and then under the first. With 3 profile
    // points, k runs 0, 1, 2, 3, 4 on the high side: along the profile, down at its end and back
    // to the start. The low side takes 4 down to 0, which reverses the winding.
    VtPoint3f corners[2] = {on_floor(points.GetPoint(n - 1), world.min.y),
                            on_floor(points.GetPoint(0), world.min.y)};
    VtPath3f curtain;
    for (int i = 0; i < n + 2; i++) {
      const int k = high ? i : n + 1 - i;
      curtain.AddPoint(k < n ? points.GetPoint(k) : corners[k - n]);
    }
    VtChartPlot *plot = GetPlot();
    {
      VtChItemTag tag(nullptr, VT_TAG_PLOT_INNER);
      const bool tagged = plot->OpenItemTag(driver, &tag);
      driver.DrawFace(curtain, plot->GetBaseBrush(), plot->GetBasePen(), kVtAnyFace);
      // The face's item ends before the ticks open items for the axis, so the two are not nested.
      if (tagged) vt_end_item(driver, &tag);
    }
    // The first curtain stands on the Z axis, the second on X.
    const bool onZ = (direction == 0) != (swapped != 0);
    DrawCurtainTicks(driver, onZ ? plot->GetZAxis() : plot->GetXAxis(), direction);
  }
  // While picking, the profile line is left out and the curtain face and its ticks stand for this
  // side.
  if (driver.GetPickMode() != 0) return;
  // Seen edge-on, the second direction's line is drawn just when contour bands are on; the first
  // direction's line has no such condition.
  if (direction == 1 && !faces && (desc->GetContourFlags() & VT_CONTOUR_BANDS) == 0) return;
  driver.DrawPolyline3D(points, desc->GetSurfacePen());
}

void VtSurfaceDispElement::Draw(VtRenderDriverBase &driver, int) {
  if (mesh.Get() == nullptr || desc == nullptr) return;
  // The description keeps its settings per index while the mesh may be turned, so a swapped mesh
  // takes index 1 for the lines along z and index 0 for those along x.
  const int first = swapped != 0 ? 1 : 0;
  const int interval1 = desc->GetMeshInterval(first);
  const int interval2 = desc->GetMeshInterval(1 - first);
  const int smoothing1 = desc->GetSmoothing(first);
  const int smoothing2 = desc->GetSmoothing(1 - first);
  VtChartPlot *plot = GetPlot();
  {
    VtChItemTag tag(nullptr, VT_TAG_PLOT_INNER);
    const bool tagged = plot->OpenItemTag(driver, &tag);
    plot->DrawOverlay(driver, plot->GetContentRect(driver));
    if (tagged) vt_end_item(driver, &tag);
  }
  VtChItemTag surfaceTag(nullptr, VT_TAG_SURFACE);
  const bool tagged = plot->OpenItemTag(driver, &surfaceTag);
  const int elements = desc->GetElementFlags();
  const int contours = desc->GetContourFlags();
  // Bands or lines call for filled cells even without the solid flag. The wire mesh is the
  // remaining case, and an interruption in its first direction skips the second.
  if ((elements & VT_SURFACE_SOLID) != 0 ||
      (contours & (VT_CONTOUR_BANDS | VT_CONTOUR_LINES)) != 0) {
    Walk(driver, VT_CELLS_SOLID, 0.0f, true);
  } else if (DrawProfiles(driver, 0, interval1, smoothing1)) {
    DrawProfiles(driver, 1, interval2, smoothing2);
  }
  if ((elements & VT_SURFACE_SIDES) != 0) {
    DrawCurtain(driver, 0);
    DrawCurtain(driver, 1);
  }
  // The profiles are working data of this drawing, so the list is emptied once the curtains are
  // done with it.
  points.Clear(false);
  if (tagged) vt_end_item(driver, &surfaceTag);
}

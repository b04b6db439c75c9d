// Drawing, handles and hits of the line elements.
#include "vt/plot/line_element.h"

#include <cstdlib>

#include "vt/graphics/render_driver_base.h"

namespace {

// From this width on an outline is picked with its own pen (twips).
constexpr float kWideOutline = 100.0f;

// Vertex flag 0 marks a data point and flag 1 a missing value. Handles and hits need the first,
// and labels and markers skip the second.
bool is_data_vertex(const VtPathVertex &v) { return v.TestFlag0() != 0; }
bool is_missing(const VtPathVertex &v) { return v.TestFlag1() != 0; }

// The line in device-ready form: one ring per sub-path.
bool to_int_path(const VtPath2f &line, VtPath2i *out) {
  // An empty line and a failed conversion both give false, and the callers then draw no line or
  // ring.
  return line.GetCount() > 0 && VtPath2iFromPath2f(line, out) == VT_OK;
}

}  // namespace

VtPolyline3dElement::VtPolyline3dElement(VtChartDataSource *source, VtSeries *series, float depth,
                                         float ribbon, int back)
    : VtDataElement(source, series, -1, depth, 0.0f), ribbonDepth(ribbon), backFacing(back) {}

// Passing 0 for the back-facing argument means that vertex and point numbers agree in a flat line.
VtPolyline2dElement::VtPolyline2dElement(VtChartDataSource *source, VtSeries *series, float depth,
                                         float ribbon)
    : VtPolyline3dElement(source, series, depth, ribbon, 0) {
  labelPass = 0;
}

void VtPolyline3dElement::SetPlane(VtPoint3f origin, int direction, int oblique) {
  // Goes into the orientation call and is kept afterwards as planeFace, which PushPlaneTransform
  // hands to the driver. The plane therefore has to be set before the element is drawn.
  int alignment = 0;
  if (PlaneTurnsToDepth(direction, oblique)) {
    // A quarter turn about the vertical lays the path's x along the depth.
    plane.SetPlaneOrientation(origin, 2, 1, alignment, -1);
  } else {
    plane.SetPlaneOrientation(origin, direction, oblique != 0 ? 1 : 0, alignment, 0);
  }
  planeFace = alignment;
}

// With 5 vertices seen from behind, vertex 0 is point 4. The vertex is not range-checked, so
// callers pass an index from their own loop.
int VtPolyline3dElement::PointOfVertex(int vertex) const {
  const int count = static_cast<int>(pointPath.GetCount());
  return backFacing != 0 ? count - 1 - vertex : vertex;
}

int VtPolyline3dElement::VertexOfPoint(int point) const {
  const int count = static_cast<int>(pointPath.GetCount());
  // The same reversal undoes itself. Point 7 of 5 gives vertex -3 from behind and 7 from the
  // front, and both return -1.
  const int vertex = backFacing != 0 ? count - 1 - point : point;
  return vertex >= 0 && vertex < count ? vertex : -1;
}

void VtPolyline3dElement::Draw(VtRenderDriverBase &driver, int labelMode) {
  VtSeries *owner = GetSeries();
  // GetStackFaces turns a hidden series down, so this call draws the element's own path, not the
  // stack's faces.
  if (owner != nullptr && owner->IsHidden() && IsStacked() != 0) DrawShape(driver);
  VtDataElement::Draw(driver, labelMode);
}

void VtPolyline3dElement::DrawShape(VtRenderDriverBase &driver) {
  // A failed push draws nothing and must not be popped. The virtual DrawSeriesShape does the
  // drawing, so derived elements need not handle the plane.
  if (!PushPlaneTransform(driver)) return;
  DrawSeriesShape(driver);
  PopPlaneTransform(driver);
}

VtTransform3 VtPolyline3dElement::GetPickTransform(VtRenderDriverBase &driver) {
  VtViewTransform3 *view = driver.GetViewTransform();
  // Without a view the result is a default transform, and if the plane cannot be pushed it is the
  // view alone.
  if (view == nullptr) return VtTransform3();
  if (!PushPlaneTransform(driver)) return view->GetFull();
  // Copied while the plane is still pushed, since the pop below takes it out of the view again.
  const VtTransform3 full = view->GetFull();
  PopPlaneTransform(driver);
  return full;
}

void VtPolyline3dElement::AttachTagSink(VtRenderDriverBase &driver) {
  tagSink.root = this;
  // Computed once, at this call, so a change of view or plane needs another call before picks are
  // resolved.
  tagSink.transform = GetPickTransform(driver);
}

bool VtPolyline3dElement::PushPlaneTransform(VtRenderDriverBase &driver) {
  // A face number outside the known range falls back to kVtAnyFace.
  const int face = planeFace >= 0 && planeFace <= kVtAnyFace ? planeFace : kVtAnyFace;
  return driver.PushTransform(plane, face) == VT_OK;
}

void VtPolyline3dElement::PopPlaneTransform(VtRenderDriverBase &driver) { driver.PopTransform(); }

bool VtPolyline3dElement::GetStackFaces(const VtPath2f **faces) const {
  const VtSeries *owner = GetSeries();
  const VtSeriesStack *stack = owner != nullptr ? owner->GetStack() : nullptr;
  // The element must have a series here, and both callers test that first.
  if (IsStacked() == 0 || owner->IsHidden() || stack == nullptr) return false;
  const VtPath2f &all = stack->GetFaceOutlines();
  // The first path may be empty while a later sub-path holds faces, so both are looked at.
  if (all.GetCount() == 0 && all.GetNextSubPath() == nullptr) return false;
  *faces = IsStackTop() != 0 ? &all : nullptr;
  return true;
}

// The faces of a stack carry their series' brushes, so that a pick finds
// the series by the brush it hit.
void VtPolyline3dElement::DrawSeriesShape(VtRenderDriverBase &driver) {
  VtSeries *owner = GetSeries();
  const VtPath2f *faces = nullptr;
  if (owner != nullptr && GetStackFaces(&faces)) {
    if (faces != nullptr)
      driver.DrawRibbons(*faces, ribbonDepth, owner->GetPointBrush(-1), owner->GetPointPen(-1), 1);
    // Below the stack's top nothing is drawn, because the top element draws the faces of the whole
    // stack.
    return;
  }
  if (owner == nullptr || linePath.GetCount() == 0) return;
  driver.DrawLineRibbon(linePath, ribbonDepth, owner->GetLinePen(), owner->GetPointPen(-1));
}

void VtPolyline2dElement::DrawSeriesShape(VtRenderDriverBase &driver) {
  VtSeries *owner = GetSeries();
  if (owner == nullptr) return;
  // A line is stroked, never filled: the series brush belongs to its
  // markers and to areas.
  if (owner->GetShowLine() != 0 && linePath.GetCount() != 0) {
    VtPath2i line;
    // A pick strokes the plain line in black, and a normal draw uses a ribbon of no depth with the
    // series' own pens.
    if (driver.GetPickMode() != 0) {
      if (to_int_path(linePath, &line)) driver.DrawPolyline(line, VtPen::Black);
    } else {
      driver.DrawLineRibbon(linePath, 0.0f, owner->GetLinePen(), owner->GetPointPen(-1));
    }
  }
  // The flat elements leave DrawLines empty, so their drop lines are drawn here, even when the
  // series hides its line.
  DrawDropLines(driver);
}

void VtPolyline3dElement::DrawLines(VtRenderDriverBase &driver) {
  if (!PushPlaneTransform(driver)) return;
  DrawConnectorLines(driver);
  PopPlaneTransform(driver);
}

void VtPolyline3dElement::DrawConnectorLines(VtRenderDriverBase &driver) { DrawDropLines(driver); }

void VtPolyline3dElement::DrawDropLines(VtRenderDriverBase &driver) {
  VtSeries *owner = GetSeries();
  if (owner == nullptr) return;
  // The first guide flag asks for lines from base to top, the second for lines from the axes'
  // origin across to the point. Unstacked, a point at (300, 120) with the origin at (50, 0) gets
  // lines from (300, 0) and from (50, 120).
  const bool vertical = owner->GetGuideLines1() != 0;
  const bool horizontal = owner->GetGuideLines2() != 0;
  if (!vertical && !horizontal) return;
  const int count = static_cast<int>(markerPath.GetCount());
  for (int i = 0; i < count; i++) {
    if (is_missing(markerPath.GetVertex(i))) continue;
    VtPoint2f base;
    VtPoint2f top;
    if (!GetBasePoint(i, &base) || !GetTopPoint(i, &top)) continue;
    if (vertical) driver.DrawLineF(base, top, owner->GetEdgePen());
    if (horizontal) driver.DrawLineF(VtPoint2f(axesOrigin.x, top.y), top, owner->GetEdgePen());
  }
}

bool VtPolyline3dElement::GetBasePoint(int point, VtPoint2f *out) const {
  // With elements stacked, the base class finds the base. Otherwise it lies straight below or
  // above the point, at the height of the axes' origin.
  if (GetStackedElements().GetCount() > 0) return VtDataElement::GetBasePoint(point, out);
  const int vertex = VertexOfPoint(point);
  if (vertex < 0) return false;
  *out = VtPoint2f(pointPath.GetVertex(vertex).x, axesOrigin.y);
  return true;
}

bool VtPolyline3dElement::GetTopPoint(int point, VtPoint2f *out) const {
  const int vertex = VertexOfPoint(point);
  if (vertex < 0) return false;
  *out = pointPath.GetVertex(vertex);
  return true;
}

void VtPolyline3dElement::DrawLabel(VtRenderDriverBase &driver, int labelMode) {
  if (!PushPlaneTransform(driver)) return;
  const int count = static_cast<int>(pointPath.GetCount());
  for (int i = 0; i < count; i++) {
    if (is_missing(pointPath.GetVertex(i))) continue;
    // The base and top calls take point numbers and turn them back into vertices. From behind,
    // with 5 vertices, vertex 0 becomes point 4 and leads back to vertex 0.
    const int point = PointOfVertex(i);
    VtPoint2f base;
    VtPoint2f top;
    if (GetBasePoint(point, &base) && GetTopPoint(point, &top)) {
      DrawPointLabel(driver, base, top, 0, point, labelMode);
    }
  }
  // Drawn after the labels, so markers lie over them, and before the pop, because markers are in
  // plane coordinates too.
  DrawMarkers(driver);
  PopPlaneTransform(driver);
}

void VtPolyline3dElement::DrawMarkers(VtRenderDriverBase &driver) {
  const int count = static_cast<int>(markerPath.GetCount());
  for (int i = 0; i < count; i++) {
    const VtPathVertex &v = markerPath.GetVertex(i);
    // PointOfVertex counts the vertices of pointPath, so markerPath must have as many for the
    // numbers to match.
    if (!is_missing(v)) DrawMarker(driver, PointOfVertex(i), v);
  }
}

VtPoint2f VtPolyline3dElement::MapToDevice(VtRenderDriverBase &driver, VtPoint2f p) const {
  // Applies the plane by hand, because handles and hit tests run without pushing it. With the
  // plane pushed it would count twice.
  return driver.MapPoint(plane.TransformPoint2(p));
}

void VtPolyline3dElement::AddHandles(VtRenderDriverBase &driver, int handleSet, VtPath2i *out) {
  // A point outside the path adds no handle. Any negative set, not just -1, goes on to the whole
  // line.
  if (handleSet >= 0) {
    const int vertex = VertexOfPoint(handleSet);
    if (vertex >= 0) out->AddPoint(MapToDevice(driver, pointPath.GetVertex(vertex)));
    return;
  }
  // The line may consist of several sub-paths, and the first alone would miss the rest.
  for (const VtPath2f *sub = &linePath; sub != nullptr; sub = sub->GetNextSubPath()) {
    for (uint32_t i = 0; i < sub->GetCount(); i++) {
      if (is_data_vertex(sub->GetVertex(i))) out->AddPoint(MapToDevice(driver, sub->GetVertex(i)));
    }
  }
}

bool VtPolyline3dElement::HitTest(VtRenderDriverBase &driver, int x, int y, int *point,
                                  int tolerance) {
  auto near = [&](VtPoint2f p) {
    const VtPoint2f d = MapToDevice(driver, p);
    // The reach is a square, not a circle: with a tolerance of 3, a vertex 3 away in both x and y
    // is still hit.
    return std::abs(static_cast<int>(d.x) - x) <= tolerance &&
           std::abs(static_cast<int>(d.y) - y) <= tolerance;
  };
  for (uint32_t i = 0; i < pointPath.GetCount(); i++) {
    const VtPathVertex &v = pointPath.GetVertex(i);
    if (is_data_vertex(v) && !is_missing(v) && near(v)) {
      *point = PointOfVertex(static_cast<int>(i));
      return true;
    }
  }
  for (const VtPath2f *sub = &linePath; sub != nullptr; sub = sub->GetNextSubPath()) {
    for (uint32_t i = 0; i < sub->GetCount(); i++) {
      // A hit here leaves *point as the caller set it. Only vertices are tested, so a place
      // halfway along a long segment is not found.
      if (is_data_vertex(sub->GetVertex(i)) && near(sub->GetVertex(i))) return true;
    }
  }
  return false;
}

// Any fill other than zero is stored as -1.
VtPolygon3dElement::VtPolygon3dElement(VtChartDataSource *source, VtSeries *series, float depth,
                                       float ribbon, int fill, int back)
    : VtPolyline3dElement(source, series, depth, ribbon, back), filled(fill != 0 ? -1 : 0) {}

VtPolygon2dElement::VtPolygon2dElement(VtChartDataSource *source, VtSeries *series, float depth,
                                       float ribbon, int fill)
    : VtPolygon3dElement(source, series, depth, ribbon, fill, 0) {
  labelPass = 0;
}

void VtPolygon3dElement::DrawSeriesShape(VtRenderDriverBase &driver) {
  VtSeries *owner = GetSeries();
  const VtPath2f *faces = &linePath;
  // The pointer starts at the element's own ring. GetStackFaces leaves it there when it returns
  // false, and otherwise sets the stack's faces or null, which means another element draws them.
  if (owner == nullptr || (GetStackFaces(&faces) && faces == nullptr)) return;
  // Just the element's own ring is tested for emptiness, since the stack's first path may be empty
  // with faces in its sub-paths.
  if (faces == &linePath && linePath.GetCount() == 0) return;
  driver.DrawRibbons(*faces, ribbonDepth, owner->GetPointBrush(-1), owner->GetPointPen(-1), 1);
}

int VtPolygon2dElement::CompareDepth(const VtDataElement *other) const {
  const auto *peer = dynamic_cast<const VtPolygon2dElement *>(other);
  const VtSeries *mine = GetSeries();
  const VtSeries *theirs = peer != nullptr ? peer->GetSeries() : nullptr;
  // Flat shapes have no depth of their own: the stack, then the series
  // order decide.
  if (mine == nullptr || theirs == nullptr || GetStackOrder() != peer->GetStackOrder() ||
      mine->GetPosition() == theirs->GetPosition()) {
    return VtDataElement::CompareDepth(other);
  }
  // Positions 2 and 5 give -1, and 1 when asked the other way round, so the order is the same from
  // both sides.
  return mine->GetPosition() < theirs->GetPosition() ? -1 : 1;
}

void VtPolygon2dElement::DrawSeriesShape(VtRenderDriverBase &driver) {
  VtSeries *owner = GetSeries();
  if (owner == nullptr) return;
  VtPath2i ring;
  if (to_int_path(linePath, &ring)) {
    if (filled != 0) {
      driver.DrawPolygon(ring, owner->GetPointBrush(-1), owner->GetPointPen(-1));
    } else if (owner->GetShowLine() != 0) {
      // A pick strokes a thin outline with the feedback pen, so that it
      // is found as the line it looks like; a wide one keeps its width.
      const VtPen &line = owner->GetLinePen();
      // In a pick a pen of width 60 is replaced by the black one, while a width of 150 is kept.
      const bool thin = driver.GetPickMode() != 0 && line.width < kWideOutline;
      // The last argument is 0 when values are missing, which leaves the outline open at the gaps.
      driver.DrawPath(ring, VtBrush::Null, thin ? VtPen::Black : line, missingFlag != 0 ? 0 : 1);
    }
  }
  DrawDropLines(driver);
}

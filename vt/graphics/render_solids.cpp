// The render driver's solids: boxes face by face in a fixed order, sectors
// of cones ring by ring, surfaces of revolution split at their silhouettes
// so that each part is drawn back to front, and ribbons of lines.
#include <algorithm>
#include <cmath>
#include <utility>

#include "vt/base/status.h"
#include "vt/graphics/arc.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/line_stroker.h"
#include "vt/graphics/path3f.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/render_driver.h"
#include "vt/lib/numeric.h"
#include "vt/lib/path.h"

namespace {

// A pen that leaves a mark: scaled by a negative shade a pen has no line.
bool has_line(const VtPen &pen) { return !pen.IsEmpty() && pen.style != 0; }

VtPen scaled_pen(const VtPen &pen, int factor) {
  VtPen result;
  result.SetScaled(pen, factor);
  return result;
}

// A polygon of the given corners. 0 or 1100.
int polygon_of(VtPath3f &polygon, std::initializer_list<VtPoint3f> corners) {
  int status = 0;
  for (VtPoint3f p : corners) {
    // The point count decides between Start and AddPoint, so the polygon has to come in empty; a
    // filled one would grow by these corners.
    status = polygon.GetCount() == 0 ? polygon.Start(p, 4) : polygon.AddPoint(p);
    if (status != 0) break;
  }
  return status;
}

// The box's faces in drawing order, as corner indices into (x, y, z)
// taken from min (0) or max (1), with their cube face index.
struct BoxFace {
  int corners[4][3];
  int index;
};
// Each row winds counter-clockwise seen from outside the box, and the corner order is what gives a
// face its direction; reversing a row would turn it inwards. Indices 0 and 3 are the x faces, 1
// and 4 the y faces, 2 and 5 the z faces, the min side first.
constexpr BoxFace kBoxFaces[] = {
    {{{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, 0},
    {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, 1},
    {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, 2},
    {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, 3},
    {{{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, 4},
    {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, 5},
};

}  // namespace

int VtRenderDriver::DrawBox(const VtBox3f &box, const VtBrush &brush, const VtPen &pen) {
  const int mode = GetDrawMode();
  if (mode == 0 || (mode == 1 && view->GetProjection() == VT_PROJECTION_FLAT)) {
    VtRect2f mapped(MapPoint(box.min), MapPoint(box.max));
    // Mapping can flip an axis and leave min above max.
    mapped.Normalize();
    return device->DrawRectF(mapped, brush, pen);
  }
  const int facing = stateTop != nullptr ? stateTop->facesViewer : -1;
  const VtPoint3f ends[2] = {box.min, box.max};
  int result = 1;
  for (const BoxFace &face : kBoxFaces) {
    VtPath3f quad;
    for (const auto &c : face.corners) {
      const VtPoint3f p(ends[c[0]].x, ends[c[1]].y, ends[c[2]].z);
      if (quad.GetCount() == 0 ? quad.Start(p, 4) : quad.AddPoint(p)) return Fail(VT_NO_MEMORY);
    }
    // The cube index is passed while the current state faces the viewer or no state is pushed;
    // otherwise kVtAnyFace goes in its place. A failed face does not stop the others, but the
    // result stays 0.
    if (DrawFace(quad, brush, pen, facing != 0 ? face.index : kVtAnyFace) == 0) result = 0;
  }
  return result;
}

// Relies on this class's DrawBox pushing no transform. The base DrawBox scales a unit cube by
// calling this method, so routing there would loop.
int VtRenderDriver::DrawUnitCube(const VtBrush &brush, const VtPen &pen) {
  return DrawBox(VtBox3f(VtPoint3f(0, 0, 0), VtPoint3f(1, 1, 1)), brush, pen);
}

int VtRenderDriver::DrawSector(const VtArc2f &arc, float height, const VtBrush &brush,
                               const VtPen &pen, float topScale, int step, int startCap, int endCap,
                               int allEdges) {
  int mode = GetDrawMode();
  // With equal radii the top falls exactly on the base in a flat projection, so the arc alone
  // shows the solid. A top of another size would still be seen and takes the full path.
  if (mode == 1 && topScale == 1.0f && view->GetProjection() == VT_PROJECTION_FLAT) mode = 0;
  if (mode == 0) return DrawArc(arc, 2, brush, pen);
  return VtRenderDriverBase::DrawSector(arc, height, brush, pen, topScale, step, startCap, endCap,
                                        allEdges);
}

// --- sectors of cones ----------------------------------------------------------

namespace {

// What the faces of one unit sector share while it is drawn.
struct SectorDraw {
  VtRenderDriver &driver;
  VtDrawDriver &device;
  const VtBrush &brush;
  const VtPen &pen;
  VtPen edge;
  float sweep;
  int startCap;
  int endCap;
  // True while neighbouring visible side faces are being joined into one silhouette; a hidden face
  // ends the run.
  bool runOpen = false;
  VtPath2i bottomRun;
  VtPath2i topRun;

  // The silhouette runs so far, each where its cap is turned away.
  int CloseRuns(int iBottom, int iTop, float topRadius) {
    int result = 1;
    // A visible cap draws its own rim, so a run is drawn here just for a cap with a negative
    // shade. A top radius of 0 is a point and has no rim.
    if (runOpen && iBottom < 0 && device.DrawPolyline(bottomRun, edge) == 0) result = 0;
    if (runOpen && iTop < 0 && topRadius > 0 && device.DrawPolyline(topRun, edge) == 0) result = 0;
    runOpen = false;
    bottomRun.Clear();
    topRun.Clear();
    return result;
  }

  // A seam in the fill's colour where an uncapped side shows.
  int Seam(VtPoint3f a, VtPoint3f b, int shade) {
    VtPath3f line;
    if (polygon_of(line, {a, b}) != 0) return 0;
    return driver.DrawPolyline3D(line, scaled_pen(VtPen::Solid(brush.background), shade));
  }

  // Paints a cap, or for a hidden one draws the run still open when the side loop ended. A full
  // circle is filled and outlined in one go. A partial one is closed through the centre, filled
  // without a line, and then outlined in parts, so that a radius without a cut face can take the
  // brush's foreground colour instead of the edge pen.
  int Cap(VtPath3f &ring, VtPath2i &run, int shade, float z) {
    if (shade < 0) return runOpen ? device.DrawPolyline(run, edge) : 1;
    if (sweep == 360) return driver.FillFace(ring, brush, pen, shade);
    const VtPoint3f centre(0, 0, z);
    if (ring.AddPoint(centre) != 0) return 0;
    int result = driver.FillFace(ring, brush, VtPen::Null, shade);
    // The centre has to go again before the rim is drawn, since the last point must be the end of
    // the arc.
    ring.RemoveLastPoint();
    if (!has_line(edge)) return result;
    const VtPen radial = scaled_pen(VtPen::Solid(brush.foreground), shade);
    if (driver.DrawLine3D(centre, ring.GetPoint(0), startCap != 0 ? edge : radial) == 0) result = 0;
    if (driver.DrawLine3D(centre, ring.GetPoint(ring.GetCount() - 1),
                          endCap != 0 ? edge : radial) == 0)
      result = 0;
    if (driver.DrawPolyline3D(ring, edge) == 0) result = 0;
    return result;
  }
};

int side_shade(VtRenderDriver &driver, VtPoint3f a, VtPoint3f b, VtPoint3f c, VtPoint3f d) {
  VtPath3f quad;
  if (polygon_of(quad, {a, b, c, d}) != 0) return -1;
  return driver.ShadeFace(quad, kVtAnyFace);
}

}  // namespace

// Draws a sector of radius 1 at z = 0 and topRadius at z = 1; size, place and start angle come
// from the transform pushed by DrawSector. Cut walls or seams go first, then the side faces, then
// the caps.
int VtRenderDriver::DrawUnitSector(const VtBrush &brush, const VtPen &pen, float sweep,
                                   float topRadius, int step, int startCap, int endCap,
                                   int allEdges) {
  if (!std::isfinite(sweep) || !std::isfinite(topRadius)) return Fail(VT_OUT_OF_RANGE);
  sweep = std::clamp(sweep, 0.0f, 360.0f);
  // A step of 0 would keep the loop below from advancing.
  step = std::max(step, 1);
  const float r = topRadius;
  VtPath3f bottom;
  VtPath3f top;
  int ok = bottom.Start(VtPoint3f(1, 0, 0), 36) == 0 && top.Start(VtPoint3f(r, 0, 1), 36) == 0;
  for (int t = step; ok; t += step) {
    // The last step is cut to the sweep: 100 degrees in steps of 30 gives points at 0, 30, 60, 90
    // and 100. A sweep of 0 still adds one point, so the rings hold at least two and last - 1 is a
    // valid index.
    const float a = std::fmin(static_cast<float>(t), sweep);
    const float c = vt_cos_degrees(a);
    const float s = vt_sin_degrees(a);
    ok = bottom.AddPoint(VtPoint3f(c, s, 0)) == 0 && top.AddPoint(VtPoint3f(r * c, r * s, 1)) == 0;
    if (static_cast<float>(t) >= sweep) break;
  }
  if (!ok) return Fail(VT_NO_MEMORY);
  const int n = bottom.GetCount();
  const int last = n - 1;
  SectorDraw draw{*this, *device,  brush,  pen,   scaled_pen(pen, light.GetEdgeShadeFixed()),
                  sweep, startCap, endCap, false, {},
                  {}};
  int result = 1;
  auto check = [&](int r) {
    if (r == 0) result = 0;
  };
  VtPath3f cut;
  if (startCap != 0) {
    // The corners run so that this wall looks back against the sweep and the end wall looks
    // forward, both away from the solid.
    if (polygon_of(cut, {{0, 0, 1}, {0, 0, 0}, bottom.GetPoint(0), top.GetPoint(0)}) != 0)
      return Fail(VT_NO_MEMORY);
    check(DrawFace(cut, brush, pen, kVtAnyFace));
  } else if (int i = side_shade(*this, bottom.GetPoint(0), bottom.GetPoint(1), top.GetPoint(1),
                                top.GetPoint(0));
             i > 0) {
    check(draw.Seam(top.GetPoint(0), bottom.GetPoint(0), i));
  }
  if (endCap != 0) {
    VtPath3f end;
    if (polygon_of(end, {bottom.GetPoint(last), {0, 0, 0}, {0, 0, 1}, top.GetPoint(last)}) != 0)
      return Fail(VT_NO_MEMORY);
    check(DrawFace(end, brush, pen, kVtAnyFace));
  } else if (int i = side_shade(*this, bottom.GetPoint(last - 1), bottom.GetPoint(last),
                                top.GetPoint(last), top.GetPoint(last - 1));
             i > 0) {
    check(draw.Seam(bottom.GetPoint(last), top.GetPoint(last), i));
  }
  // The same corners in opposite order: one triangle looks up the axis, the other down it.
  const int iTop = ShadeTriangle({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 0, 0);
  const int iBottom = ShadeTriangle({1, 1, 0}, {1, 0, 0}, {0, 0, 0}, 0, 0);
  VtPath2i projected;
  for (int i = 1; i < n; i++) {
    VtPath3f quad;
    polygon_of(quad,
               {bottom.GetPoint(i - 1), bottom.GetPoint(i), top.GetPoint(i), top.GetPoint(i - 1)});
    const int q = ShadeFace(quad, kVtAnyFace);
    if (q < 0) {
      check(draw.CloseRuns(iBottom, iTop, r));
      continue;
    }
    check(FillProjected(quad, brush, VtPen::Null, q, projected));
    // Corners 0 to 3 are read below, so a quad that projects to fewer points adds no edge.
    if (!has_line(draw.edge) || projected.GetCount() < 4) continue;
    if (!draw.runOpen) {
      draw.runOpen = true;
      // A new run takes the near corners once, and each later face adds just its far pair. Three
      // visible faces in a row give four points per run.
      check(draw.bottomRun.AddPoint(projected.GetPoint(0)) == 0);
      check(draw.topRun.AddPoint(projected.GetPoint(3)) == 0);
    }
    check(draw.bottomRun.AddPoint(projected.GetPoint(1)) == 0);
    check(draw.topRun.AddPoint(projected.GetPoint(2)) == 0);
    if (i == 1 && (allEdges != 0 || startCap != 0))
      check(device->DrawLineF(projected.GetPoint(3), projected.GetPoint(0), draw.edge));
    // With allEdges each visible face draws its far side, and the near side is drawn for face 1
    // alone, so shared edges are not drawn twice.
    if (allEdges != 0 || (i == n - 1 && endCap != 0))
      check(device->DrawLineF(projected.GetPoint(1), projected.GetPoint(2), draw.edge));
  }
  // The caps come last because the loop leaves its final run open, and Cap draws that run when the
  // cap is hidden.
  check(draw.Cap(bottom, draw.bottomRun, iBottom, 0));
  if (r > 0) check(draw.Cap(top, draw.topRun, iTop, 1));
  if (result == 0) SetStatus(VT_NO_MEMORY);
  return result;
}

// --- surfaces of revolution -------------------------------------------------------

namespace {

// The profile turned about the z axis: (x, y) to (x cos a, x sin a, -y).
int rotate_profile(const VtPath2f &profile, float angle, VtPath3f &ring) {
  const float c = vt_cos_degrees(angle);
  const float s = vt_sin_degrees(angle);
  ring.Clear(false);
  for (uint32_t i = 0; i < profile.GetCount(); i++) {
    const VtPathVertex &v = profile.GetVertex(i);
    // Vertex (2, 3) becomes (2, 0, -3) at 0 degrees and (0, 2, -3) at 90.
    const int status = ring.AddPoint(VtPoint3f(v.x * c, v.x * s, -v.y));
    if (status != 0) return status;
  }
  return 0;
}

}  // namespace

int VtRenderDriver::DrawRevolvedSector(const VtPath2f &profile, const VtBrush &brush,
                                       const VtPen &pen, float start, float sweep, int step,
                                       int startCap, int endCap) {
  const VtRect2f &bounds = profile.GetBounds();
  if (!std::isfinite(start) || !std::isfinite(sweep) || !std::isfinite(bounds.max.x) ||
      !std::isfinite(bounds.max.y))
    return Fail(VT_OUT_OF_RANGE);
  const int s = vt_auto_step_count(std::fmax(bounds.max.x, bounds.max.y), step > 0 ? step : 0);
  if (sweep < 0) {
    // A sweep of -30 from 100 becomes 30 from 70, and the caps change ends with it.
    start += sweep;
    sweep = -sweep;
    std::swap(startCap, endCap);
  }
  start = vt_normalize_degrees(start);
  const float v = std::fmin(sweep, 360.0f);
  const float w = start + v;
  // Split where the surface turns from the viewer: every part then runs
  // from the side of 90 degrees towards 270.
  for (const float at : {90.0f, 270.0f, 450.0f}) {
    // Both bounds are strict, so a part that starts exactly on a split angle is not cut there
    // again. Start 60 with sweep 240 gives 60 to 90, then 90 to 300, which the second call cuts at
    // 270. Inner cuts get no caps.
    if (!(start < at && at < w)) continue;
    if (DrawRevolvedSector(profile, brush, pen, start, at - start, s, startCap, 0) == 0) return 0;
    return DrawRevolvedSector(profile, brush, pen, at, w - at, s, 0, endCap);
  }
  // On this side the end nearer 90 degrees is the far one, so the piece is drawn backwards: 60 to
  // 90 goes in as start 90, sweep -30, with the caps swapped.
  if (start < 90 || start >= 270)
    return DrawRevolvedPiece(profile, brush, pen, w, -v, s, endCap, startCap);
  return DrawRevolvedPiece(profile, brush, pen, start, v, s, startCap, endCap);
}

int VtRenderDriver::DrawRevolvedPiece(const VtPath2f &profile, const VtBrush &brush,
                                      const VtPen &pen, float start, float sweep, int step,
                                      int startCap, int endCap) {
  const int n = static_cast<int>(profile.GetCount());
  if (n < 2) return -1;
  step = std::max(step, 1);
  VtTransform3 turn;
  turn.SetRotationZ(-start);
  int reversed = 0;
  if (sweep < 0) {
    // A backward sweep is mirrored in y so that the loop can count upwards. Mirroring flips the
    // corner order of each face, which the reversed flag tells ShadeTriangle.
    turn.Multiply(VtTransform3().SetScale(VtPoint3f(1, -1, 1)));
    sweep = -sweep;
    reversed = 1;
  }
  if (PushTransform(turn, kVtAnyFace) != 0) return Fail(VT_NO_MEMORY);
  VtPath3f rings[2];
  VtPath3f *a = &rings[0];
  VtPath3f *b = &rings[1];
  // The second ring is turned to the far end just to shade the end cap; the loop overwrites it.
  int ok = rotate_profile(profile, 0, *a) == 0 && rotate_profile(profile, sweep, *b) == 0;
  const int iStart = ShadeTriangle(a->GetPoint(0), a->GetPoint(1), a->GetPoint(2), 0, reversed);
  const int iEnd =
      ShadeTriangle(b->GetPoint(0), b->GetPoint(n - 1), b->GetPoint(n - 2), 0, reversed);
  const VtPen edge = scaled_pen(pen, light.GetEdgeShadeFixed());
  int result = ok;
  for (int t = step; ok; t += step) {
    const bool first = t == step;
    const bool last = static_cast<float>(t) >= sweep;
    ok = rotate_profile(profile, std::fmin(static_cast<float>(t), sweep), *b) == 0;
    for (int j = 0; ok && j < n; j++) {
      VtPath3f quad;
      polygon_of(quad, {a->GetPoint(j), b->GetPoint(j), b->GetPoint(j + 1), a->GetPoint(j + 1)});
      const int q =
          ShadeTriangle(quad.GetPoint(0), quad.GetPoint(1), quad.GetPoint(2), 0, reversed);
      if (q < 0) continue;
      if (FillFace(quad, brush, VtPen::Null, q) == 0) result = 0;
      if (!has_line(edge)) continue;
      if (profile.GetVertex(j).TestFlag0() != 0) DrawLine3D(a->GetPoint(j), b->GetPoint(j), edge);
      if (profile.GetVertex(j + 1).TestFlag0() != 0)
        DrawLine3D(a->GetPoint(j + 1), b->GetPoint(j + 1), edge);
      // A visible cap is outlined together with its fill later, so the edge of the cut is drawn
      // here for a hidden one.
      if (first && startCap != 0 && iStart < 0)
        DrawLine3D(a->GetPoint(j), a->GetPoint(j + 1), edge);
      if (last && endCap != 0 && iEnd < 0) DrawLine3D(b->GetPoint(j), b->GetPoint(j + 1), edge);
    }
    // Leaving before the swap keeps *b on the ring at the full sweep, which the end cap fills.
    if (last) break;
    std::swap(a, b);
  }
  if (!ok) result = Fail(VT_NO_MEMORY);
  if (ok && endCap != 0 && iEnd >= 0 && FillFace(*b, brush, pen, iEnd) == 0) result = 0;
  if (ok && startCap != 0 && iStart >= 0) {
    // The swaps may have reused the first ring, so the start profile is built again.
    ok = rotate_profile(profile, 0, *a) == 0;
    if (!ok || FillFace(*a, brush, pen, iStart) == 0) result = 0;
  }
  PopTransform();
  return result;
}

// --- ribbons of lines ----------------------------------------------------------------

int VtRenderDriver::DrawLineRibbon(const VtPath2f &path, float depth, const VtPen &line,
                                   const VtPen &outline) {
  int mode = GetDrawMode();
  // An oblique projection shows the depth, so mode 1 is treated like the modes from 2 up.
  if (mode == 1 && view->GetProjection() == VT_PROJECTION_OBLIQUE) mode = 2;
  if (mode >= 2 && depth != 0)
    return VtRenderDriverBase::DrawLineRibbon(path, depth, line, outline);
  VtLineStroker stroker(this);
  VtPath2f scratch;
  if (mode >= 2 || IsNativePen(line, 0) == 0) return stroker.Stroke(path, line, 0, scratch, -1);
  VtPath2i mapped;
  if (MapPath(path, mapped) == 0) return 0;
  return device->DrawPath(mapped, VtBrush::Null, line, 0);
}

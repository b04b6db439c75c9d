// The render family's solids in terms of the concrete driver's
// primitives: faces, boxes and sectors placed by a pushed transform,
// ribbons of lines, and glyph outlines.
#include <cmath>
#include <utility>

#include "vt/base/status.h"
#include "vt/graphics/arc.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/font.h"
#include "vt/graphics/glyph_cursor.h"
#include "vt/graphics/line_stroker.h"
#include "vt/graphics/path3f.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/render_driver.h"
#include "vt/graphics/render_glyph_walk.h"
#include "vt/lib/numeric.h"
#include "vt/lib/path.h"

namespace {

// Forward differences along P0-P1-P2; Path is a 2D or 3D path.
template <typename Path, typename P>
int flatten_quadratic(Path &path, P p0, P p1, P p2, int n) {
  if (n <= 0) return 0;
  const float d = 1.0f / static_cast<float>(n);
  // For t from 0 to 1 the curve is a*t*t + b*t + p0, walked in steps of d. With one coordinate 0,
  // 1, 4 and n = 2, a and b are 2, d1 starts at 1.5 and d2 is 1, which gives 1.5 and then 4, the
  // end point. p0 itself is not added, so the path must already hold it.
  const P a = p0 - p1 * 2.0f + p2;
  const P b = p1 * 2.0f - p0 * 2.0f;
  P p = p0;
  P d1 = b * d + a * (d * d);
  const P d2 = a * (2 * d * d);
  for (int i = 0; i < n; i++) {
    p = p + d1;
    const int status = path.AddPoint(p);
    if (status != 0) return status;
    d1 = d1 + d2;
  }
  return 0;
}

}  // namespace

int FlattenQuadratic2(VtPath2i &path, VtPoint2f p0, VtPoint2f p1, VtPoint2f p2, int n) {
  return flatten_quadratic(path, p0, p1, p2, n);
}

int FlattenQuadratic3(VtPath3f &path, VtPoint3f p0, VtPoint3f p1, VtPoint3f p2, int n) {
  return flatten_quadratic(path, p0, p1, p2, n);
}

int VtRenderDriverBase::FillFace(const VtPath3f &polygon, const VtBrush &brush, const VtPen &pen,
                                 int intensity) {
  VtPath2i scratch;
  return FillProjected(polygon, brush, pen, intensity, scratch);
}

int VtRenderDriverBase::DrawFace(const VtPath3f &polygon, const VtBrush &brush, const VtPen &pen,
                                 int faceIndex) {
  return FillFace(polygon, brush, pen, ShadeFace(polygon, faceIndex));
}

int VtRenderDriverBase::DrawBox(const VtBox3f &box, const VtBrush &brush, const VtPen &pen) {
  VtTransform3 m;
  m.SetTranslation(box.min);
  // The unit cube is scaled first and then moved: min (1, 2, 3) and max (4, 6, 8) give a scale of
  // (3, 4, 5).
  m.Multiply(VtTransform3().SetScale(box.max - box.min));
  if (PushTransform(m, 0) != 0) return Fail(VT_NO_MEMORY);
  const int result = DrawUnitCube(brush, pen);
  PopTransform();
  return result;
}

// Reduces a sector to the form DrawUnitSector takes, with a positive sweep from angle 0, radius 1
// and height 1. The pushed transform carries the rest.
int VtRenderDriverBase::DrawSector(const VtArc2f &arc, float height, const VtBrush &brush,
                                   const VtPen &pen, float topScale, int step, int startCap,
                                   int endCap, int allEdges) {
  float start = arc.start;
  float sweep = arc.sweep;
  const VtPoint2f radii = arc.second;
  // A sector that is not a number would never close its ring.
  if (!std::isfinite(start) || !std::isfinite(sweep) || !std::isfinite(topScale) ||
      !std::isfinite(radii.x) || !std::isfinite(radii.y))
    return Fail(VT_OUT_OF_RANGE);
  const float top = std::fabs(topScale);
  const int s = vt_auto_step_count(std::fmax(radii.x, radii.y), step > 0 ? step : 0);
  VtTransform3 m;
  if (topScale < 0) {
    // Upside down: the top face at z = 0, the base at the height.
    m.SetTranslation(VtPoint3f(0, 0, height));
    m.Multiply(VtTransform3().SetRotationX(180));
    // Turning about x mirrors the angles, so 30 with a sweep of 90 becomes -30 with -90; the next
    // step makes that -120 with 90 and swaps the caps.
    start = -start;
    sweep = -sweep;
  }
  if (sweep < 0) {
    start += sweep;
    sweep = -sweep;
    std::swap(startCap, endCap);
  }
  if (sweep >= 360) {
    sweep = 360;
    // A full turn has no cut to cover.
    startCap = endCap = 0;
  }
  // Done after both sign changes, which can leave the start negative.
  start = vt_normalize_degrees(start);
  m.Multiply(VtTransform3().SetScale(VtPoint3f(radii.x, radii.y, height)));
  // The rotation acts on the unit circle before the radii stretch it; the other way round, the
  // axes of an ellipse would turn with the start angle.
  m.Multiply(VtTransform3().SetRotationZ(-start));
  if (PushTransform(m, kVtAnyFace) != 0) return Fail(VT_NO_MEMORY);
  const int result = DrawUnitSector(brush, pen, sweep, top, s, startCap, endCap, allEdges);
  PopTransform();
  return result;
}

int VtRenderDriverBase::DrawLineRibbon(const VtPath2f &path, float depth, const VtPen &line,
                                       const VtPen &outline) {
  const VtBrush band(line.colour, line.backColour, line.pattern);
  // A line with a width is stroked to an outline and extruded with caps; without one, each segment
  // becomes a single face standing between z = 0 and the depth.
  if (line.width > 0) {
    VtLineStroker stroker(this);
    VtPath2f stroked;
    if (stroker.Stroke(path, line, 0, stroked, 0) == 0) return 0;
    return DrawRibbons(stroked, depth, band, outline, -1);
  }
  for (const VtPath2f *sub = &path; sub != nullptr; sub = sub->GetNextSubPath()) {
    for (uint32_t i = 1; i < sub->GetCount(); i++) {
      const VtPoint2f a = sub->GetVertex(i - 1);
      const VtPoint2f b = sub->GetVertex(i);
      VtPath3f quad;
      quad.Start(VtPoint3f(a.x, a.y, 0), 4);
      quad.AddPoint(VtPoint3f(a.x, a.y, depth));
      quad.AddPoint(VtPoint3f(b.x, b.y, depth));
      quad.AddPoint(VtPoint3f(b.x, b.y, 0));
      if (DrawFace(quad, band, outline, kVtAnyFace) == 0) return 0;
    }
  }
  return 1;
}

// --- glyph outlines ----------------------------------------------------

namespace {

// Collects a glyph as one 3D polygon at z = 0.
struct PolygonSink {
  VtPath3f polygon;
  // Where the last segment ended; the walk passes Quad just the control and end points.
  VtPoint3f current;
  int Start(VtPoint2f p) {
    current = VtPoint3fFrom2f(p);
    return polygon.StartSubPath(current, 4);
  }
  int Line(VtPoint2f p) {
    current = VtPoint3fFrom2f(p);
    return polygon.AddPoint(current);
  }
  int Quad(VtPoint2f p1, VtPoint2f p2) {
    // Saved first, because current moves to the new end before the curve is flattened.
    const VtPoint3f from = current;
    current = VtPoint3fFrom2f(p2);
    return FlattenQuadratic3(polygon, from, VtPoint3fFrom2f(p1), current, 12);
  }
};

// Projects a glyph at once into a 2D path.
struct ProjectedSink {
  const VtRenderDriverBase &driver;
  VtPath2i path;
  VtPoint2f current;
  int Start(VtPoint2f p) {
    current = driver.ProjectPoint3(VtPoint3fFrom2f(p));
    return path.StartSubPath(current, 4);
  }
  int Line(VtPoint2f p) {
    current = driver.ProjectPoint3(VtPoint3fFrom2f(p));
    return path.AddPoint(current);
  }
  // The control points are projected first and the curve is flattened in 2D, which follows the 3D
  // curve exactly as long as the projection is affine.
  int Quad(VtPoint2f p1, VtPoint2f p2) {
    const VtPoint2f from = current;
    current = driver.ProjectPoint3(VtPoint3fFrom2f(p2));
    return FlattenQuadratic2(path, from, driver.ProjectPoint3(VtPoint3fFrom2f(p1)), current, 3);
  }
};

}  // namespace

// Keeps the outline in model space and leaves the projection to FillFace, at a fixed intensity
// instead of a shade from the light.
int VtRenderDriverBase::DrawGlyphOutline(VtContourCursor &outline, int size) {
  PolygonSink sink;
  if (vt_walk_glyph(outline, size, sink) != 0) return Fail(VT_NO_MEMORY);
  return FillFace(sink.polygon, VtBrush::Solid(GetFont()->GetColor()), VtPen::Null, 0x10000);
}

// Projects while walking, so the finished path goes straight to the device and FillFace is not
// involved.
int VtRenderDriver::DrawGlyphOutline(VtContourCursor &outline, int size) {
  ProjectedSink sink{*this, {}, {}};
  if (vt_walk_glyph(outline, size, sink) != 0) return Fail(VT_NO_MEMORY);
  return device->DrawPolygon(sink.path, VtBrush::Solid(GetFont()->GetColor()), VtPen::Null);
}

// The render family's 2D operations built as real 3D shapes in the current
// model plane, and text placed in the scene.
#include "vt/base/status.h"
#include "vt/graphics/arc.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/font.h"
#include "vt/graphics/path3f.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/render_driver_base.h"

namespace {

// Every sub-path of the 2D path at z = 0. 0 or 1100.
int polygon_from_path(const VtPath2i &path, VtPath3f &polygon) {
  for (const VtPath2i *sub = &path; sub != nullptr; sub = sub->GetNextSubPath()) {
    const uint32_t n = sub->GetCount();
    // An empty sub-path has no point 0 to start from.
    if (n == 0) continue;
    int status = polygon.StartSubPath(VtPoint3fFrom2f(sub->GetPoint(0)), static_cast<int>(n));
    for (uint32_t i = 1; status == 0 && i < n; i++)
      status = polygon.AddPoint(VtPoint3fFrom2f(sub->GetPoint(i)));
    if (status != 0) return status;
  }
  return 0;
}

VtTransform3 translation(VtPoint3f t) {
  VtTransform3 m;
  m.SetTranslation(t);
  return m;
}

// The light's edge shade set to a face intensity for one drawing.
class EdgeShadeScope {
 public:
  EdgeShadeScope(VtLight3 &light, int shade) : light(light), saved(light.GetEdgeShadeFixed()) {
    light.SetEdgeShadeFixed(shade);
  }
  ~EdgeShadeScope() { light.SetEdgeShadeFixed(saved); }
  EdgeShadeScope(const EdgeShadeScope &) = delete;
  EdgeShadeScope &operator=(const EdgeShadeScope &) = delete;

 private:
  VtLight3 &light;
  int saved;
};

}  // namespace

// Lifts the path into the plane z = 0 and shades it as one face. The answer -1 means that there
// was nothing to draw or that the plane has no shade, and is kept apart from the 0 that stands for
// failure. An open path (closed is 0) becomes a line in the shaded pen, and its brush is not used.
int VtRenderDriverBase::DrawPath(VtPath2i &path, const VtBrush &brush, const VtPen &pen,
                                 int closed) {
  if (brush.IsEmpty() && pen.IsEmpty()) return -1;
  VtPath3f polygon;
  const int status = polygon_from_path(path, polygon);
  if (status != 0) return Fail(status);
  const int intensity = PlaneIntensity(polygon);
  if (intensity < 0) return -1;
  EdgeShadeScope shade(light, intensity);
  if (closed == 0) {
    VtPen scaled;
    scaled.SetScaled(pen, intensity);
    return DrawPolyline3D(polygon, scaled);
  }
  VtPath2i projected;
  return FillProjected(polygon, brush, pen, intensity, projected);
}

int VtRenderDriverBase::DrawEllipse(const VtSegment2f &ellipse, const VtBrush &brush,
                                    const VtPen &pen) {
  VtPath2i outline;
  if (ellipse.ToPolygon(&outline, 10) != 0) return Fail(VT_NO_MEMORY);
  return DrawPath(outline, brush, pen, -1);
}

// Kind 1 is the one kind passed on as open, so it gets a line and no fill; other kinds are closed
// and filled.
int VtRenderDriverBase::DrawArc(const VtArc2f &arc, int kind, const VtBrush &brush,
                                const VtPen &pen) {
  VtPath2i outline;
  const int status = arc.ToPolygon(kind, &outline, 10);
  if (status != 0) return Fail(status);
  return DrawPath(outline, brush, pen, kind == 1 ? 0 : -1);
}

// Paints the fill first, then the pen as a filled frame set inside the rectangle. A pushed state
// supplies the shade directly, which is how DrawTextF fixes the intensity of its rules; without
// one the face is shaded from its corners.
int VtRenderDriverBase::DrawRectF(const VtRect2f &r, const VtBrush &brush, const VtPen &pen) {
  VtPath3f polygon;
  polygon.Start(VtPoint3f(r.min.x, r.min.y, 0), 4);
  polygon.AddPoint(VtPoint3f(r.min.x, r.max.y, 0));
  polygon.AddPoint(VtPoint3f(r.max.x, r.max.y, 0));
  polygon.AddPoint(VtPoint3f(r.max.x, r.min.y, 0));
  const int intensity = stateTop != nullptr ? stateTop->intensity : ShadeFace(polygon, kVtAnyFace);
  if (intensity < 0) return -1;
  EdgeShadeScope shade(light, intensity);
  VtPath2i scratch;
  int result = 1;
  if (!brush.IsEmpty()) {
    // A fill without a pen is outlined in its own colour, so that faces
    // meet without a gap.
    const VtPen outline = pen.IsEmpty() ? VtPen::Solid(brush.background) : VtPen();
    result = FillProjected(polygon, brush, outline, intensity, scratch);
  }
  // A pen of no line (VtPen::Null) has no frame to draw.
  if (result == 0 || pen.IsEmpty() || pen.style == 0) return result;
  const float w = pen.width;
  // The outer corners are still in the polygon, so this inner sub-path makes it a ring: a
  // rectangle from 0 to 10 with a width of 1 gets an inner edge from 1 to 9. Both run the same way
  // round, so the hole depends on a fill that alternates between inside and outside.
  int status = polygon.StartSubPath(VtPoint3f(r.min.x + w, r.min.y + w, 0), 4);
  if (status == 0) status = polygon.AddPoint(VtPoint3f(r.min.x + w, r.max.y - w, 0));
  if (status == 0) status = polygon.AddPoint(VtPoint3f(r.max.x - w, r.max.y - w, 0));
  if (status == 0) status = polygon.AddPoint(VtPoint3f(r.max.x - w, r.min.y + w, 0));
  if (status != 0) return Fail(status);
  const VtBrush frame(pen.colour, pen.backColour, pen.pattern);
  return FillProjected(polygon, frame, VtPen::Solid(pen.colour, pen.backColour), intensity,
                       scratch);
}

int VtRenderDriverBase::DrawMarker3D(VtPoint3f point, const VtMarker &marker) {
  // The base method is named in full because DrawMarker in this class calls back here, and an
  // unqualified call would recurse without end.
  return VtDeviceDriver::DrawMarker(VtPoint2iFromFloat(MapPoint(point)), marker);
}

int VtRenderDriverBase::DrawMarker(VtPoint2i point, const VtMarker &marker) {
  return DrawMarker3D(VtPoint3f(static_cast<float>(point.x), static_cast<float>(point.y), 0.0f),
                      marker);
}

// --- text in the scene ---------------------------------------------------

int VtRenderDriverBase::DrawTextF(const char *text, VtPoint2f position, int flags, int angle) {
  const float tpp = GetTwipsPerPixel();
  // Alignment needs the text's width and metrics, which are taken under the placed and turned
  // state. That state is then popped and pushed again with the offset multiplied in, so the shift
  // runs along the turned text.
  VtTransform3 m = translation(VtPoint3fFrom2f(position));
  if (angle != 0) m.Multiply(VtTransform3().SetRotationZ(static_cast<float>(-angle)));
  if (PushTransform(m, kVtAnyFace) != 0) return Fail(VT_NO_MEMORY);
  const float w = MeasureText(text, 0, 0) * tpp;
  VtPoint3f o;
  // With w = 300, flag 1 starts the text at x = -150, centred, and any other low flag starts it at
  // -300, so that it ends at the position.
  if ((flags & 0x0F) != 0) o.x = (flags & 1) != 0 ? -w / 2 : -w;
  if ((flags & 0xF0) != 0) {
    const VtFontMetrics *fm = GetFontMetrics(0);
    o.y = (flags & 0x10) != 0   ? fm->descent
          : (flags & 0x20) != 0 ? -fm->capHeight / 2
          : (flags & 0x40) != 0 ? -fm->capHeight
                                : -fm->ascent;
  }
  PopTransform();
  m.Multiply(translation(o));
  if (PushTransform(m, kVtAnyFace) != 0) return Fail(VT_NO_MEMORY);
  int result = stateTop->facesViewer != 0 && GetTextMode(-1) == 0
                   ? DrawTextF(text, VtPoint2f(0, 0), 0, 0)
                   : DrawTextPlane(text);
  const VtFont *font = GetFont();
  const int lines = font->GetStyle() & 0x300;
  if (result != 0 && lines != 0) {
    const int saved = stateTop->intensity;
    // DrawRectF takes its shade from the top state, so the rules come out at this intensity
    // whatever the plane's own is.
    stateTop->intensity = 0x10000;
    const VtBrush ink = VtBrush::Solid(font->GetColor());
    const float length = tpp != 0 ? w / tpp : 0;
    auto rule = [&](const VtPoint2i *at) {
      const VtPoint2f p = VtPoint2fFromInt(*at);
      // The point is read as a centre and a half thickness, not as a position: (-3, 1) gives a
      // band from y = -4 to y = -2.
      const VtRect2f band(VtPoint2f(0, p.x - p.y), VtPoint2f(length, p.x + p.y));
      return DrawRectF(band, ink, VtPen::Null);
    };
    if ((lines & 0x100) != 0 && rule(GetGlyphOrigin()) == 0) result = 0;
    if ((lines & 0x200) != 0 && rule(GetGlyphAdvance()) == 0) result = 0;
    stateTop->intensity = saved;
  }
  PopTransform();
  return result;
}

int VtRenderDriverBase::DrawTextPlane(const char *text) {
  const VtFontMetrics *m = GetFontMetrics(0);
  const float tpp = GetTwipsPerPixel();
  const float w = MeasureText(text, 0, 0) * tpp;
  const VtPoint2f a = ProjectPoint3(VtPoint3f(w, -m->descent, 0));
  const VtPoint2f b = ProjectPoint3(VtPoint3f(0, -m->descent, 0));
  const VtPoint2f c = ProjectPoint3(VtPoint3f(w, m->ascent, 0));
  const VtPoint2f d = ProjectPoint3(VtPoint3f(0, m->ascent, 0));
  // The projected quadrilateral as the parallelogram through its side
  // midpoints, with one height for both ends.
  const VtPoint2f left = (b + d) / 2;
  const VtPoint2f top = (d + c) / 2;
  const VtPoint2f right = (c + a) / 2;
  const VtPoint2f bottom = (a + b) / 2;
  // Take left corners (0, 0) and (0, 4) and right corners (10, 0) and (10, 8). The midpoints give
  // left (0, 2), right (10, 4) and h = (0, 3), so both ends of the box become 6 high, the mean of
  // 4 and 8.
  const VtPoint2f h = (top - bottom) / 2;
  VtPath2i box;
  box.AddPoint(left - h);
  box.AddPoint(right - h);
  box.AddPoint(right + h);
  box.AddPoint(left + h);
  return DrawTextInBox(text, 0, box);
}

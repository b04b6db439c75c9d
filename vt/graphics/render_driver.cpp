/*
 * Draws 2D shapes and projected polygons on the device, choosing the route by GetDrawMode. In
 * modes 0 and 1 a shape's points go through MapPoint and the device draws the shape itself. In
 * mode 2 rectangles, ellipses, arcs and text go to the base class, while DrawPath shades and maps
 * the path here; in mode 3 these shapes are not drawn. A pen that IsNativePen turns down sends the
 * outline through DrawPath to StrokeOutline, after the filling, so that the line lies on top.
 * Among the drawing methods 0 stands for a failure and -1 for nothing drawn.
 */
#include "vt/graphics/render_driver.h"

#include <cmath>

#include "vt/base/status.h"
#include "vt/graphics/arc.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/font.h"
#include "vt/graphics/line_stroker.h"
#include "vt/graphics/marker.h"
#include "vt/graphics/path3f.h"
#include "vt/graphics/pen.h"
#include "vt/lib/path.h"

VtRenderDriver::VtRenderDriver(VtBaseTextDriver *text, VtDrawDriver *device)
    : VtRenderDriverBase(text), device(device) {}

float VtRenderDriver::MeasureText(const char *text, int noScale, int inDevice) {
  // Text that does not reach the device as text is measured with a zero argument, and its width
  // needs no conversion.
  if (inDevice == 0 || currentTextMode == 1 || device->IsOffscreen() != 0)
    return VtRenderDriverBase::MeasureText(text, noScale, 0);
  float w = VtRenderDriverBase::MeasureText(text, noScale, inDevice);
  // The half pixel has to be added before the conversion below: at 96 dpi it widens mode 2 text by
  // 7.5 twips.
  if (GetDrawMode() == 2) w += 0.5f;
  const int dpi = device->GetResolution().y;
  // Pixels to twips: 48 pixels at 96 dpi give 48 * 1440 / 96 = 720. With a zero resolution the
  // width stays as measured.
  return dpi != 0 ? w * 1440.0f / static_cast<float>(dpi) : w;
}

// The text driver is asked first because its answer decides which name the device is given. After
// a substitution the status is posted but the device's own result is returned; any other nonzero
// status ends the call before the device's font is touched.
int VtRenderDriver::SetFont(const VtFont &font) {
  const int r = textDriver->SetFont(font);
  if (r == 0) return device->SetFont(font);
  SetStatus(r);
  if (r != VT_FONT_SUBSTITUTED) return r;
  VtFont named;
  named.CopyWithDefaultName(font);
  return device->SetFont(named);
}

bool VtRenderDriver::DrawsThrough() {
  const int mode = GetDrawMode();
  return (mode == 0 || mode == 1) && device->GetDeviceResolution() == device->GetResolution();
}

VtDeviceDriver *VtRenderDriver::GetOutputDriver() {
  return DrawsThrough() ? static_cast<VtDeviceDriver *>(device) : this;
}

// A point is mapped here only if callers were given the device itself by GetOutputDriver;
// otherwise this driver maps it when drawing. Rounding down keeps pixels left of or above zero
// apart: -0.5 becomes -1, where a cast would give 0.
VtPoint2i VtRenderDriver::ToDevicePoint(VtPoint2i p) {
  if (!DrawsThrough()) return p;
  const VtPoint2f q = MapPoint(VtPoint3fFrom2i(p)) + VtPoint2fFromInt(device->GetOrigin());
  return VtPoint2i(static_cast<int32_t>(std::floor(q.x)), static_cast<int32_t>(std::floor(q.y)));
}

void VtRenderDriver::UpdateDeviceMapping(VtPoint2f origin, VtPoint2f deviceOrigin,
                                         VtPoint2f resolution, int recompose) {
  VtRenderDriverBase::UpdateDeviceMapping(origin, deviceOrigin, resolution, recompose);
  // IsNativePen and ToDeviceEllipse scale by the device's resolution, so it has to follow the
  // view's mapping.
  device->SetDeviceResolution(VtPoint2iFromFloat(resolution));
  SetTextMode(textMode);
}

// Answers -1 for yes and 0 for no. Rectangles, ellipses and arcs pass solidIsNative as -1 and
// leave a wide solid pen to the device; DrawPath passes 0, so there the same pen is stroked as
// polygons.
int VtRenderDriver::IsNativePen(const VtPen &pen, int solidIsNative) {
  if (pen.style == 0) return -1;
  if (pen.style == 1 && solidIsNative != 0 && GetPickMode() == 0) return -1;
  if (pen.width == 0) return -1;
  // While picking, solid pens get no exemption above, and the width in twips decides first.
  if (GetPickMode() != 0 && pen.width < 20) return -1;
  const VtPoint2i r = device->GetDeviceResolution();
  // The smaller of the two widths counts. At 96 dpi a pen of 15 twips is 1 pixel and native, while
  // one of 30 twips is 2 pixels and exceeds the limit of 1.6.
  const float pixels = std::fmin(pen.width * static_cast<float>(r.x) / 1440.0f,
                                 pen.width * static_cast<float>(r.y) / 1440.0f);
  return pixels <= 1.6f ? -1 : 0;
}

int VtRenderDriver::ProjectPolygon(const VtPath3f &polygon, VtPath2i &out) {
  out.Clear();
  for (const VtPath3f *sub = &polygon; sub != nullptr; sub = sub->GetNextSubPath()) {
    const int n = sub->GetCount();
    // An empty sub-path has no point 0 to start from, so it leaves no trace in the result.
    if (n == 0) continue;
    int status = out.StartSubPath(ProjectPoint3(sub->GetPoint(0)), static_cast<uint32_t>(n));
    for (int i = 1; status == 0 && i < n; i++)
      status = out.AddPoint(ProjectPoint3(sub->GetPoint(i)));
    // The sub-paths projected so far stay in out, so a caller must not draw it after a 0.
    if (status != 0) return Fail(VT_NO_MEMORY);
  }
  return 1;
}

// The stroker works on float vertices and is given this driver rather than the device, so what it
// draws passes through the mapping here.
int VtRenderDriver::StrokeOutline(VtPath2i &outline, const VtPen &pen, int closed) {
  VtPath2f vertices;
  if (VtPath2fFromPath2i(outline, &vertices) != 0) return Fail(VT_NO_MEMORY);
  VtLineStroker stroker(this);
  VtPath2f scratch;
  return stroker.Stroke(vertices, pen, closed, scratch, -1);
}

// --- 2D operations --------------------------------------------------------

int VtRenderDriver::DrawRectF(const VtRect2f &r, const VtBrush &brush, const VtPen &pen) {
  const int mode = GetDrawMode();
  if (mode == 2) return VtRenderDriverBase::DrawRectF(r, brush, pen);
  if (mode == 3) return -1;
  if (!pen.IsEmpty() && IsNativePen(pen, -1) == 0) {
    // The filling recurses with the null pen and so goes to the device below. If it fails, no
    // outline is attempted.
    if (!brush.IsEmpty() && DrawRectF(r, brush, VtPen::Null) == 0) return 0;
    VtPath2i outline;
    outline.AddPoint(r.min);
    outline.AddPoint(VtPoint2f(r.max.x, r.min.y));
    outline.AddPoint(r.max);
    outline.AddPoint(VtPoint2f(r.min.x, r.max.y));
    return DrawPath(outline, VtBrush::Null, pen, -1);
  }
  // Two opposite corners stand for the whole rectangle, which holds while the mapping keeps its
  // sides along the screen axes. An axis may still be flipped, hence Normalize.
  VtRect2f mapped(MapPoint(VtPoint3fFrom2f(r.min)), MapPoint(VtPoint3fFrom2f(r.max)));
  mapped.Normalize();
  return device->DrawRectF(mapped, brush, pen);
}

// Radii are lengths: sent through MapPoint they would pick up the mapping's translation. A radius
// of 720 twips at 96 dpi becomes 48 pixels.
VtSegment2f VtRenderDriver::ToDeviceEllipse(const VtSegment2f &e) {
  const VtPoint2i r = device->GetDeviceResolution();
  return VtSegment2f(MapPoint(VtPoint3fFrom2f(e.first)),
                     VtPoint2f(e.second.x * static_cast<float>(r.x) / 1440.0f,
                               e.second.y * static_cast<float>(r.y) / 1440.0f));
}

int VtRenderDriver::DrawEllipse(const VtSegment2f &e, const VtBrush &brush, const VtPen &pen) {
  const int mode = GetDrawMode();
  if (mode == 2) return VtRenderDriverBase::DrawEllipse(e, brush, pen);
  if (mode == 3) return -1;
  if (!pen.IsEmpty() && IsNativePen(pen, -1) == 0) {
    VtSegment2f inner = e;
    int filled = -1;
    if (!brush.IsEmpty()) {
      filled = DrawEllipse(e, brush, VtPen::Null);
      if (filled == 0) return 0;
      // With a filling the outline moves inwards by the pen's width: a radius of 100 with a pen of
      // 30 is stroked at 70.
      inner.second -= VtPoint2f(pen.width, pen.width);
    }
    // A pen as wide as the radius leaves no outline. The answer is then the filling's, or -1 if
    // there was no brush.
    if (!(inner.second.x > 0 && inner.second.y > 0)) return filled;
    VtPath2i outline;
    if (inner.ToPolygon(&outline, 0) != 0) return Fail(VT_NO_MEMORY);
    return DrawPath(outline, VtBrush::Null, pen, -1);
  }
  return device->DrawEllipse(ToDeviceEllipse(e), brush, pen);
}

int VtRenderDriver::DrawArc(const VtArc2f &arc, int kind, const VtBrush &brush, const VtPen &pen) {
  const int mode = GetDrawMode();
  if (mode == 2) return VtRenderDriverBase::DrawArc(arc, kind, brush, pen);
  if (mode == 3) return -1;
  if (!pen.IsEmpty() && IsNativePen(pen, -1) == 0) {
    VtArc2f inner = arc;
    int filled = -1;
    if (!brush.IsEmpty()) {
      filled = DrawArc(arc, kind, brush, VtPen::Null);
      if (filled == 0) return 0;
      inner.second -= VtPoint2f(pen.width, pen.width);
    }
    if (!(inner.second.x > 0 && inner.second.y > 0)) return filled;
    VtPath2i outline;
    const int status = inner.ToPolygon(kind, &outline, 0);
    if (status != 0) return Fail(status);
    // An open arc stays open: its chord is no part of it.
    return DrawPath(outline, VtBrush::Null, pen, kind == 1 ? 0 : -1);
  }
  // Only the centre and radii are mapped; start and sweep go on as given.
  const VtSegment2f placed = ToDeviceEllipse(arc);
  return device->DrawArc(VtArc2f(placed, arc.start, arc.sweep), kind, brush, pen);
}

int VtRenderDriver::DrawPath(VtPath2i &path, const VtBrush &brush, const VtPen &pen, int closed) {
  const int mode = GetDrawMode();
  if (mode == 3) return -1;
  if (IsNativePen(pen, 0) == 0) {
    int filled = 1;
    // The filling is closed even when the line is open. A failed filling does not stop the stroke,
    // but the result is 1 only if neither answered 0.
    if (!brush.IsEmpty()) filled = DrawPath(path, brush, VtPen::Null, -1);
    const int stroked = StrokeOutline(path, pen, closed);
    return filled != 0 && stroked != 0 ? 1 : 0;
  }
  VtBrush fill = brush;
  VtPen line = pen;
  if (mode == 2) {
    // Without a pushed plane the path is shaded as a face of its own.
    const int intensity =
        stateTop != nullptr
            ? stateTop->intensity
            : ShadeTriangle(VtPoint3fFrom2f(path.GetPoint(0)), VtPoint3fFrom2f(path.GetPoint(1)),
                            VtPoint3fFrom2f(path.GetPoint(2)), 0, 0);
    // Mode 3 has already caught a pushed plane that is turned away, so this is the path's own face
    // pointing away.
    if (intensity < 0) return -1;
    fill.Scale(intensity);
    line.Scale(intensity);
  }
  VtPath2i mapped;
  if (MapPath(path, mapped) == 0) return 0;
  return device->DrawPath(mapped, fill, line, closed);
}

// Modes 2 and 3 push nothing. PopClip goes straight to the device, so that 0 must not be matched
// by a pop.
int VtRenderDriver::PushClipRectF(const VtRect2f &r) {
  const int mode = GetDrawMode();
  if (mode >= 2) return 0;
  VtRect2f mapped(MapPoint(VtPoint3fFrom2f(r.min)), MapPoint(VtPoint3fFrom2f(r.max)));
  mapped.Normalize();
  return device->PushClipRectF(mapped);
}

int VtRenderDriver::DrawPicture(intptr_t picture, int mode, const VtRect2i &rect) {
  const int drawMode = GetDrawMode();
  if (drawMode >= 2) return -1;
  VtRect2f mapped(MapPoint(VtPoint3fFrom2i(rect.min)), MapPoint(VtPoint3fFrom2i(rect.max)));
  mapped.Normalize();
  return device->DrawPicture(picture, mode, VtRect2iFromFloat(mapped));
}

// The box goes to the device as it is, without MapPoint.
int VtRenderDriver::DrawTextInBox(const char *text, int unused, VtPath2i &box) {
  return device->DrawTextInBox(text, unused, box);
}

int VtRenderDriver::DrawTextF(const char *text, VtPoint2f position, int flags, int angle) {
  int mode = GetDrawMode();
  // Mode 4 exists only in this method and comes only from plain 2D: an angle of 90 in mode 0 leads
  // there. Unturned text in mode 1 with text mode 0 takes the simpler route of mode 0.
  if (mode == 0 && (angle != 0 || currentTextMode == 1)) mode = 4;
  if (mode == 1 && angle == 0 && currentTextMode == 0) mode = 0;
  switch (mode) {
    case 0:
      return device->DrawText(text, VtPoint2iFromFloat(MapPoint(VtPoint3fFrom2f(position))), flags,
                              0);
    case 1:
      return device->DrawTextF(text, MapPoint(VtPoint3fFrom2f(position)), flags, angle);
    case 3:
      return -1;
    case 2:
      return VtRenderDriverBase::DrawTextF(text, position, flags, angle);
    default:
      break;
  }
  // Turned or outlined 2D text: the scene's text on the 2D mapping alone.
  // The scene stays on while it is drawn, so that an underline follows
  // the text's own transform.
  VtViewTransform3 &v = *view;
  // Copies of all five matrices, since the steps below overwrite the view that later drawing
  // depends on.
  const VtTransform3 saved[5] = {v.GetProjectionMatrix(), v.GetPlacement(), v.GetOrientation(),
                                 v.GetViewing(), v.GetFull()};
  v.GetOrientation().SetIdentity();
  v.GetProjectionMatrix().SetIdentity();
  v.GetPlacement() = v.GetDevice();
  v.Compose();
  // The zero keeps the pushed states. The returned flag is put back after the text is drawn.
  const int in3d = Enable3D(0);
  const int result = VtRenderDriverBase::DrawTextF(text, position, flags, angle);
  v.SetIn3d(in3d);
  v.GetProjectionMatrix() = saved[0];
  v.GetPlacement() = saved[1];
  v.GetOrientation() = saved[2];
  // The composed matrices are restored as copies, so no second Compose is needed.
  v.GetViewing() = saved[3];
  v.GetFull() = saved[4];
  return result;
}

// --- 3D lines and markers ------------------------------------------------

int VtRenderDriver::DrawMarker3D(VtPoint3f point, const VtMarker &marker) {
  if (!(marker.symbol > 0)) return -1;
  return device->DrawMarker(VtPoint2iFromFloat(MapPoint(point)), marker);
}

// Projects through the full 3D matrix whatever the view's 3D flag says, unlike DrawMarker3D, which
// follows the flag through MapPoint.
int VtRenderDriver::DrawLine3D(VtPoint3f a, VtPoint3f b, const VtPen &pen) {
  if (pen.IsEmpty()) return -1;
  return device->DrawLineF(ProjectPoint3(a), ProjectPoint3(b), pen);
}

int VtRenderDriver::DrawPolyline3D(const VtPath3f &polygon, const VtPen &pen) {
  if (pen.IsEmpty()) return -1;
  VtPen solid = pen;
  // The line is drawn solid whatever the pen's style; the caller's pen is left alone.
  solid.style = 1;
  VtPath2i projected;
  if (ProjectPolygon(polygon, projected) == 0) return 0;
  return device->DrawPath(projected, VtBrush::Null, solid, 0) != 0 ? 1 : 0;
}

// The brush takes the face's intensity but the pen takes the light's edge shade, so edges look
// alike on bright and dark faces. The projected points stay in projected for the caller; when -1
// is returned it has not been touched.
int VtRenderDriver::FillProjected(const VtPath3f &polygon, const VtBrush &brush, const VtPen &pen,
                                  int intensity, VtPath2i &projected) {
  if (intensity < 0) return -1;
  if (brush.IsEmpty() && pen.IsEmpty()) return -1;
  if (ProjectPolygon(polygon, projected) == 0) return 0;
  VtPen edge;
  edge.SetScaled(pen, light.GetEdgeShadeFixed());
  VtBrush fill;
  fill.SetScaled(brush, intensity);
  return device->DrawPath(projected, fill, edge, -1) != 0 ? 1 : 0;
}

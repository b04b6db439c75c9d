/*
 * Reduces the integer and convenience drawing calls to the float forms and DrawPath. A concrete
 * driver supplies PushClipRectF, DrawRectF, DrawTextF and DrawPath, and the calls here reach its
 * versions through virtual dispatch. Lines, polylines and polygons differ only in the brush and
 * the closed flag they pass on.
 */
#include "vt/graphics/draw_driver.h"

#include "vt/base/string_value.h"
#include "vt/graphics/brush.h"
#include "vt/lib/path.h"

int VtDrawDriver::PushClipRect(const VtRect2i &rect) {
  return PushClipRectF(VtRect2fFromInt(rect));
}

int VtDrawDriver::DrawLine(VtPoint2i from, VtPoint2i to, const VtPen &pen) {
  return DrawLineF(VtPoint2fFromInt(from), VtPoint2fFromInt(to), pen);
}

int VtDrawDriver::DrawRect(const VtRect2i &rect, const VtBrush &brush, const VtPen &pen) {
  return DrawRectF(VtRect2fFromInt(rect), brush, pen);
}

int VtDrawDriver::DrawText(const char *text, VtPoint2i point, int align, int flags) {
  return DrawTextF(text, VtPoint2fFromInt(point), align, flags);
}

int VtDrawDriver::DrawString(const VtString &text, VtPoint2i point, int align, int flags) {
  return DrawTextF(text.GetText(), VtPoint2fFromInt(point), align, flags);
}

// Two points fit the path's inline room: a line allocates nothing.
int VtDrawDriver::DrawLineF(VtPoint2f from, VtPoint2f to, const VtPen &pen) {
  VtPath2i line;
  line.AddPoint(from);
  line.AddPoint(to);
  return DrawPath(line, VtBrush::Null, pen, 0);
}

// The path is passed on uncopied, so a DrawPath that floors points in place changes the caller's
// path.
int VtDrawDriver::DrawPolyline(VtPath2i &path, const VtPen &pen) {
  return DrawPath(path, VtBrush::Null, pen, 0);
}

int VtDrawDriver::DrawPolygon(VtPath2i &path, const VtBrush &brush, const VtPen &pen) {
  return DrawPath(path, brush, pen, 1);
}

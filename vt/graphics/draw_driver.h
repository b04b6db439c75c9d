// Drivers that draw in chart coordinates: the integer operations become
// their float forms, and every path operation becomes DrawPath. Fonts,
// measuring and glyph services go to the text driver given at
// construction (not owned). The display family adds exclusive-or drawing
// and the focus frame.
#ifndef VORLA_VT_GRAPHICS_DRAW_DRIVER_H
#define VORLA_VT_GRAPHICS_DRAW_DRIVER_H

#include "vt/graphics/device_driver.h"
#include "vt/graphics/text_driver_base.h"

class VtDrawDriver : public VtDeviceDriver {
 public:
  explicit VtDrawDriver(VtBaseTextDriver *text) : textDriver(text) {}

  VtFont *GetFont() override { return textDriver->GetFont(); }
  int SetFont(const VtFont &font) override { return textDriver->SetFont(font); }
  const VtFontMetrics *GetFontMetrics() override { return textDriver->GetFontMetrics(); }
  float MeasureText(const char *text, int option1, int option2) override {
    return textDriver->MeasureText(text, option1, option2);
  }
  float MeasureString(const VtString &text, int option1, int option2) override {
    return textDriver->MeasureString(text, option1, option2);
  }
  VtPoint2i GetTextExtent(const char *text, int option) override {
    return textDriver->GetTextExtent(text, option);
  }
  VtPoint2i GetStringExtent(const VtString &text, int option) override {
    return textDriver->GetStringExtent(text, option);
  }

  // The float forms, on the converted arguments.
  int PushClipRect(const VtRect2i &rect) override;
  int DrawLine(VtPoint2i from, VtPoint2i to, const VtPen &pen) override;
  int DrawRect(const VtRect2i &rect, const VtBrush &brush, const VtPen &pen) override;
  int DrawText(const char *text, VtPoint2i point, int align, int flags) override;
  int DrawString(const VtString &text, VtPoint2i point, int align, int flags) override;

  virtual int ClearGlyphCache() { return textDriver->ClearGlyphCache(); }
  virtual int GetKerning(int first, int second) { return textDriver->GetKerning(first, second); }
  virtual float GetTwipsPerPixel() { return textDriver->GetTwipsPerPixel(); }
  virtual VtPoint2i *GetGlyphOrigin() { return textDriver->GetGlyphOrigin(); }
  virtual VtPoint2i *GetGlyphAdvance() { return textDriver->GetGlyphAdvance(); }
  // DrawPath of a two-point path with no brush, open.
  virtual int DrawLineF(VtPoint2f from, VtPoint2f to, const VtPen &pen);
  // DrawPath with no brush, open.
  virtual int DrawPolyline(VtPath2i &path, const VtPen &pen);
  // DrawPath, closed. VtBrush::Null frames it only.
  virtual int DrawPolygon(VtPath2i &path, const VtBrush &brush, const VtPen &pen);
  virtual int PushClipRectF(const VtRect2f &rect) = 0;
  virtual int DrawRectF(const VtRect2f &rect, const VtBrush &brush, const VtPen &pen) = 0;
  // Kind 0 the arc closed by its chord, filled and framed; 1 the open arc
  // with the pen; 2 a pie wedge closed through the centre.
  virtual int DrawArc(const VtArc2f &arc, int kind, const VtBrush &brush, const VtPen &pen) = 0;
  // Every sub-path: nonzero `closed` fills with the brush and frames with
  // the pen, zero strokes with the pen. The points may be floored in place.
  virtual int DrawPath(VtPath2i &path, const VtBrush &brush, const VtPen &pen, int closed) = 0;
  // Bits 0 to 3 of `align` the horizontal anchor (0 left, 1 centre, 2
  // right), bits 4 to 7 a vertical anchor code (0, 16, 32, 64 or 128).
  virtual int DrawTextF(const char *text, VtPoint2f point, int align, int flags) = 0;
  // Text fitted into a four-corner box: baseline start, baseline end, the
  // top above the end, the top above the start. The integer is unused.
  virtual int DrawTextInBox(const char *text, int unused, VtPath2i &box) = 0;

  VtBaseTextDriver *GetTextDriver() const { return textDriver; }

 protected:
  VtBaseTextDriver *textDriver;
};

class VtBaseDisplayDriver : public VtDrawDriver {
 public:
  using VtDrawDriver::VtDrawDriver;

  virtual int GetXorMode() { return xorMode; }
  // Exclusive-or drawing on the host on or off.
  virtual int SetXorMode(int on) = 0;
  // Frames the rectangle with VtPen::Black: selection feedback.
  virtual int DrawFocusFrame(const VtRect2i &rect) = 0;
  virtual int IsDisplayReady() = 0;

 protected:
  int32_t xorMode = 0;
};

#endif

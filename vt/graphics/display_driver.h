// The chart's two-dimensional output onto the host's current drawing
// device. Chart points become host points {v, h} = {floor(y) + origin.y,
// floor(x) + origin.x}; the brush, pen and font go to the device as their
// host records each time one is selected. Text is measured here through
// the device; the text driver it is given is the null one.
//
// Attached means a chart window is set; a driver that is not attached
// draws nothing. Operations that end with result 0 record status 1500.
#ifndef VORLA_VT_GRAPHICS_DISPLAY_DRIVER_H
#define VORLA_VT_GRAPHICS_DISPLAY_DRIVER_H

#include "foundation/rect_point.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/draw_driver.h"
#include "vt/graphics/font.h"
#include "vt/graphics/host_font.h"
#include "vt/graphics/pen.h"

class VtDisplayDriver : public VtBaseDisplayDriver {
 public:
  VtDisplayDriver() : VtBaseDisplayDriver(&VtNullTextDriver::Instance) {}
  ~VtDisplayDriver() override { Reset(); }

  void Reset() override {}
  VtFont *GetFont() override { return &requestedFont; }
  // Always sends the font, even the one sent last. 0, or 1502 when the
  // device refuses it.
  int SetFont(const VtFont &newFont) override;
  const VtFontMetrics *GetFontMetrics() override { return &fontMetrics; }
  // The device's width of the text (its first 253 characters) in chart
  // units; 0 when not attached or the font has no face.
  float MeasureText(const char *text, int option1, int option2) override;
  // The zoomed resolution of the window's host window.
  VtPoint2i GetResolution() override;
  int IsDisplay() override { return -1; }
  int IsOffscreen() override { return outputKind == 3 ? -1 : 0; }
  VtPoint2i GetDeviceResolution() override { return deviceResolution; }
  // A resolution other than the window's sends the pen and font again,
  // so that the device scales them to it.
  void SetDeviceResolution(VtPoint2i resolution) override;
  void PopClip() override;
  // The host marker routine at the point; -1 when not drawn.
  int DrawMarker(VtPoint2i point, const VtMarker &marker) override;
  int DrawEllipse(const VtSegment2f &centreAndRadii, const VtBrush &fill,
                  const VtPen &line) override;
  // Nothing drawn. 1.
  int DrawPicture(intptr_t, int, const VtRect2i &) override { return 1; }

  int DrawLineF(VtPoint2f from, VtPoint2f to, const VtPen &line) override;
  // 0, or 1500 (not recorded) when not attached.
  int PushClipRectF(const VtRect2f &rect) override;
  int DrawRectF(const VtRect2f &rect, const VtBrush &fill, const VtPen &line) override;
  // Kind 2 through the device's wedge; kinds 0 and 1 as the arc's
  // polygon, closed by its chord or open. -1.
  int DrawArc(const VtArc2f &arc, int kind, const VtBrush &fill, const VtPen &line) override;
  // Floors the path's points in place and sends each sub-path once,
  // without repeated points; sub-paths of one point are not drawn.
  int DrawPath(VtPath2i &path, const VtBrush &fill, const VtPen &line, int closed) override;
  int DrawTextF(const char *text, VtPoint2f point, int align, int flags) override;
  // Moves the caller's box by the origin first.
  int DrawTextInBox(const char *text, int unused, VtPath2i &box) override;

  // Exclusive-or drawing on the device. -1.
  int SetXorMode(int on) override;
  // Frames the rectangle, moved by the origin, with VtPen::Black. -1.
  int DrawFocusFrame(const VtRect2i &rect) override;
  int IsDisplayReady() override { return -1; }

 private:
  bool IsAttached() const { return window != nullptr; }
  Point ToHost(VtPoint2f point) const;
  // Store when changed, always send; the device's result, nonzero done.
  int SelectBrush(const VtBrush &fill);
  int SelectPen(const VtPen &line);
  int SelectFont(const VtFont &newFont);
  // Brush then pen, stopping at the first failure.
  int SelectBoth(const VtBrush &fill, const VtPen &line);
  // 0 after recording status 1500.
  int Refused();
  // 1 drawn, 0 refused, -1 nothing visible.
  template <typename Shape>
  int FillAndFrame(const VtBrush &fill, const VtPen &line, Shape shape);

  int32_t outputKind = 0;
  VtPoint2i windowResolution;
  int32_t clipDepth = 0;
  VtBrush brush;
  VtPen pen;
  VtFont font;
  HostFontCache fontCache;  // font's host record, converted once
  VtFontMetrics fontMetrics;
  VtPoint2i deviceResolution;
  VtFont requestedFont;
};

#endif

// The chart's render driver: the render family over a device driver (the
// chart's display driver, or the pick driver when hit testing). Shapes in
// a plane that faces the viewer, and all of plain 2D, reach the device as
// 2D shapes; shapes in other planes are built in 3D, shaded and projected.
// Pens the device cannot draw itself (wide, dashed) become polygons
// through the wide-line stroker.
#ifndef VORLA_VT_GRAPHICS_RENDER_DRIVER_H
#define VORLA_VT_GRAPHICS_RENDER_DRIVER_H

#include "vt/base/status.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/lib/path.h"

class VtRenderDriver : public VtRenderDriverBase {
 public:
  // Neither driver is owned.
  VtRenderDriver(VtBaseTextDriver *text, VtDrawDriver *device);

  // Device text measured in twips when inDevice and the text goes to the
  // device as text.
  float MeasureText(const char *text, int noScale, int inDevice) override;
  VtFont *GetFont() override { return textDriver->GetFont(); }
  // The text driver chooses; a substituted face reaches the device under
  // the default font's name.
  int SetFont(const VtFont &font) override;
  // The device itself while 2D shapes reach it unchanged, else this one.
  VtDeviceDriver *GetOutputDriver() override;
  VtPoint2i ToDevicePoint(VtPoint2i p) override;
  VtPoint2i GetOrigin() override { return device->GetOrigin(); }
  void ResetOrigin() override { device->ResetOrigin(); }
  void SetOrigin(VtPoint2i p) override { device->SetOrigin(p); }
  void PopClip() override { device->PopClip(); }

  int DrawRectF(const VtRect2f &rect, const VtBrush &brush, const VtPen &pen) override;
  int DrawEllipse(const VtSegment2f &ellipse, const VtBrush &brush, const VtPen &pen) override;
  int DrawArc(const VtArc2f &arc, int kind, const VtBrush &brush, const VtPen &pen) override;
  int DrawPath(VtPath2i &path, const VtBrush &brush, const VtPen &pen, int closed) override;
  int DrawTextF(const char *text, VtPoint2f position, int flags, int angle) override;
  int DrawTextInBox(const char *text, int unused, VtPath2i &box) override;
  // Clips the device in 2D and in planes facing the viewer; elsewhere 0
  // and nothing clipped.
  int PushClipRectF(const VtRect2f &rect) override;
  int DrawPicture(intptr_t picture, int mode, const VtRect2i &rect) override;

  void UpdateDeviceMapping(VtPoint2f origin, VtPoint2f deviceOrigin, VtPoint2f resolution,
                           int recompose) override;
  VtDeviceDriver *GetDeviceDriver() override { return device; }
  int GetTextMode(int current) override { return current != 0 ? currentTextMode : textMode; }
  void SetTextMode(int mode) override { textMode = currentTextMode = mode; }
  int DrawMarker3D(VtPoint3f point, const VtMarker &marker) override;
  int DrawLine3D(VtPoint3f a, VtPoint3f b, const VtPen &pen) override;
  int DrawPolyline3D(const VtPath3f &polygon, const VtPen &pen) override;
  int DrawLineRibbon(const VtPath2f &path, float depth, const VtPen &line,
                     const VtPen &outline) override;
  int DrawUnitCube(const VtBrush &brush, const VtPen &pen) override;
  int DrawBox(const VtBox3f &box, const VtBrush &brush, const VtPen &pen) override;
  int DrawUnitSector(const VtBrush &brush, const VtPen &pen, float sweep, float topRadius, int step,
                     int startCap, int endCap, int allEdges) override;
  int DrawSector(const VtArc2f &arc, float height, const VtBrush &brush, const VtPen &pen,
                 float topScale, int step, int startCap, int endCap, int allEdges) override;
  int DrawRevolvedSector(const VtPath2f &profile, const VtBrush &brush, const VtPen &pen,
                         float start, float sweep, int step, int startCap, int endCap) override;
  int FillProjected(const VtPath3f &polygon, const VtBrush &brush, const VtPen &pen, int intensity,
                    VtPath2i &projected) override;
  int DrawRibbons(const VtPath2f &chain, float depth, const VtBrush &brush, const VtPen &pen,
                  int caps) override;
  int DrawGlyphOutline(VtContourCursor &outline, int size) override;

  // Whether the device may stroke the pen itself.
  int IsNativePen(const VtPen &pen, int solidIsNative);
  // Every point through ProjectPoint3, a 2D sub-path per 3D one. 1, or 0
  // after posting 1100.
  int ProjectPolygon(const VtPath3f &polygon, VtPath2i &out);
  // Every point of every sub-path (a VtPath2i or VtPath2f) through
  // MapPoint into a new path. 1, or 0 after posting 1100.
  template <typename Path>
  int MapPath(const Path &path, VtPath2i &out) {
    for (const Path *sub = &path; sub != nullptr; sub = sub->GetNextSubPath()) {
      const uint32_t n = sub->GetCount();
      if (n == 0) continue;
      int status = out.StartSubPath(MapPoint(VtPoint3fFrom2f(sub->At(0))), n);
      for (uint32_t i = 1; status == 0 && i < n; i++)
        status = out.AddPoint(MapPoint(VtPoint3fFrom2f(sub->At(i))));
      if (status != 0) return Fail(VT_NO_MEMORY);
    }
    return 1;
  }
  // The cap of the ribbons at depth z: with testOnly nonzero when it faces
  // the viewer, else drawn (1, or 0 when a drawing failed).
  int DrawRibbonCap(const VtPath2f &chain, float z, const VtBrush &fill, const VtPen &pen,
                    int testOnly);
  // One part of a revolved sector that needs no split at a silhouette.
  int DrawRevolvedPiece(const VtPath2f &profile, const VtBrush &brush, const VtPen &pen,
                        float start, float sweep, int step, int startCap, int endCap);
  // The colour option an export asks for, 0 or 1; kept for the devices,
  // no drawing reads it yet.
  int GetColorOption() const { return colorOption; }
  void SetColorOption(int option) { colorOption = option != 0 ? 1 : 0; }

 protected:
  VtDrawDriver *device;
  int textMode = 0;
  int currentTextMode = 0;
  int colorOption = 0;

 private:
  // Whether 2D shapes reach the device as they are, at its own resolution.
  bool DrawsThrough();
  // The shape's outline stroked with a pen the device cannot draw.
  int StrokeOutline(VtPath2i &outline, const VtPen &pen, int closed);
  // Both radii to device pixels and the centre through MapPoint.
  VtSegment2f ToDeviceEllipse(const VtSegment2f &e);
};

#endif

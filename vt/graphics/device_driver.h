// Drivers that produce output: the device family. It adds the device
// origin, coordinate mapping, clipping, the integer drawing operations
// and the pick interface that only the pick driver acts on.
#ifndef VORLA_VT_GRAPHICS_DEVICE_DRIVER_H
#define VORLA_VT_GRAPHICS_DEVICE_DRIVER_H

#include "vt/graphics/driver.h"

class VtArc2f;
class VtBrush;
class VtMarker;
class VtPath2i;
class VtPen;
class VtPickTarget;
class VtSegment2f;

class VtDeviceDriver : public VtDriver {
 public:
  // The driver that finally receives output: this one.
  virtual VtDeviceDriver *GetOutputDriver() { return this; }
  // Of the driver's own window, dots per inch: (1440, 1440).
  virtual VtPoint2i GetResolution() { return VtPoint2i(1440, 1440); }
  // Nonzero for a driver writing to the host's drawing device.
  virtual int IsDisplay() { return 0; }
  virtual int IsOffscreen() { return 0; }
  // To device units: unchanged.
  virtual VtPoint2i ToDevicePoint(VtPoint2i point) { return point; }
  // Both corners through ToDevicePoint, then min <= max on both axes.
  virtual VtRect2i ToDeviceRect(const VtRect2i &rect);
  virtual VtPoint2i GetOrigin() { return origin; }
  virtual void ResetOrigin() { origin = VtPoint2i(); }
  virtual void SetOrigin(VtPoint2i point) { origin = point; }
  // Of the device being drawn on: GetResolution.
  virtual VtPoint2i GetDeviceResolution() { return GetResolution(); }
  virtual void SetDeviceResolution(VtPoint2i) {}
  // Intersects the clip with the rectangle, keeping the previous one.
  virtual int PushClipRect(const VtRect2i &rect) = 0;
  virtual void PopClip() = 0;
  virtual int DrawLine(VtPoint2i from, VtPoint2i to, const VtPen &pen) = 0;
  // A marker centred on the point: nothing drawn, 0.
  virtual int DrawMarker(VtPoint2i, const VtMarker &) { return 0; }
  virtual int DrawRect(const VtRect2i &rect, const VtBrush &brush, const VtPen &pen) = 0;
  // The ellipse of centre `centreAndRadii.first` and radii `.second`.
  virtual int DrawEllipse(const VtSegment2f &centreAndRadii, const VtBrush &brush,
                          const VtPen &pen) = 0;
  virtual int DrawText(const char *text, VtPoint2i point, int align, int flags) = 0;
  // DrawText of the string's characters.
  virtual int DrawString(const VtString &text, VtPoint2i point, int align, int flags);
  // A host picture into a rectangle.
  virtual int DrawPicture(intptr_t picture, int mode, const VtRect2i &rect) = 0;
  // The rectangle a pick searches: empty; its centre: (0, 0).
  virtual VtRect2i GetPickRect() { return VtRect2i(); }
  virtual VtPoint2i GetPickPoint() { return VtPoint2i(); }
  // Name the element whose primitives follow; only the pick driver acts.
  virtual void ClearPickTarget() {}
  virtual void SetPickTarget(VtPickTarget *) {}
  virtual void SetPickTargetPart(VtPickTarget *, intptr_t) {}
  virtual void SetPickTargetKey(VtPickTarget *, intptr_t) {}
  // The target and key named now (null and 0 when none), so that an
  // item drawn inside another can name the outer one again.
  virtual VtPickTarget *GetPickTarget() { return nullptr; }
  virtual intptr_t GetPickKey() { return 0; }
  // The pick mode in force, 0 when not picking.
  virtual int GetPickMode() { return 0; }
  // Whether the lines named now keep a pick against later lines no
  // nearer the point (an axis line under the other axis's grid line).
  virtual void SetPickPrecedence(int) {}
  virtual int GetPickPrecedence() { return 0; }

 protected:
  VtPoint2i origin;
};

#endif

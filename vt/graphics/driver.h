// The root of every chart output driver. Drivers are plain polymorphic
// objects, not VtObjects: never counted, never stored, destroyed with
// delete by whoever made them. A driver knows nothing of host windows
// beyond the chart window it is attached to; a driver that was never
// attached draws nothing.
//
// Virtual operations are declared in the order every driver family
// shares; a caller may call any of them through the family's base.
#ifndef VORLA_VT_GRAPHICS_DRIVER_H
#define VORLA_VT_GRAPHICS_DRIVER_H

#include <cstdint>

#include "vt/base/geometry.h"

class VtFont;
class VtString;
class VtWindow;

// The metrics of the font in use, as the host's font services give them.
struct VtFontMetrics {
  float ascent = 0.0f;
  float capHeight = 0.0f;
  float descent = 0.0f;
  float lineHeight = 0.0f;
  float leading = 0.0f;
};

class VtDriver {
 public:
  VtDriver() = default;
  VtDriver(const VtDriver &) = delete;
  VtDriver &operator=(const VtDriver &) = delete;
  virtual ~VtDriver() = default;

  // Called once after creation; 0 means ready.
  virtual int Initialize() { return 0; }
  // Drops cached host state.
  virtual void Reset() {}
  virtual int GetStatus() const { return status; }
  virtual void SetStatus(int code) { status = code; }
  // The font in use.
  virtual VtFont *GetFont() = 0;
  // 0, 1502 when the host cannot give the font, 1504 when it substituted
  // another face.
  virtual int SetFont(const VtFont &font) = 0;
  virtual const VtFontMetrics *GetFontMetrics() = 0;
  // The advance width of `text`; only the render driver reads the options.
  virtual float MeasureText(const char *text, int option1, int option2) = 0;
  // MeasureText of the string's characters.
  virtual float MeasureString(const VtString &text, int option1, int option2);
  // Width MeasureText (text, 0, option), height the font's line height,
  // both truncated toward zero.
  virtual VtPoint2i GetTextExtent(const char *text, int option);
  virtual VtPoint2i GetStringExtent(const VtString &text, int option);

  // Stores the window the driver draws for; 0.
  int SetChart(VtWindow *chartWindow) {
    window = chartWindow;
    return 0;
  }
  VtWindow *GetWindow() const { return window; }
  // The window lets go of the driver's last attachment; nothing to do. 0.
  int Detach() { return 0; }

 protected:
  int32_t status = 0;
  VtWindow *window = nullptr;
};

#endif

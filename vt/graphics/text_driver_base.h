// The text family of drivers: fonts, metrics and measuring, plus the
// glyph services of the outline text driver. The null text driver is the
// one the display driver is given: it answers every request with nothing,
// so extents measured through it are (0, 0).
#ifndef VORLA_VT_GRAPHICS_TEXT_DRIVER_BASE_H
#define VORLA_VT_GRAPHICS_TEXT_DRIVER_BASE_H

#include "vt/graphics/driver.h"

class VtBaseTextDriver : public VtDriver {
 public:
  // Empties the glyph-outline cache; 0.
  virtual int ClearGlyphCache() = 0;
  // The kerning of a character pair, 0 when none.
  virtual int GetKerning(int first, int second) = 0;
  // 1440 over the current output's resolution.
  virtual float GetTwipsPerPixel() = 0;
  // Two points the driver keeps for placing glyphs.
  virtual VtPoint2i *GetGlyphOrigin() = 0;
  virtual VtPoint2i *GetGlyphAdvance() = 0;
};

class VtNullTextDriver : public VtBaseTextDriver {
 public:
  // The library default font.
  VtFont *GetFont() override;
  int SetFont(const VtFont &) override { return 0; }
  const VtFontMetrics *GetFontMetrics() override { return &metrics; }
  float MeasureText(const char *, int, int) override { return 0.0f; }
  int ClearGlyphCache() override { return 0; }
  int GetKerning(int, int) override { return 0; }
  float GetTwipsPerPixel() override { return 0.0f; }
  VtPoint2i *GetGlyphOrigin() override { return &origin; }
  VtPoint2i *GetGlyphAdvance() override { return &advance; }

  // The one instance, shared by every display driver.
  static VtNullTextDriver Instance;

 private:
  VtFontMetrics metrics;
  VtPoint2i origin;
  VtPoint2i advance;
};

#endif

// The chart's text driver: selects a chart font on the current device,
// keeps its metrics in twips (1440 an inch) and measures texts, so that
// layouts hold whatever the device. The render and pick drivers send
// their text requests here.
#ifndef VORLA_VT_GRAPHICS_TEXT_DRIVER_H
#define VORLA_VT_GRAPHICS_TEXT_DRIVER_H

#include <cstdint>

#include "vt/graphics/font.h"
#include "vt/graphics/glyph_cursor.h"
#include "vt/graphics/host_font.h"
#include "vt/graphics/text_driver_base.h"

// One entry of a kerning table.
struct VtKerningPair {
  int32_t first;
  int32_t second;
  int32_t adjustment;
};

class VtTextDriver : public VtBaseTextDriver {
 public:
  // No font selected: the default font without its name.
  VtTextDriver();
  ~VtTextDriver() override;

  // Forgets the font (its name) and the metrics, and frees the kerning.
  void Reset() override;
  VtFont *GetFont() override { return &font; }
  // Not attached or a font without a name: 0 (the latter also resets).
  // Else selects the font and takes its metrics: 0. A font the device
  // refuses records 1502 and, once, the same font in the default face is
  // tried: 1504 (recorded) when that is taken, else 1502.
  int SetFont(const VtFont &requested) override;
  const VtFontMetrics *GetFontMetrics() override { return &metrics; }
  // The device's width of the text in the current font, in the terms of
  // the plain worksheet window (port_text.h); the options are not read.
  float MeasureText(const char *text, int option1, int option2) override;
  int ClearGlyphCache() override;
  // The first matching entry's adjustment; 0 when `second` is 0, no font
  // is selected or nothing matches.
  int GetKerning(int first, int second) override;
  float GetTwipsPerPixel() override { return twipsPerPixel; }
  VtPoint2i *GetGlyphOrigin() override { return &glyphOrigin; }
  VtPoint2i *GetGlyphAdvance() override { return &glyphAdvance; }

  const VtFontMetrics &GetDeviceMetrics() const { return deviceMetrics; }
  VtGlyphCursor &Glyphs() { return glyphs; }

 private:
  void FreeKerning();

  VtFont font;
  HostFontCache fontCache;  // font's host record, converted once
  VtFontMetrics metrics;
  // Kerning as a loader would leave it; nothing in the program fills it.
  int32_t kerningCounters[3] = {0, 0, 0};
  void *kerningBuffer = nullptr;
  uint32_t kerningCount = 0;
  VtKerningPair *kerningTable = nullptr;
  VtGlyphCursor glyphs;
  VtFontMetrics deviceMetrics;
  float twipsPerPixel = 0.0f;
  VtPoint2i glyphOrigin;
  VtPoint2i glyphAdvance;
};

#endif

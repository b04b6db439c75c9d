/*
 * Selects fonts through the host font cache and keeps their metrics both in device pixels and in
 * twips. SetFont must succeed before the metrics mean anything; a change of font goes through
 * Reset, which drops the cache, metrics and kerning of the old one.
 */
#include "vt/graphics/text_driver.h"

#include "foundation/memory.h"
#include "vt/base/status.h"
#include "vt/graphics/host_font.h"
#include "vt/graphics/port_text.h"

VtTextDriver::VtTextDriver() { font.ResetName(); }

VtTextDriver::~VtTextDriver() { Reset(); }

void VtTextDriver::FreeKerning() {
  mem_free_and_null(&kerningBuffer);
  mem_free_and_null(&kerningTable);
  // A count of 0 keeps GetKerning from reading the freed table.
  kerningCount = 0;
}

void VtTextDriver::Reset() {
  font.ResetName();
  host_font_cache_clear(&fontCache);
  metrics = VtFontMetrics();
  for (int32_t &counter : kerningCounters) counter = 0;
  FreeKerning();
}

int VtTextDriver::SetFont(const VtFont &requested) {
  if (window == nullptr) return VT_OK;
  if (requested.HasNoName()) {
    Reset();
    return VT_OK;
  }
  // Selecting the same font again keeps its converted host record.
  if (font.Differs(&requested)) {
    Reset();
    font.Assign(requested);
  }
  float device[5];
  if (host_font_metrics(font, &fontCache, device) != 0) {
    // Read at each selection: at 96 pixels an inch the factor is 15, and a height of 12 pixels
    // becomes 180 twips.
    twipsPerPixel = vt_port_twips_per_pixel();
    deviceMetrics = VtFontMetrics{device[0], device[1], device[2], device[3], device[4]};
    metrics = VtFontMetrics{device[0] * twipsPerPixel, device[1] * twipsPerPixel,
                            device[2] * twipsPerPixel, device[3] * twipsPerPixel,
                            device[4] * twipsPerPixel};
    return VT_OK;
  }
  // A nested call for the substitute finds 1502 recorded and stops there.
  if (status == VT_FONT_UNAVAILABLE) return VT_FONT_UNAVAILABLE;
  SetStatus(VT_FONT_UNAVAILABLE);
  VtFont substitute;
  substitute.CopyWithDefaultName(font);
  // The nested call makes the substitute the current font and fills the metrics from it.
  if (SetFont(substitute) != VT_OK) return VT_FONT_UNAVAILABLE;
  SetStatus(VT_FONT_SUBSTITUTED);
  return VT_FONT_SUBSTITUTED;
}

float VtTextDriver::MeasureText(const char *text, int, int) { return vt_port_text_width(text); }

int VtTextDriver::ClearGlyphCache() {
  glyphs.Clear();
  return VT_OK;
}

int VtTextDriver::GetKerning(int first, int second) {
  if (second == 0 || font.HasNoName()) return 0;
  for (uint32_t i = 0; i < kerningCount; i++)
    if (kerningTable[i].first == first && kerningTable[i].second == second)
      return kerningTable[i].adjustment;
  return 0;
}

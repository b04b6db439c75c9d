// The chart library's font road onto the current drawing device: a chart
// font becomes the device's font request, and chart texts become the
// device's counted texts.
#ifndef VORLA_VT_GRAPHICS_HOST_FONT_H
#define VORLA_VT_GRAPHICS_HOST_FONT_H

#include "docfile/host_forms.h"
#include "foundation/pstring.h"
#include "vt/graphics/font.h"

// Texts handed to the device are cut to this many characters.
constexpr int kVtHostTextMax = 253;

// The last font a driver converted to the device's record, kept with the
// driver: selecting the same font again (same values, same name string
// still holding the same face) sends the kept record without converting.
struct HostFontCache {
  HostFontCache() = default;
  HostFontCache(const HostFontCache &) = delete;
  HostFontCache &operator=(const HostFontCache &) = delete;
  ~HostFontCache();

  VtFont font;        // the font converted, sharing its name string
  HostFont record{};  // its conversion; the name block is the cache's
  bool kept = false;  // record holds font's conversion
};

// Forgets the kept conversion and frees its name.
void host_font_cache_clear(HostFontCache *cache);

// Selects the font on the current device, converting it only when it is
// not the one `cache` holds; when the font cannot be converted (no name,
// no memory) the device's default font instead, and nothing is kept. The
// device's result: nonzero when it took the font.
int host_select_font(VtFont &font, HostFontCache *cache);
// Selects the font and reads ascent, cap height, descent, line height
// and leading (device units) into `metrics`. -1, or 0 with nothing read
// when the device refused the font.
int host_font_metrics(VtFont &font, HostFontCache *cache, float metrics[5]);
// The counted form of `text` (at most 253 characters) followed by a NUL,
// into a buffer of 256.
void lenstring_from_cstring(LenString *destination, const char *text);

#endif

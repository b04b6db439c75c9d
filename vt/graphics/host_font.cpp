/*
 * Turns a chart font into a request to the current device, going through a one-entry cache so that
 * a repeated selection skips the conversion. Measuring selects the font first, because the
 * device's metric calls take no font argument. Chart texts are turned separately into counted
 * texts.
 */
#include "vt/graphics/host_font.h"

#include <cstring>

#include "foundation/memory.h"
#include "graphics/device.h"
#include "vt/graphics/font.h"

namespace {

constexpr int16_t kDefaultPoints = 12;

int select_request(const FontRequest &request) {
  if (dev_ops == nullptr || dev_ops->set_font == nullptr) return 0;
  // Only the low 16 bits of the device's answer count as its result.
  return static_cast<int16_t>(dev_ops->set_font(&request));
}

// The cache holds this font's conversion: the same values and name
// string, and the string not rewritten since.
bool cache_holds(HostFontCache *cache, VtFont &font) {
  if (!cache->kept || cache->font.Differs(&font)) return false;
  const VtString *face = font.GetName();
  return face != nullptr && face->EqualsCounted(cache->record.name) != 0;
}

}  // namespace

HostFontCache::~HostFontCache() { host_font_cache_clear(this); }

void host_font_cache_clear(HostFontCache *cache) {
  mem_free_and_null(&cache->record.name);
  cache->record = HostFont{};
  cache->kept = false;
}

int host_select_font(VtFont &font, HostFontCache *cache) {
  if (!cache_holds(cache, font)) {
    host_font_cache_clear(cache);
    // A failed conversion may leave a partly filled record, so it is cleared before falling back.
    if (font.ToHostFont(&cache->record) != 0 || cache->record.name == nullptr) {
      host_font_cache_clear(cache);
      // The device's own default face, in black.
      return select_request(FontRequest{ColorSpec{0, 0, 0, 1}, kDefaultPoints, 0, 0, nullptr});
    }
    // After the conversion: it may have resolved the font's name string.
    cache->font.Assign(font);
    cache->kept = true;
  }
  const HostFont &record = cache->record;
  const ColorSpec colour{record.colour[0], record.colour[1], record.colour[2], 1};
  return select_request(FontRequest{colour, record.size, 0, record.style, record.name});
}

int host_font_metrics(VtFont &font, HostFontCache *cache, float metrics[5]) {
  if (host_select_font(font, cache) == 0) return 0;
  // A nonzero selection proves dev_ops is set, but a single metric slot may still be null and then
  // reads as 0.
  int32_t (*const slots[5])() = {dev_ops->font_ascent, dev_ops->font_body_height,
                                 dev_ops->font_descent, dev_ops->font_height,
                                 dev_ops->font_leading};
  for (int i = 0; i < 5; i++) metrics[i] = slots[i] != nullptr ? static_cast<float>(slots[i]()) : 0;
  return -1;
}

void lenstring_from_cstring(LenString *destination, const char *text) {
  const size_t length = text != nullptr ? strnlen(text, kVtHostTextMax) : 0;
  // The count comes first, then the characters and a NUL: "Arial" becomes 5, its five letters, 0.
  // At the limit of 253 that fills 255 elements.
  destination[0] = static_cast<LenString>(length);
  if (length != 0) memcpy(destination + 1, text, length);
  destination[length + 1] = 0;
}

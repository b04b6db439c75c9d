/*
 * Turns a colour name into three bytes by trying the hexadecimal form, then None, then the X
 * colour lookup; the bytes count only when 1 is returned.
 */
#include "graphics/img_color_name.h"

#include <cstring>

#include "foundation/pstring.h"
#include "graphics/xl_image.h"

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#rgb", "#rrggbb", "#rrrgggbbb" or "#rrrrggggbbbb": each channel's top
// eight bits.
int parse_hex(const char *digits, uint8_t rgb[3]) {
  const size_t length = std::strlen(digits);
  if (length == 0 || length % 3 != 0 || length > 12) return 0;
  const size_t per = length / 3;
  for (size_t c = 0; c < 3; c++) {
    uint32_t value = 0;
    for (size_t i = 0; i < per; i++) {
      int v = hex_value(digits[c * per + i]);
      // Channels before the one with the bad digit are already written by now.
      if (v < 0) return 0;
      value = value << 4 | static_cast<uint32_t>(v);
    }
    // Scale to 16 bits, then keep the high byte.
    const uint32_t max = (1u << (4 * per)) - 1;
    // For #f80 the channels scale to 65535, 34952 and 0, giving 255, 136 and 0. The largest
    // product, 65535 * 65535, still fits in 32 unsigned bits.
    rgb[c] = static_cast<uint8_t>((value * 65535u / max) >> 8);
  }
  return 1;
}

}  // namespace

int img_color_name_rgb(const char *name, uint8_t rgb[3]) {
  if (name[0] == '#') return parse_hex(name + 1, rgb);
  if (str_compare_nocase(name, "None") == 0) {
    rgb[0] = rgb[1] = rgb[2] = 255;
    return 1;
  }
  return xl_parse_color_rgb(name, rgb);
}

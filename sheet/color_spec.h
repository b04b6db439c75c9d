// A colour as the model stores it and the device takes it: red, green,
// blue and a fill pattern index (0 draws nothing, 1 is solid, 20 the
// background only; above 38 reduces by 38). As a 32-bit word: red in the
// low byte, the pattern in the top byte.
#ifndef VORLA_SHEET_COLOR_SPEC_H
#define VORLA_SHEET_COLOR_SPEC_H

#include <cstdint>

struct ColorSpec {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint8_t flag;  // the fill pattern index
};

// A colour with its second colour, as the set-fill slot takes them.
struct ColorPair {
  ColorSpec color;
  ColorSpec second;
};

enum : uint8_t {
  PATTERN_NONE = 0,
  PATTERN_SOLID = 1,
  PATTERN_EMPTY = 20,
  PATTERN_LAST = 38,
};

constexpr ColorSpec color_spec(uint32_t rgb, uint8_t pattern) {
  return ColorSpec{static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                   static_cast<uint8_t>(rgb >> 16), pattern};
}
constexpr uint32_t color_spec_rgb(ColorSpec c) {
  return c.red | (uint32_t{c.green} << 8) | (uint32_t{c.blue} << 16);
}
constexpr uint32_t color_spec_word(ColorSpec c) {
  return color_spec_rgb(c) | (uint32_t{c.flag} << 24);
}
// The pattern index with indexes above 38 reduced into 1..38.
constexpr uint8_t color_spec_pattern(ColorSpec c) {
  unsigned p = c.flag;
  while (p > PATTERN_LAST) p -= PATTERN_LAST;
  return static_cast<uint8_t>(p);
}

constexpr ColorSpec COLOR_WHITE = color_spec(0xffffff, PATTERN_SOLID);
constexpr ColorSpec COLOR_BLACK = color_spec(0x000000, PATTERN_SOLID);

#endif

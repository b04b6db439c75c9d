// The border style of drawing objects, controls and text boxes: a fill, a
// line of one of eight kinds, an optional shadow, rounded corners or a
// three-dimensional look. 36 bytes, as the files store it.
#ifndef VORLA_SHEET_BORDER_STYLE_H
#define VORLA_SHEET_BORDER_STYLE_H

#include <cstdint>

#include "sheet/color_spec.h"

// The kind byte (`flag`) of the fill colour is the fill pattern; that of
// the fill background holds the style flags (BORDER_*); that of the shadow
// background the shadow intensity (255 the shadow colour itself, lower
// values lighter toward white).
struct BorderStyle {
  ColorSpec fill;
  ColorSpec fill_background;    // flag: style flags
  ColorSpec shadow;             // pattern 0: no flat shadow
  ColorSpec shadow_background;  // flag: shadow intensity
  ColorSpec line;               // pattern 0: no lines
  ColorSpec line_background;
  int32_t line_width;  // twips
  int32_t shadow_h;    // twips, positive to the right
  int32_t shadow_v;    // twips, positive downward
};

// The style flags, and the values of their shadow and kind fields.
enum : uint8_t {
  BORDER_SHADOW_MASK = 0x03,  // BORDER_SHADOW_*
  BORDER_KIND_MASK = 0x1c,    // BORDER_KIND_*
  BORDER_ROUNDED = 0x20,
  BORDER_FACE_OR_PRESSED = 0x40,  // the interface face colour; pressed for a bevel
  BORDER_OUTER = 0x80,            // a bevel's outer border

  // Shadow kinds.
  BORDER_SHADOW_NONE = 0,
  BORDER_SHADOW_FLAT = 1,
  BORDER_SHADOW_SOLID = 2,  // an extrusion
  BORDER_SHADOW_ROOM = 3,   // the shadow's room without a shadow

  // Border kinds.
  BORDER_KIND_NONE = 0,
  BORDER_KIND_SINGLE = 4,
  BORDER_KIND_DOUBLE = 8,
  BORDER_KIND_THIN_THICK = 12,
  BORDER_KIND_THICK_THIN = 16,
  BORDER_KIND_BEVEL = 20,
  BORDER_KIND_SUNKEN = 24,
  BORDER_KIND_ETCHED = 28,
};

inline uint8_t border_flags(const BorderStyle &s) { return s.fill_background.flag; }
inline uint8_t border_kind(const BorderStyle &s) { return border_flags(s) & BORDER_KIND_MASK; }
inline uint8_t border_shadow_kind(const BorderStyle &s) {
  return border_flags(s) & BORDER_SHADOW_MASK;
}
inline uint8_t border_shadow_intensity(const BorderStyle &s) { return s.shadow_background.flag; }

#endif

// The frame style of controls and the device operations that draw it.
#ifndef VORLA_GRAPHICS_BORDER_STYLE_H
#define VORLA_GRAPHICS_BORDER_STYLE_H

#include <cstdint>

#include "graphics/color_spec.h"

// The frame style of a control, handed unchanged to the device's border
// insets and styled frame. The kind byte (`flag`) of the fill colour is the
// fill pattern; that of the fill background carries the frame: bits 0x03
// the shadow sides, 0x1c the frame kind (0 none, 0x04 single line, 0x14
// three-dimensional, 0x18 the text box frame), 0x20 the pickers' bit,
// 0x40 the pressed look.
struct BorderStyle {
  ColorSpec fill;
  ColorSpec fill_background;
  ColorSpec frame[2];
  ColorSpec pen[2];
  int32_t pen_width;  // twips
  int32_t shadow_h;   // twips
  int32_t shadow_v;
};

#endif

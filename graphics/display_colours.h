// The colours the worksheet display paints with: the window background,
// the selection's fill pair and text colour, and the frame lines.
#ifndef VORLA_GRAPHICS_DISPLAY_COLOURS_H
#define VORLA_GRAPHICS_DISPLAY_COLOURS_H

#include "sheet/color_spec.h"

struct DisplayColours {
  ColorSpec window_background;  // white
  ColorSpec selection_fill[2];  // {selection colour; white}, as set_fill takes them
  ColorSpec selection_text;
  ColorSpec frame_line;
};

// Filled with the defaults before start-up; the device may change them.
extern DisplayColours display_colours;

#endif

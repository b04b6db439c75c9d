// The light, dark and select shades of a background colour, as the
// toolkit computes them for its own three-dimensional borders.
#ifndef VORLA_GRAPHICS_COLOR_SHADE_H
#define VORLA_GRAPHICS_COLOR_SHADE_H

#include <cstdint>

#include "graphics/color_spec.h"

enum { SHADE_LIGHT = 0, SHADE_DARK = 1, SHADE_SELECT = 2 };

// The shade of the 24-bit background colour, solid. The interface
// background answers the shades resolved at start-up; other colours ask
// the toolkit once and are kept by colour. Without a display: white
// light, black dark and select.
ColorSpec color_shade_pixel(uint32_t rgb, int shade);

#endif

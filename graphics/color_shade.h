// The light, dark and select shades of a background colour, as the
// toolkit computes them for its own three-dimensional borders.
#ifndef VORLA_GRAPHICS_COLOR_SHADE_H
#define VORLA_GRAPHICS_COLOR_SHADE_H

#include <cstdint>

#include "sheet/color_spec.h"

enum { SHADE_LIGHT = 0, SHADE_DARK = 1, SHADE_SELECT = 2 };

// The shade of the 24-bit background colour, solid. The interface
// background answers the shades resolved at start-up; other colours ask
// the screen device (screen_device_hooks.toolkit_shade). Without a
// display: white light, black dark and select.
ColorSpec color_shade_pixel(uint32_t rgb, int shade);

// The screen device's entry: the toolkit's shade of the colour (shade one
// of SHADE_*), asked of the server once per colour and display and kept.
ColorSpec color_shade_toolkit(uint32_t rgb, int shade);

#endif

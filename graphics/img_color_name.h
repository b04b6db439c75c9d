// Colour names of image files (X pixmap colour tables) to RGB.
#ifndef VORLA_GRAPHICS_IMG_COLOR_NAME_H
#define VORLA_GRAPHICS_IMG_COLOR_NAME_H

#include <cstdint>

// Sets rgb[0..2] from "#" followed by 3, 6, 9 or 12 hexadecimal digits,
// from "None" (the transparent colour, shown as white), or from an X
// colour name when the display is open. 1 on success, else 0.
int img_color_name_rgb(const char *name, uint8_t rgb[3]);

#endif

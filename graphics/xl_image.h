// The thin layer's image calls: X images, pixmaps, colour names.
#ifndef VORLA_GRAPHICS_XL_IMAGE_H
#define VORLA_GRAPHICS_XL_IMAGE_H

#include <cstdint>

// Sets rgb[0..2] (the high bytes) from an X colour name through the
// display's colour database; 0 when the display is not open or the name
// is unknown.
int xl_parse_color_rgb(const char *name, uint8_t rgb[3]);

#endif

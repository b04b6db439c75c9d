// The placeholder of a picture that cannot be drawn.
#ifndef VORLA_GRAPHICS_IMG_MISSING_H
#define VORLA_GRAPHICS_IMG_MISSING_H

#include <cstdint>

// Fills the rectangle mid-grey through the current device and crosses it
// with its two diagonals.
void img_draw_missing(int32_t top, int32_t left, int32_t bottom, int32_t right);

#endif

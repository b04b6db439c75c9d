// The 8 x 8 one-bit patterns of the screen device: the fill patterns of a
// ColorSpec (0 to 38) and the dither stipples (39 to 42, with 1, 2, 4, 20
// and 22). A set bit takes the first (foreground) pixel of a two-pixel
// fill, a clear bit the second.
#ifndef VORLA_GRAPHICS_PATTERN_BITMAPS_H
#define VORLA_GRAPHICS_PATTERN_BITMAPS_H

#include <cstdint>

constexpr int PATTERN_BITMAP_COUNT = 43;

// Row bytes top to bottom, the least significant bit leftmost (X bitmap
// data order).
extern const uint8_t pattern_rows[PATTERN_BITMAP_COUNT][8];

// Makes the bitmaps on the root window; false when one cannot be made
// (those made are freed again).
bool pattern_bitmaps_create();
// Frees the bitmaps.
void pattern_bitmaps_free();
// The bitmap (an X Pixmap) of a pattern or stipple number, or 0 outside
// 0..42 and before they are made.
unsigned long pattern_bitmap(int index);

#endif

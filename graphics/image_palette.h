// Server images of decoded bitmaps: making an X image for the display and
// filling it with the pixels of a bitmap's palette colours.
#ifndef VORLA_GRAPHICS_IMAGE_PALETTE_H
#define VORLA_GRAPHICS_IMAGE_PALETTE_H

#include <X11/Xlib.h>

#include "graphics/indexed_bitmap.h"

// Writes the pixels of the image's palette colours into its X image: with
// colour management on, each colour as a 2 x 2 dither cell, else each
// colour allocated once. With `swap` (a two-colour bitmap whose black is
// pixel 0 on a server that copies bitmaps inverted) the two palette entries
// are exchanged first. Does nothing without an X image.
void image_map_palette(ImageRecord *image, int swap);

// A Z-format X image of `depth` on the default visual with the display's
// bitmap pad and the bytes per line X computes. `data` may be null: the
// caller then gives it a block of height x bytes_per_line. Null when X
// refuses the size; XDestroyImage frees it (and its data).
XImage *image_create_ximage(char *data, int width, int height, int depth);

#endif

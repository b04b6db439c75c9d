// Turning the pixels of a screen image into an indexed bitmap.
#ifndef VORLA_GRAPHICS_PICT_INDEX_H
#define VORLA_GRAPHICS_PICT_INDEX_H

#include <X11/Xlib.h>

struct ImageRecord;

// Fills the bitmap (its pixel block sized for the X image) with palette
// indexes: each pixel's colour (from the colormap, queried once, on a
// colormapped screen; through the visual's masks on a deeper one) is
// found in the palette by a hash or appended to it. Sets the colour
// count. 1; 0 when memory runs out or the image has more than 256
// colours.
int pict_index_pixels(ImageRecord *bitmap, XImage *image);

#endif

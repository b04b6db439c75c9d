// The decoded form of an image: a palette of at most 256 colours, one
// palette index per pixel, and the server object made from them. The data
// of a kind-9 picture element; decoders fill it, the colour code turns the
// palette into the pixels of its X image (image_palette.h). What the mode
// and flags mean is the image code's.
#ifndef VORLA_GRAPHICS_INDEXED_BITMAP_H
#define VORLA_GRAPHICS_INDEXED_BITMAP_H

#include <cstdint>

struct _XImage;

struct ImageRecord {
  uint16_t color_count;    // palette entries, at most 256
  uint16_t width, height;  // pixels
  uint8_t *palette;        // color_count entries of 4 bytes: red, green, blue, reserved
  uint8_t *pixels;         // width x height palette indexes, rows from the top
  _XImage *ximage;         // the server image made from the pixels, or null
  unsigned long pixmap;    // a one-bit pixmap standing for the image, or 0
  unsigned long *cells;    // colormap cells the server image holds, or null
  uint16_t cell_count;
  uint8_t mode;    // how the server object was made
  uint16_t flags;  // how it is drawn
};

#endif

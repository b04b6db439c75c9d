// The decoded form of an image: a palette of at most 256 colours, one
// palette index per pixel, and the server object made from them. The data
// of a kind-9 picture element; decoders fill it, the colour code turns the
// palette into the pixels of its X image (image_palette.h).
#ifndef VORLA_GRAPHICS_INDEXED_BITMAP_H
#define VORLA_GRAPHICS_INDEXED_BITMAP_H

#include <X11/Xlib.h>

#include <cstdint>

// Bits of ImageRecord::flags.
enum : uint16_t {
  IMAGE_IS_PIXMAP = 0x1,            // the server object is a one-bit pixmap, drawn as a stipple
  IMAGE_CLEAR_AS_BACKGROUND = 0x2,  // a stipple's clear bits are drawn in the background
};

struct ImageRecord {
  uint16_t color_count;    // palette entries, at most 256
  uint16_t width, height;  // pixels
  uint8_t *palette;        // color_count entries of 4 bytes: red, green, blue, reserved
  uint8_t *pixels;         // width x height palette indexes, rows from the top
  XImage *ximage;          // the server image made from the pixels, or null
  Pixmap pixmap;           // the one-bit pixmap when IMAGE_IS_PIXMAP, else 0
  uint16_t flags;          // IMAGE_*
  uint8_t mode;            // how the decoder made the server object
};

#endif

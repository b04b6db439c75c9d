// The GIF87a encoder: pulls the image's size, palette and rows from the
// caller and pushes the encoded bytes to an output callback.
#ifndef VORLA_FOUNDATION_GIF_ENCODE_H
#define VORLA_FOUNDATION_GIF_ENCODE_H

#include <cstdint>

struct GifEncodeOps {
  // The image's width, height and number of colours; non-zero to go on.
  int (*image_info)(void *object, int32_t *width, int32_t *height, int32_t *colors);
  // Fills a zero-filled palette of 4-byte entries (red, green, blue, 0);
  // non-zero to go on.
  int (*palette)(void *object, uint8_t *palette);
  // Fills `row` (width bytes) with row `n`'s pixel indexes; non-zero to go on.
  int (*row)(void *object, int32_t n, uint8_t *row);
};

// Takes `length` encoded bytes; non-zero on success.
typedef int (*GifOutputFn)(void *object, const uint8_t *bytes, int32_t length);

// Encodes the image as a GIF87a file with a global colour table of up to
// 256 colours, handing the bytes to `output` in chunks of at most 31746
// bytes. The last output callback's result; 0 on any failure (a slot's 0,
// an image the format cannot hold, out of memory), the bytes already
// handed over staying the caller's.
int write_gif(void *object, const GifEncodeOps *ops, GifOutputFn output);

#endif

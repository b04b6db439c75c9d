// The GIF decoder: reads the first image of GIF data and hands its size,
// palette and rows to the caller's table of operations.
#ifndef VORLA_FOUNDATION_GIF_DECODE_H
#define VORLA_FOUNDATION_GIF_DECODE_H

#include <cstdint>

// Fetches up to `count` more input bytes into `buffer`: how many, or a
// negative value when the input failed.
typedef int32_t (*GifSourceFn)(void *user, uint8_t *buffer, int32_t count);

struct GifDecodeOps {
  // Non-zero to go on.
  int (*begin_image)(void *object, int32_t width, int32_t height, int32_t colors);
  // `failed` is 1 when the image was not complete; the result is the
  // decoder's.
  int (*end_image)(void *object, int failed);
  // One 4-byte entry per colour: red, green, blue, 0. Non-zero to go on.
  int (*set_palette)(void *object, const uint8_t *palette);
  // The row's pixel indexes, one byte per pixel. Non-zero to go on.
  int (*row)(void *object, int32_t row, const uint8_t *pixels);
};

// Decodes the first image of the input: from `source` (given `user`) or,
// with a null source, from the `size` bytes at `user`. The end-image
// result when an image was begun, else 0.
int gif_decode(GifSourceFn source, const void *user, int32_t size, const GifDecodeOps *ops,
               void *object);

#endif

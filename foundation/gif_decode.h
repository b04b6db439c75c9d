// The GIF decoder: reads the first image of GIF data (interlaced or not,
// with a global or a local colour table) and hands its size, palette and
// rows to the caller's table of operations. It pulls its input from a
// source callback, or takes it whole from memory; it touches no files.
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
// result when an image was begun, else 0. The decoder never writes
// through `user`; a source gets it back as it was given. Damaged input
// ends decoding (the end-image slot learns the image was not complete).
int gif_decode(GifSourceFn source, const void *user, int32_t size, const GifDecodeOps *ops,
               void *object);

// The decoder's input window: `available` bytes from `cursor` are read,
// `remaining` more may still be fetched from the source.
struct GifSource {
  GifSourceFn fetch;
  void *user;
  int32_t total;
  uint8_t *window;
  int32_t window_size;
  const uint8_t *cursor;
  int32_t available;
  int32_t remaining;
  int done;  // nothing more to fetch: the total was 0 or the source failed
};

// The shortfall gif_source_fill reports when the source failed.
constexpr int32_t GIF_SOURCE_FAILED = 0x7fff;

// Sets up `source` over `window` (window_size bytes, owned by the caller)
// for `total` bytes to come from `fetch`: the cursor at the window's
// start, nothing available yet.
void gif_source_init(GifSource *source, GifSourceFn fetch, void *user, int32_t total,
                     uint8_t *window, int32_t window_size);
// Makes `n` bytes available at the cursor, moving what is left to the
// window's start and fetching more. 0 when they are there; else the
// shortfall, or GIF_SOURCE_FAILED once the source has failed (it is not
// asked again).
int32_t gif_source_fill(GifSource *source, int32_t n);
// The source of input held whole in memory: it supplies nothing more.
int32_t gif_no_more_input(void *user, uint8_t *buffer, int32_t count);

#endif

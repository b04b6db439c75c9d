// The GIF decoder images are decoded with.
#ifndef VORLA_GRAPHICS_IMG_GIF_H
#define VORLA_GRAPHICS_IMG_GIF_H

#include "foundation/gif_decode.h"

typedef int (*ImgGifDecoder)(GifSourceFn source, const void *user, int32_t size,
                             const GifDecodeOps *ops, void *object);

// gif_decode; tests put a stand-in decoder here to drive the operations.
extern ImgGifDecoder img_gif_decoder;

#endif

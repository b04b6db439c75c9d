// Stand-in until the decoder is built: no data is taken for GIF, so GIF
// files are "not this format" to every caller.
#include "foundation/gif_decode.h"

int gif_decode(GifSourceFn, const void *, int32_t, const GifDecodeOps *, void *) { return 0; }

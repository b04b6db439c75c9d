// The encoder comes with the language periphery; until then nothing can
// be encoded and every export fails as a failed write does.
#include "foundation/gif_encode.h"

int write_gif(void *, const GifEncodeOps *, GifOutputFn) { return 0; }

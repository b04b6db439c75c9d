// The GIF decoder's input window: a buffer that the source callback
// refills, so that input of any length passes through fixed memory.
#include <algorithm>
#include <cstring>

#include "foundation/gif_decode.h"

void gif_source_init(GifSource *source, GifSourceFn fetch, void *user, int32_t total,
                     uint8_t *window, int32_t window_size) {
  source->fetch = fetch;
  source->user = user;
  source->total = std::max(total, 0);
  source->window = window;
  source->window_size = window_size;
  source->cursor = window;
  source->available = 0;
  source->remaining = source->total;
  source->done = source->total == 0;
}

int32_t gif_source_fill(GifSource *source, int32_t n) {
  if (source->available >= n) return 0;
  // A failed source keeps input it never gave.
  if (source->done) return source->remaining > 0 ? GIF_SOURCE_FAILED : n - source->available;
  if (source->remaining == 0) return n - source->available;
  std::memmove(source->window, source->cursor, static_cast<size_t>(source->available));
  source->cursor = source->window;
  while (source->available < n && source->remaining > 0) {
    const int32_t ask = std::min(source->remaining, source->window_size - source->available);
    if (ask <= 0) break;
    const int32_t got = source->fetch(source->user, source->window + source->available, ask);
    if (got < 0 || got > ask) {
      source->done = 1;
      return GIF_SOURCE_FAILED;
    }
    if (got == 0) break;
    source->available += got;
    source->remaining -= got;
  }
  return source->available >= n ? 0 : n - source->available;
}

int32_t gif_no_more_input(void *, uint8_t *, int32_t) { return 0; }

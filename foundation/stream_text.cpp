#include "foundation/stream_text.h"

#include "foundation/stream.h"

int stream_write_text(StreamRecord *s, const char *text, int32_t n) {
  // Written in runs between line ends, so a long text is a few writes.
  int32_t start = 0;
  for (int32_t i = 0; i <= n; i++) {
    if (i < n && text[i] != '\r') continue;
    if (i > start) {
      int status = stream_write(s, text + start, i - start);
      if (status != IO_OK) return status;
    }
    if (i < n) {
      int status = stream_write(s, "\n", 1);
      if (status != IO_OK) return status;
    }
    start = i + 1;
  }
  return IO_OK;
}
